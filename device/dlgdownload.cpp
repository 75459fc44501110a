#include "device/dlgdownload.h"
#include "ui_dlgdownload.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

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

void DlgDownload::updatePos(int total, int pos)
{
    ui->progressBar->setRange(0, total);
    ui->progressBar->setValue(pos);
    if (timerId != 0)
        killTimer(timerId);
    timerId = startTimer(5000, Qt::CoarseTimer);
    if (pos >= total)
        QTimer::singleShot(0, this, &QDialog::accept);
    QCoreApplication::processEvents();
}

void DlgDownload::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    QTimer::singleShot(0, this, &QDialog::accept);
}
