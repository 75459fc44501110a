#ifndef STARTUPWARMUP_H
#define STARTUPWARMUP_H

#include <QObject>
#include <cstddef>
#include <thread>

class QWidget;

// Does on other cores, while the main thread starts the application, work the first paint
// would otherwise wait for: fontconfig reading its configuration and font cache, and the
// kernel handing out the fresh pages that the window's heap and backing store fill. On a
// virtual machine with shadow page tables the first touch of a page costs about 10 µs, and the
// first paint touches about a thousand of them; on another thread, and in huge pages where
// they fit, they cost the main thread nothing. Where fontconfig or glibc is missing it does
// nothing.
class StartupWarmup : public QObject
{
    Q_OBJECT
public:
    // The bytes by which the heap is grown ahead of the start and its pages populated.
    static constexpr int HeapAhead = 5 << 20;

    // First thing in main(), before QApplication.
    StartupWarmup();
    ~StartupWarmup() override;

    // Before the first font is resolved: Qt's own fontconfig call would otherwise repeat the
    // configuration's reading alongside.
    void waitForFonts();
    // Waits until the heap's pages are populated (for tests; the start never waits).
    void waitForHeap();
    // Once `window` has painted for the first time, the heap goes back to growing and
    // shrinking by glibc's usual steps, and finished() is sent.
    void endAfterFirstPaintOf(QWidget *window);

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    std::thread m_fonts;
    std::thread m_heap;
    // The range grown ahead, marked for huge pages until the warm-up ends.
    char *m_heapBegin = nullptr;
    size_t m_heapSize = 0;
};

#endif // STARTUPWARMUP_H
