#include "device/dlgdownload.h"
#include "ui_dlgdownload.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

namespace {
const int EventIntervalMs = 40;
}

DlgDownload::DlgDownload(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DlgDownload)
{
    ui->setupUi(this);
}

DlgDownload::~DlgDownload()
{
    delete ui;
}

QString DlgDownload::incompleteText() const
{
    if (lastTotal < 0)
        return tr("Download incomplete: no readings received.");
    if (lastPos < lastTotal)
        return tr("Download incomplete: %1 of %2 readings received.").arg(lastPos).arg(lastTotal);
    return QString();
}

void DlgDownload::gaugeClosed()
{
    QTimer::singleShot(0, this, &QDialog::accept);
}

void DlgDownload::updatePos(int total, int pos)
{
    lastTotal = total;
    lastPos = pos;
    ui->progressBar->setRange(0, total);
    ui->progressBar->setValue(pos);
    if (timerId != 0)
        killTimer(timerId);
    timerId = startTimer(5000, Qt::CoarseTimer);
    if (pos >= total)
        QTimer::singleShot(0, this, &QDialog::accept);
    // Pending events, and with them the paints of the bar and of the views behind the dialog,
    // are processed at most every 40 ms while reports stream in: a paint of the views for every
    // stored reading would take longer than the gauge link needs to send it.
    if (!sinceEvents.isValid() || sinceEvents.elapsed() >= EventIntervalMs || pos >= total) {
        sinceEvents.start();
        QCoreApplication::processEvents();
    }
}

void DlgDownload::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    QTimer::singleShot(0, this, &QDialog::accept);
}
