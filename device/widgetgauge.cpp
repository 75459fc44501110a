// The main window's side of the gauge link: connection state, live readings and the download.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "device/gaugeinterfaces.h"
#include "items/bottomfollower.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QRandomGenerator>
#include <QTimerEvent>

void Widget::updateConnectAction()
{
    if (serialVir)
        ui->actionConnect->setEnabled(!serialVir->findPort(GaugeVendorId, GaugeProductId).isNull());
}

void Widget::slotDmmOpened()
{
    ui->actionConnect->setEnabled(false);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    ui->actionStart->setEnabled(activeItem != storeItem());
    ui->actionStop->setEnabled(false);
}

void Widget::slotDmmClosed()
{
    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    measuring = false;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(false);
}

void Widget::slotUSBRefreshed()
{
    updateConnectAction();
}

void Widget::on_actionStart_triggered()
{
    if (activeItem == storeItem())
        return;
    measuring = true;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(true);
}

void Widget::on_actionStop_triggered()
{
    stopMeasuring();
}

void Widget::on_actionTest_triggered()
{
    startTimer(500, Qt::CoarseTimer);
}

void Widget::timerEvent(QTimerEvent *)
{
    // Never seeded: every run of the program draws the same sequence.
    static QRandomGenerator generator;
    histogram->addValue(double(generator.generate() % 2000));
}

void Widget::slotDmmDisplay(const DmmData *data)
{
    // Every reading handed over is ours: kept by the active item or deleted here.
    DmmData *reading = const_cast<DmmData *>(data);
    if (!measuring || !activeItem || activeItem->dataType() != ItemData::MeasureData) {
        delete reading;
        return;
    }
    const QString unit = reading->unit();
    if (unit != activeItem->unit()) {
        // The readings already shown are shown again in the new unit, so that no view holds
        // figures of another unit than its titles say.
        const bool switched = Thickness::isMicrometre(unit) != activeItem->isMicrometre();
        activeItem->setUnit(unit);
        if (switched)
            rebuildItemViews();
    }
    activeItem->appendReading(reading, true);

    const bool um = activeItem->isMicrometre();
    const double value = Thickness::judgedValue(*reading, um);
    const QString text = Thickness::valueText(*reading, um);
    dataModel->appendReading(reading);
    tableFollower->follow();
    histogram->addValue(value);
    const QString readout = QStringLiteral("%1%2 %3").arg(text, unit, reading->basis());
    ui->chart->addPoint(new ChartPoint(value, text, reading->time(), readout), 0);

    ui->lcdValue->setText(text);
    ui->lcdBasis->setText(reading->basis());
    ui->lcdUnit->setText(activeItem->unit());
    showStatistics();
}

void Widget::on_actionItemDownload_triggered()
{
    if (!dmm || !myDmm || !dmm->isOpen())
        return;
    dataModel->clear();
    histogram->clear();
    ui->chart->clear();
    storeItem()->clearReadings();
    itemSetToActive(itemModel->index(0, 0));

    // The dialog listens before the request goes out: a plugin may already report progress
    // from inside startDownload, and a lost last report would leave the dialog open for good.
    auto *dialog = new DlgDownload(this);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    connect(this, &Widget::updateDowndPos, dialog, &DlgDownload::updatePos);
    myDmm->startDownload();
    // Accepted already: the whole download was reported while the request was sent.
    if (dialog->result() == QDialog::Accepted) {
        delete dialog;
        return;
    }
    // Set only now, so that an accept during the request cannot schedule a deletion under us.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void Widget::slotStoreNum(int total, int num)
{
    emit updateDowndPos(total, num);
}

void Widget::slotDisplayStore(const DmmData *data)
{
    DmmData *reading = const_cast<DmmData *>(data);
    if (!activeItem || activeItem->dataType() != ItemData::StoreData) {
        delete reading;
        return;
    }
    activeItem->setUnit(ItemData::micrometre());
    const QString title = tr("Thickness(um)");
    histogram->setYAxisTitle(title);
    histogram->setDecimals(1);
    ui->chart->setYAxisTitle(title);
    ui->chart->setDecimals(1);
    activeItem->appendReading(reading, true);

    const double value = Thickness::judgedValue(*reading, true);
    const QString text = reading->textUm();
    dataModel->appendReading(reading);
    tableFollower->follow();
    histogram->addValue(value);
    const QString readout = QStringLiteral("%1%2 %3").arg(text, reading->unit(), reading->basis());
    ui->chart->addPoint(new ChartPoint(value, text, reading->time(), readout), 0);
    showStatistics();
}
