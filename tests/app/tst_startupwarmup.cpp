// The start's warm-up: the heap it grows ahead is populated before the main thread touches it,
// and once the window has painted the heap gives back what it does not use.
#include "app/startupwarmup.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define HEAP_AHEAD_TESTABLE
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#endif

class tst_StartupWarmup : public QObject
{
    Q_OBJECT

private slots:
    void heapGrownAheadIsPopulated();
    void heapKeptWhileTheWarmupReadsIt();
    void endsOnceTheWindowHasPainted();
};

#ifdef HEAP_AHEAD_TESTABLE
namespace {
char *heapEnd()
{
    return static_cast<char *>(sbrk(0));
}
} // namespace
#endif

void tst_StartupWarmup::heapGrownAheadIsPopulated()
{
#ifndef HEAP_AHEAD_TESTABLE
    QSKIP("the heap is grown ahead with glibc's allocator only");
#else
    StartupWarmup warmup;
    warmup.waitForHeap();
    // The heap's free top: a compiler that left out the probing allocation would leave it as
    // small as it was.
    QVERIFY(mallinfo2().keepcost >= StartupWarmup::HeapAhead);
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    char *end = heapEnd();
    auto *begin = reinterpret_cast<char *>(
        reinterpret_cast<uintptr_t>(end - StartupWarmup::HeapAhead) & ~(pageSize - 1));
    std::vector<unsigned char> resident(static_cast<size_t>(end - begin) / pageSize);
    QCOMPARE(mincore(begin, static_cast<size_t>(end - begin), resident.data()), 0);
    const auto missing = std::count_if(
        resident.begin(), resident.end(), [](unsigned char page) { return (page & 1) == 0; });
    QCOMPARE(missing, 0);
#endif
}

void tst_StartupWarmup::heapKeptWhileTheWarmupReadsIt()
{
#ifndef HEAP_AHEAD_TESTABLE
    QSKIP("the heap is grown ahead with glibc's allocator only");
#else
    // A block right below the heap's top, freed while the warm-up runs, joins the top; trimmed
    // then, the heap would shrink under the pages the warm-up thread reads.
    char *volatile below = static_cast<char *>(std::malloc(mallinfo2().keepcost + (1 << 20)));
    QVERIFY(below);
    below[0] = 1;
    StartupWarmup warmup;
    const char *end = heapEnd();
    std::free(below);
    QCOMPARE(static_cast<const void *>(heapEnd()), static_cast<const void *>(end));
    warmup.waitForHeap();
#endif
}

void tst_StartupWarmup::endsOnceTheWindowHasPainted()
{
    QWidget window;
    window.resize(300, 200);
    StartupWarmup warmup;
    QSignalSpy finished(&warmup, &StartupWarmup::finished);
    warmup.endAfterFirstPaintOf(&window);
    QCoreApplication::processEvents();
    QVERIFY(finished.isEmpty());
    window.show();
    QVERIFY(finished.wait());
    window.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
#ifdef HEAP_AHEAD_TESTABLE
    // With glibc's usual padding back, a block freed at the heap's top gives the unused pages
    // back; kept padded, the heap would stay grown ahead for the rest of the run.
    char *volatile block = static_cast<char *>(std::malloc(mallinfo2().keepcost + (1 << 20)));
    QVERIFY(block);
    block[0] = 1;
    std::free(block);
    QVERIFY2(mallinfo2().keepcost < StartupWarmup::HeapAhead / 4,
        qPrintable(QStringLiteral("%1 KiB kept").arg(mallinfo2().keepcost / 1024)));
#endif
}

QTEST_MAIN(tst_StartupWarmup)
#include "tst_startupwarmup.moc"
