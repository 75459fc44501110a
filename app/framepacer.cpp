/*
 * An event filter passes the window's update request when a frame has gone by since the last one.
 * Otherwise it swallows the request and arms a timer for the rest of the frame: 10 ms into a 33 ms
 * frame it waits 23 ms. release() then sends a single request for all those held.
 */
#include "app/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

FramePacer::FramePacer(QWidget *window, int frameMs)
    : QObject(window)
    , m_window(window)
    , m_frameMs(frameMs)
{
    m_held.setSingleShot(true);
    connect(&m_held, &QTimer::timeout, this, &FramePacer::release);
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_releasing)
        return false;
    if (!m_sinceFrame.isValid() || m_sinceFrame.elapsed() >= m_frameMs) {
        m_sinceFrame.start();
        return false;
    }
    if (!m_held.isActive())
        m_held.start(int(m_frameMs - m_sinceFrame.elapsed()));
    return true;
}

void FramePacer::release()
{
    m_sinceFrame.start();
    // Lets the request below through eventFilter(), which would otherwise see a frame just begun
    // and hold it again. sendEvent() delivers before it returns, so the flag covers this event.
    m_releasing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_releasing = false;
}
