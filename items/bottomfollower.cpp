/*
 * Scrolls at once when a frame has passed since the last scroll, and otherwise starts a
 * single-shot timer for the rest of it, which further calls leave running.
 */
#include "items/bottomfollower.h"

#include <QAbstractItemView>

BottomFollower::BottomFollower(QAbstractItemView *view, int frameMs)
    : QObject(view)
    , m_view(view)
    , m_frameMs(frameMs)
{
    m_held.setSingleShot(true);
    connect(&m_held, &QTimer::timeout, this, &BottomFollower::scroll);
}

void BottomFollower::follow()
{
    if (m_held.isActive())
        return;
    // With a 25 ms frame and a scroll 10 ms ago, the timer is started for 15 ms.
    if (!m_sinceScroll.isValid() || m_sinceScroll.elapsed() >= m_frameMs)
        scroll();
    else
        m_held.start(int(m_frameMs - m_sinceScroll.elapsed()));
}

void BottomFollower::scroll()
{
    m_sinceScroll.start();
    m_view->scrollToBottom();
}
