#include "app/startupwarmup.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <system_error>

#ifdef T3861_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#if defined(__linux__) && defined(__GLIBC__)
#define T3861_HEAP_AHEAD
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace {

// Without a thread (none left to the process) the work is simply not done ahead.
template<typename Work>
std::thread startThread(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error &) {
        return std::thread();
    }
}

#ifdef T3861_HEAP_AHEAD
// Up to this size blocks come from the heap, so that the window's backing store (2.4 MB at
// 1000 × 600) lands on populated pages too. glibc itself raises its threshold up to 32 MiB as
// large blocks are freed; this only fixes it within that range from the start.
constexpr int HeapThreshold = 8 << 20;
// glibc's default padding and trimming (mallopt(3)).
constexpr int UsualTopPad = 128 * 1024;
constexpr int UsualTrimThreshold = 128 * 1024;

struct PageRange
{
    char *begin = nullptr;
    size_t size = 0;
};

// Grows the heap by StartupWarmup::HeapAhead at once and returns its free top, where the next
// blocks will come from. The heap is not trimmed until the warm-up ends: a block freed below
// the top would otherwise let glibc give pages back that the warm-up thread is still reading.
PageRange growHeap()
{
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, HeapThreshold);
    mallopt(M_TOP_PAD, StartupWarmup::HeapAhead);
    // More than the heap's free top holds, so that malloc extends it, padding included; read
    // through a volatile pointer, the pair cannot be left out by the compiler.
    char *volatile probe = static_cast<char *>(std::malloc(mallinfo2().keepcost + 64 * 1024));
    if (!probe)
        return {};
    probe[0] = 1;
    std::free(probe);
    const size_t top = std::min<size_t>(mallinfo2().keepcost, 2 * StartupWarmup::HeapAhead);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (end - top + pageSize - 1) & ~(pageSize - 1);
    if (end <= begin)
        return {};
    // Where whole huge pages fit, one populating and one first access stand for 512 pages.
    // The mark would pass to the heap's later growth: finish() takes it back.
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    return {reinterpret_cast<char *>(begin), static_cast<size_t>(end - begin)};
}

// Populating only maps zeroed pages where none are yet, and the reads change nothing, so the main
// thread may already be using the range meanwhile. On a virtual machine with shadow page tables
// the first access to a page from user space costs about as much as the populating: the read
// pays it here rather than in the first paint.
void touchPages(const PageRange &range)
{
    // Read only what is known to be there: a kernel without populating, or a range that is not
    // the heap's (another allocator in place of glibc's), fails here.
    if (madvise(range.begin, range.size, MADV_POPULATE_WRITE) != 0)
        return;
    const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (size_t offset = 0; offset < range.size; offset += pageSize)
        __atomic_load_n(range.begin + offset, __ATOMIC_RELAXED);
}

#endif

} // namespace

StartupWarmup::StartupWarmup()
{
#ifdef T3861_HAVE_FONTCONFIG
    m_fonts = startThread([]() { FcInit(); });
#endif
#ifdef T3861_HEAP_AHEAD
    const PageRange heap = growHeap();
    m_heapBegin = heap.begin;
    m_heapSize = heap.size;
    if (heap.size > 0)
        m_heap = startThread([heap]() { touchPages(heap); });
#endif
}

StartupWarmup::~StartupWarmup()
{
    waitForFonts();
    waitForHeap();
}

void StartupWarmup::waitForFonts()
{
    if (m_fonts.joinable())
        m_fonts.join();
}

void StartupWarmup::waitForHeap()
{
    if (m_heap.joinable())
        m_heap.join();
}

void StartupWarmup::endAfterFirstPaintOf(QWidget *window)
{
    window->installEventFilter(this);
}

bool StartupWarmup::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints before its children within one update: what is queued now runs once
    // the whole first paint is over.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &StartupWarmup::finish);
    }
    return false;
}

void StartupWarmup::finish()
{
#ifdef T3861_HEAP_AHEAD
    waitForHeap();
    mallopt(M_TOP_PAD, UsualTopPad);
    mallopt(M_TRIM_THRESHOLD, UsualTrimThreshold);
    // The huge pages made stay; the heap grows by small ones again, as it did before.
    if (m_heapSize > 0)
        madvise(m_heapBegin, m_heapSize, MADV_NOHUGEPAGE);
#endif
    emit finished();
}
