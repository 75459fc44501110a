// The main window's PDF report.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "export/filechoice.h"
#include "export/pdfreport.h"
#include "inspection/iteminspection.h"
#include "items/datamodel.h"

#include <QFileDialog>
#include <QMessageBox>

void Widget::exportPdf(const QString &scenePicture)
{
    const QString fileName = fileChoice->saveFileName(this, tr("Export the datas to a pdf file."),
        activeItem ? activeItem->name() : QString(), QStringLiteral("PDF file(*.pdf)"));
    if (fileName.isEmpty())
        return;

    PdfReport report(dataModel, reportColumns);
    report.setScenePicture(scenePicture);
    report.setHistogramPicture(*histogram->picture());
    report.setChartPicture(*ui->chart->picture());
    // Only an item with an inspection gets its page; any other report stays as it was.
    const InspectionPage inspectionPage = itemInspection->reportPage();
    if (itemInspection->settings().isActive())
        report.setAppendix(&inspectionPage);
    // The file is complete and in place before the user is told about it.
    const QString message = report.write(fileName) ? tr("The datas is exported successfully.")
                                                   : tr("The datas is exported failed.");
    QMessageBox::information(this, QString(), message, QMessageBox::Ok);
}
