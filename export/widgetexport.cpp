// The main window's export and import commands.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "export/dlgexport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// Puts the wait cursor up for as long as it lives, so every way out of a command takes it down.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Measured on the monotonic clock: a step of the wall clock (midnight, a time change) can neither
// skip the wait nor stretch it into a long busy loop.
void processEventsFor(int msecs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!elapsed.hasExpired(msecs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}
} // namespace

void Widget::on_actionExport_triggered()
{
    dlgExport dialog;
    dialog.setScenePicture(sceneFileName);
    const int result = dialog.exec();
    const WaitCursor waitCursor;
    if (result != QDialog::Accepted)
        return;

    switch (dialog.exportType()) {
    case 0:
        exportExcel();
        break;
    case 1: {
        const QString fileName
            = QFileDialog::getSaveFileName(this, tr("Export the histogram to a picture."),
                QStringLiteral("."), QStringLiteral("JPG File(*.jpg)"));
        if (!fileName.isEmpty())
            histogram->savePicture(fileName);
        break;
    }
    case 2: {
        const QString fileName
            = QFileDialog::getSaveFileName(this, tr("Export the chart to a picture."),
                QStringLiteral("."), QStringLiteral("JPG File(*.jpg)"));
        if (!fileName.isEmpty())
            ui->chart->savePicture(fileName);
        break;
    }
    case 3: {
        // Each page paints itself once, so the histogram and chart pictures are up to date.
        const int current = ui->tabWidget->currentIndex();
        for (int tab = 0; tab < ui->tabWidget->count(); ++tab) {
            ui->tabWidget->setCurrentIndex(tab);
            processEventsFor(10);
        }
        ui->tabWidget->setCurrentIndex(current);
        const QString scenePicture = dialog.scenePicture();
        if (QFileInfo::exists(scenePicture))
            sceneFileName = scenePicture;
        exportPdf(scenePicture);
        break;
    }
    default:
        break;
    }
}

void Widget::on_actionImport_triggered()
{
    importExcel();
}
