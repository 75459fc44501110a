#ifndef FRAMEPACER_H
#define FRAMEPACER_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// Paints a window at most once per frame. Readings can arrive faster than a screen refreshes
// (a flood of live readings, a download), and each would otherwise repaint the views. Every
// repaint of a window's widgets goes through one update request to the window: one that comes
// too soon after the last is held back and sent when the frame is over, so all that changed in
// between is painted at once. Nothing is dropped: the widgets' dirty regions wait for it.
class FramePacer final : public QObject
{
    Q_OBJECT
public:
    // The program's frame, 30 a second: its windows' paints and whatever else is paced to the
    // screen. Every frame repaints the visible tab whole, so the frame's length is what a
    // stream of readings costs. The download dialog holds paints back on it as well: two
    // frames of different lengths would hold each other's paints back.
    static constexpr int FrameMs = 33;

    // Installs itself on `window`, a top-level widget, which owns it.
    FramePacer(QWidget *window, int frameMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    QWidget *m_window;
    int m_frameMs;
    QElapsedTimer m_sinceFrame;
    QTimer m_held;
    bool m_releasing = false;
};

#endif // FRAMEPACER_H
