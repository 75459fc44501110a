#ifndef FRAMETHROTTLE_H
#define FRAMETHROTTLE_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs a piece of work at most once per frame. Readings can come faster than a screen refreshes,
// and some of what each asks for is only worth doing for the newest: setting a label's text lays
// the whole window out anew. A request a frame or more after the last run runs at once; one
// within the frame waits for the frame's end, and the requests of a frame run as one, the newest
// work. The last request is never dropped.
class FrameThrottle final : public QObject
{
    Q_OBJECT
public:
    explicit FrameThrottle(int frameMs, QObject *parent = nullptr);

    // Replaces the work waiting, if any.
    void request(std::function<void()> work);
    // Runs the work at once in place of any waiting, and starts a new frame.
    void runNow(std::function<void()> work);
    bool isWaiting() const { return m_held.isActive(); }

private:
    void run();

    int m_frameMs;
    QElapsedTimer m_sinceRun;
    QTimer m_held;
    std::function<void()> m_work;
};

#endif // FRAMETHROTTLE_H
