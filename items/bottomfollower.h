#ifndef BOTTOMFOLLOWER_H
#define BOTTOMFOLLOWER_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAbstractItemView;

// Keeps a view scrolled to its newest row while rows stream in, scrolling at most once per
// frame: each scroll lays the view out and moves its picture, which readings arriving faster
// than the screen refreshes need not pay one by one.
class BottomFollower final : public QObject
{
    Q_OBJECT
public:
    // Owned by the view.
    BottomFollower(QAbstractItemView *view, int frameMs);

    // Scrolls to the bottom now, or when the frame of the last scroll is over.
    void follow();

private:
    void scroll();

    QAbstractItemView *m_view;
    int m_frameMs;
    QElapsedTimer m_sinceScroll;
    QTimer m_held;
};

#endif // BOTTOMFOLLOWER_H
