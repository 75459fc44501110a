#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

// What the benchmarks share: a shown main window on the test gauge, readings as the gauge sends
// them, a count of the paints a user would see, and the process's peak memory.

#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <benchmark/benchmark.h>

class DmmData;
class ItemData;
class QAction;
class QTreeView;
class TestGaugeControl;
class Widget;

namespace Bench {

enum Tab { TableTab, HistogramTab, ChartTab, InspectionTab };
const char *tabName(int tab);

// How the readings of a series vary. Parts: runs of 50 readings on one part within 5 % of its
// coating, the parts' coatings spread over the histogram's classes, as a user measures. Scattered:
// every reading anywhere in 20 ... 1219 μm, the worst case for the chart's line.
enum class Series { Parts, Scattered };

// Reading number i of a series, in micrometres, one a second (the clock starts again every day).
DmmData *newReading(int i, Series series = Series::Parts);

// The main window as a user sees it: shown at its start-up size with one tab current, every
// pending paint done.
class BenchWindow
{
public:
    explicit BenchWindow(int tab);
    ~BenchWindow();
    Q_DISABLE_COPY(BenchWindow)

    QAction *action(const char *name) const;
    QTreeView *tree() const;
    QModelIndex storeNode() const;
    QModelIndex measureNode() const;
    static ItemData *itemOf(const QModelIndex &node);
    // Makes the node current and runs Set to active on it, as the item tool bar does.
    void activate(const QModelIndex &node) const;
    // Gives Measure1 `count` readings, as an import fills an item, and shows it active.
    void fillMeasureItem(int count, Series series = Series::Parts) const;
    // Judges Measure1 by ISO 19840 (NDFT 300 μm, maximum 900 μm, 10 m²).
    void inspectMeasureItem() const;
    // Connects the gauge and starts a live measurement into the active item.
    void startMeasuring() const;
    QWidget *visibleTab() const;

    TestGaugeControl *gauge;
    Widget *window;
};

// Paints of the widgets inside one widget, with the time of each.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *root);
    ~PaintCounter() override;

    int count() const { return times.size(); }
    // Frames: the paints of one window update (one event loop turn) count once.
    int frames() const { return m_frames; }
    // Elapsed milliseconds of each paint since the counter was made.
    QList<qint64> times;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> root; // a dialog may go while the counter lives
    QElapsedTimer clock;
    qint64 m_lastPaintNs = -1;
    int m_frames = 0;
};

// Runs every pending event, paints included, as the event loop would between two inputs.
void settle();
// Settles, then waits out the window's frame, so that a paint it held back is done too and the
// next change paints at once.
void settleFrame();

// The processor time this thread has used, in seconds.
double threadSeconds();

// The peak resident memory of this process so far (getrusage, ru_maxrss) as the counter
// "peak_MB": each benchmark runs in a process of its own, so that is the benchmark's peak.
void reportPeakMemory(benchmark::State &state);

// For `scripts/bench --compare`: when T3861_BENCH_FILES names a folder, a copy of the file the
// benchmark (its name, as "workbook_read/65535") wrote or read goes there as
// "workbook_read_65535.xls", so that other programs can be timed on the very same table.
void keepFile(const QString &benchmark, const QString &fileName);

// Which clock a benchmark is timed by: the time it measures itself, or the wall clock.
enum class Clock { Manual, Wall };

// The way every benchmark here is run: `iterations` runs a repetition, only the aggregates of the
// repetitions reported, in milliseconds.
benchmark::internal::Benchmark *timed(
    benchmark::internal::Benchmark *benchmark, int iterations, int repetitions, Clock clock);

// The benchmarks' main: a QApplication on the offscreen platform unless another one is asked for.
int runBenchmarks(int argc, char *argv[]);

} // namespace Bench

#endif // BENCHSUPPORT_H
