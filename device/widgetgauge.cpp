// The main window's side of the gauge link: connection state, live readings and the download.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/framethrottle.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "device/gaugeinterfaces.h"
#include "device/gaugestatus.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimerEvent>

void Widget::initStatusBar()
{
    gaugeStatus = new GaugeStatus(this);
    auto *connection = new QLabel(ui->statusBar);
    connection->setObjectName(QStringLiteral("statusConnection"));
    auto *measurement = new QLabel(ui->statusBar);
    measurement->setObjectName(QStringLiteral("statusMeasurement"));
    auto *message = new QLabel(ui->statusBar);
    message->setObjectName(QStringLiteral("statusMessage"));
    auto *skipped = new QLabel(ui->statusBar);
    skipped->setObjectName(QStringLiteral("statusSkipped"));
    ui->statusBar->addWidget(connection);
    ui->statusBar->addWidget(measurement);
    // The message takes what room is left, and gives it up before the counts do.
    message->setMinimumWidth(0);
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->statusBar->addWidget(message, 1);
    ui->statusBar->addPermanentWidget(skipped);
    connect(gaugeStatus, &GaugeStatus::changed, this, [=] {
        connection->setText(gaugeStatus->connection());
        measurement->setText(gaugeStatus->measurement());
        message->setText(gaugeStatus->message());
        message->setToolTip(gaugeStatus->message());
        skipped->setText(gaugeStatus->skipped());
    });
}

void Widget::connectGaugeStatus()
{
    if (!dmm)
        return;
    QObject *gauge = dmm->object();
    connect(gauge, SIGNAL(message(QString)), gaugeStatus, SLOT(pluginMessage(QString)));
    // Only some plugins count what they skip.
    if (gauge->metaObject()->indexOfSignal("framesSkipped(int)") >= 0)
        connect(gauge, SIGNAL(framesSkipped(int)), gaugeStatus, SLOT(framesSkipped(int)));
}

void Widget::updateConnectAction()
{
    if (!serialVir)
        return;
    const QSerialPortInfo port = serialVir->findPort(GaugeVendorId, GaugeProductId);
    ui->actionConnect->setEnabled(!port.isNull());
    gaugeStatus->portChecked(port.isNull() ? QString() : port.systemLocation());
}

void Widget::updateStartAction()
{
    ui->actionStart->setEnabled(!measuring && dmm && dmm->isOpen() && activeItem
        && activeItem->dataType() == ItemData::MeasureData);
}

void Widget::slotDmmOpened()
{
    ui->actionConnect->setEnabled(false);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    updateStartAction();
    ui->actionStop->setEnabled(false);
    gaugeStatus->opened();
}

void Widget::slotDmmClosed()
{
    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(!ui->actionConnect->isEnabled());
    measuring = false;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(false);
    gaugeStatus->closed();
}

void Widget::slotUSBRefreshed()
{
    updateConnectAction();
}

void Widget::on_actionStart_triggered()
{
    if (!activeItem || activeItem->dataType() != ItemData::MeasureData)
        return;
    measuring = true;
    ui->actionStart->setEnabled(false);
    ui->actionStop->setEnabled(true);
    gaugeStatus->measuringStarted(activeItem->name());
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
    tableScroll->request([this] { ui->tv->followNewest(); });
    histogram->addValue(value);
    const QString readout = QStringLiteral("%1%2 %3").arg(text, unit, reading->basis());
    ui->chart->addPoint(new ChartPoint(value, text, reading->time(), readout), 0);

    // Each text set lays the window out anew: the panel shows the newest reading and the
    // statistics once per frame.
    const QString basis = reading->basis();
    const QString shownUnit = activeItem->unit();
    panelFrame->request([this, text, basis, shownUnit] {
        ui->lcdValue->setText(text);
        ui->lcdBasis->setText(basis);
        ui->lcdUnit->setText(shownUnit);
        showStatistics();
    });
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
    connect(dmm->object(), SIGNAL(closed()), dialog, SLOT(gaugeClosed()));
    myDmm->startDownload();
    // Accepted already: the whole download was reported while the request was sent.
    if (dialog->result() == QDialog::Accepted) {
        delete dialog;
        return;
    }
    // Set only now, so that an accept during the request cannot schedule a deletion under us.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QString incomplete;
    connect(dialog, &QDialog::finished, this,
        [dialog, &incomplete] { incomplete = dialog->incompleteText(); });
    dialog->exec();
    // What arrived stays in the store item; the user learns that it is not all.
    if (!incomplete.isEmpty()) {
        gaugeStatus->pluginMessage(incomplete);
        QMessageBox::warning(this, QString(), incomplete, QMessageBox::Ok);
    }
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
    tableScroll->request([this] { ui->tv->followNewest(); });
    histogram->addValue(value);
    const QString readout = QStringLiteral("%1%2 %3").arg(text, reading->unit(), reading->basis());
    ui->chart->addPoint(new ChartPoint(value, text, reading->time(), readout), 0);
    showStatistics();
}
