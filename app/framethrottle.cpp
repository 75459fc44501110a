/*
 * Keeps the newest work in m_work and runs it at once or when m_held fires at the frame's end.
 * request(), runNow() and the timer all lead to run(). It restarts the frame's clock before the
 * work, so the work's own duration counts towards the frame.
 */
#include "app/framethrottle.h"

#include <utility>

FrameThrottle::FrameThrottle(int frameMs, QObject *parent)
    : QObject(parent)
    , m_frameMs(frameMs)
{
    m_held.setSingleShot(true);
    connect(&m_held, &QTimer::timeout, this, &FrameThrottle::run);
}

void FrameThrottle::request(std::function<void()> work)
{
    m_work = std::move(work);
    if (m_held.isActive())
        return;
    if (!m_sinceRun.isValid() || m_sinceRun.elapsed() >= m_frameMs)
        run();
    else
        m_held.start(int(m_frameMs - m_sinceRun.elapsed()));
}

void FrameThrottle::runNow(std::function<void()> work)
{
    // A timer left running would fire with no work, begin another frame and keep isWaiting() true
    // until then.
    m_held.stop();
    m_work = std::move(work);
    run();
}

void FrameThrottle::run()
{
    m_sinceRun.start();
    // Taken first: the work may ask again.
    const std::function<void()> work = std::exchange(m_work, nullptr);
    if (work)
        work();
}
