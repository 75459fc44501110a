// A long live measurement into one item through the whole road: the plugin's display signal,
// the item, the table, the histogram, the chart, the display panel and the statistics, with the
// window painting each of its three views in turn between batches of readings. Reports the time
// a reading takes and the heap it adds, checks that the growth per reading stays bounded, and
// that deleting the window gives it back. T3861_SOAK_READINGS sets the number of readings
// (10,000 unless set; scripts/soak runs 100,000).
#include "tests/device/gaugewindow.h"
#include "tests/support/addresssanitizer.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <functional>

#if defined(T3861_ASAN)
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int Batch = 100;
constexpr int WarmUp = 1000;
// What one reading may keep: the reading itself, its chart point and its entries in the item,
// the table, the histogram and their lists' spare room come to about 1 KiB.
constexpr double MaxBytesPerReading = 4096;
// What may stay behind once the window is gone, whatever the number of readings: Qt's and the job
// store's caches keep 40 to 60 KiB, and now and then some 200 KiB that a window gave back early
// are taken again; a leak of 50 bytes a reading shows at 10,000 readings (and LeakSanitizer
// finds any at exit). ctest turns off glibc's per-thread caches, whose chunks count as in use.
constexpr qint64 MaxResidue = 512 * 1024;

// Bytes the program holds on the heap now; -1 where that cannot be asked.
qint64 heapBytes()
{
#if defined(T3861_ASAN)
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

int soakReadings()
{
    bool ok = false;
    const int readings = qEnvironmentVariableIntValue("T3861_SOAK_READINGS", &ok);
    return ok && readings >= 2 * WarmUp ? readings : 10000;
}

DmmData *soakReading(int i)
{
    // Values over the whole range and beyond it, in every class of the histogram.
    DmmData *reading = newReading((i * 37) % 1400, Micrometre);
    reading->setTime(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)).addMSecs(qint64(i) * 250));
    return reading;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void longMeasurement();
};

// Runs `readings` live readings through a shown window, painting each view in turn between
// batches; `checkpoint` is called after every batch with the number of readings so far.
void measure(int readings, const std::function<void(int, const GaugeWindow &)> &checkpoint)
{
    GaugeWindow w;
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    auto *tabs = WindowTest::find<QTabWidget>(w.window, "tabWidget");
    for (int i = 0; i < readings; i += Batch) {
        const int end = qMin(i + Batch, readings);
        for (int k = i; k < end; ++k)
            w.gauge->emitDisplay(soakReading(k));
        tabs->setCurrentIndex((i / Batch) % tabs->count());
        QCoreApplication::processEvents();
        checkpoint(end, w);
    }
}

void SoakTest::longMeasurement()
{
    if (heapBytes() < 0)
        QSKIP("no way to read the heap's size here");
    const int readings = soakReadings();
    // A first, short run fills what Qt keeps for good once a window has painted (fonts,
    // glyphs, styles), so that what stays after the long run is the long run's own.
    measure(WarmUp, [](int, const GaugeWindow &) {});
    const qint64 heapBefore = heapBytes();

    qint64 heapWarm = 0;
    qint64 heapEnd = 0;
    qint64 lastBatchMs = 0;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer batch;
    batch.start();
    measure(readings, [&](int done, const GaugeWindow &w) {
        lastBatchMs = batch.restart();
        if (done == WarmUp)
            heapWarm = heapBytes();
        if (done < readings)
            return;
        heapEnd = heapBytes();
        QCOMPARE(w.measureItem()->readings().size(), readings);
        QCOMPARE(w.table()->rowCount(), readings);
        QTRY_COMPARE(w.statistics().first(), QStringLiteral("Num:%1").arg(readings));
        QCOMPARE(w.cell(readings - 1, 2), w.measureItem()->readings().last()->textUm());
    });
    const qint64 totalMs = clock.elapsed();
    const qint64 heapAfter = heapBytes();

    const double perReading = double(heapEnd - heapWarm) / (readings - WarmUp);
    const qint64 residue = heapAfter - heapBefore;
    qInfo(
        "%d readings in %lld ms; the last %d took %lld ms", readings, totalMs, Batch, lastBatchMs);
    qInfo("heap: %.0f bytes a reading; %.1f MiB at the end; %lld bytes left after the window",
        perReading, double(heapEnd - heapBefore) / (1 << 20), residue);
    QVERIFY2(perReading < MaxBytesPerReading, qPrintable(QString::number(perReading)));
    QVERIFY2(residue < MaxResidue, qPrintable(QString::number(residue)));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
