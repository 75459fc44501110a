// The main window's export and import commands.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "export/dlgexport.h"
#include "export/filechoice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>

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
    dialog.setFileChoice(fileChoice);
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
            = fileChoice->saveFileName(this, tr("Export the histogram to a picture."),
                pictureName(tr("histogram")), QStringLiteral("JPG File(*.jpg)"));
        if (!fileName.isEmpty()) {
            fitToShownTab(histogram);
            reportPictureSaved(histogram->savePicture(fileName));
        }
        break;
    }
    case 2: {
        const QString fileName
            = fileChoice->saveFileName(this, tr("Export the chart to a picture."),
                pictureName(tr("chart")), QStringLiteral("JPG File(*.jpg)"));
        if (!fileName.isEmpty()) {
            fitToShownTab(ui->chart);
            reportPictureSaved(ui->chart->savePicture(fileName));
        }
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

QString Widget::pictureName(const QString &view) const
{
    return activeItem ? activeItem->name() + QLatin1Char(' ') + view : view;
}

// A tab page that was never shown has not been laid out yet: it gets the size of the page shown,
// as it would have when shown, so that its picture has the view's size.
void Widget::fitToShownTab(QWidget *view)
{
    for (QWidget *page = view; page; page = page->parentWidget()) {
        if (page->parentWidget() != ui->tabWidget->currentWidget()->parentWidget())
            continue;
        if (page != ui->tabWidget->currentWidget()) {
            page->setGeometry(ui->tabWidget->currentWidget()->geometry());
            if (page->layout())
                page->layout()->activate();
        }
        return;
    }
}

// A picture export says nothing when it worked, as before; a file that could not be written is
// no longer passed over in silence.
void Widget::reportPictureSaved(bool saved)
{
    if (!saved)
        QMessageBox::information(this, QString(), tr("The datas is exported failed."));
}

void Widget::on_actionImport_triggered()
{
    importExcel();
}
