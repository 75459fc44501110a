#include "device/dlgdownload.h"
#include "ui_dlgdownload.h"

#include "app/framepacer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

namespace {
const int EventIntervalMs = 40;
const int FrameMs = FramePacer::FrameMs;
} // namespace

DlgDownload::DlgDownload(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DlgDownload)
{
    ui->setupUi(this);
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &DlgDownload::paintDeferred);
    qApp->installEventFilter(this);
}

DlgDownload::~DlgDownload()
{
    // What was held back is painted after all, once this filter is gone.
    for (const QPointer<QWidget> &window : qAsConst(deferred)) {
        if (window && window != this)
            QCoreApplication::postEvent(
                window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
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

bool DlgDownload::eventFilter(QObject *watched, QEvent *event)
{
    // A window's paint comes as one update request for all its dirty widgets; held back, the
    // widgets stay dirty and the window asks no more until it is given the request.
    if (event->type() != QEvent::UpdateRequest || passing || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    if (sincePaint.isValid() && sincePaint.elapsed() < FrameMs) {
        auto *window = static_cast<QWidget *>(watched);
        if (!deferred.contains(window))
            deferred.append(window);
        if (!frameTimer.isActive())
            frameTimer.start(int(FrameMs - sincePaint.elapsed()));
        return true;
    }
    sincePaint.start();
    return QDialog::eventFilter(watched, event);
}

void DlgDownload::paintDeferred()
{
    sincePaint.start();
    const QList<QPointer<QWidget>> windows = deferred;
    deferred.clear();
    passing = true;
    for (const QPointer<QWidget> &window : windows) {
        if (window) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
        }
    }
    passing = false;
}

void DlgDownload::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    QTimer::singleShot(0, this, &QDialog::accept);
}
