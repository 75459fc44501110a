/*
 * Sets up and measures the main window for the benchmarks: a shown Widget joined to the test gauge
 * plugin, an item filled with computed readings, and counters for paints, processor time and
 * memory. The steps that change the window end in settleFrame, so the paints they cause are over
 * before a measurement begins. PaintCounter then watches one widget tree through an event filter
 * on the application. The widgets need the QApplication that runBenchmarks makes before it runs a
 * benchmark.
 */
#include "bench/benchsupport.h"

#include "app/framepacer.h"
#include "app/widget.h"
#include "device/dmmdata.h"
#include "inspection/inspectionbook.h"
#include "inspection/inspectionsettings.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "jobs/job.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QVector>
#include <cmath>
#include <ctime>
#include <sys/resource.h>

namespace Bench {

// Anything but the first three tabs falls to "chart", ChartTab included.
const char *tabName(int tab)
{
    switch (tab) {
    case TableTab:
        return "table";
    case HistogramTab:
        return "histogram";
    case InspectionTab:
        return "inspection";
    default:
        return "chart";
    }
}

DmmData *newReading(int i, Series series)
{
    // Local times cost a look at the time zone each; a day of them, made once, serves a million
    // readings.
    static QVector<QDateTime> times;
    // Reading 86400 takes the time of reading 0 again, 08:00:00.
    const int second = i % 86400;
    while (times.size() <= second)
        times.append(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)).addSecs(times.size()));
    // Strides prime to the moduli walk every value before repeating.
    double um = 0;
    if (series == Series::Scattered) {
        um = 20 + (i * 7919 % 1200);
    } else {
        // Fifty readings in a row share a coating, each up to 5 % off it. Reading 50: 1 * 7919 %
        // 23 = 7 gives a coating of 400, 50 * 7919 % 101 = 30 gives -2 %, so 392.
        const double coating = 50 + (i / 50 * 7919 % 23) * 50;
        um = std::round(coating * (1 + (i * 7919 % 101 - 50) / 1000.0));
    }
    auto *reading = new DmmData;
    reading->setTime(times.at(second));
    reading->setValueUm(um);
    reading->setValueMil(um / 25.4);
    reading->setTextUm(QString::number(um, 'f', 0));
    reading->setTextMil(QString::number(um / 25.4, 'f', 2));
    reading->setUnit(QStringLiteral("\u03bcm"));
    reading->setBasis(QStringLiteral("Fe"));
    return reading;
}

// The gauge is reset before the Widget exists, as startMeasuring of an earlier window leaves it
// open.
BenchWindow::BenchWindow(int tab)
    : gauge(testGauge())
{
    if (!gauge)
        qFatal("test gauge plugin not found in the Lib folder beside the benchmark");
    gauge->setOpen(false);
    gauge->setOpenResult(true);
    gauge->setPort(QSerialPortInfo());
    gauge->resetCalls();
    window = new Widget;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the main window was never exposed");
    WindowTest::find<QTabWidget>(window, "tabWidget")->setCurrentIndex(tab);
    settleFrame();
}

BenchWindow::~BenchWindow()
{
    delete window;
}

QAction *BenchWindow::action(const char *name) const
{
    return WindowTest::find<QAction>(window, name);
}

QTreeView *BenchWindow::tree() const
{
    return WindowTest::find<QTreeView>(window, "tvItems");
}

QModelIndex BenchWindow::storeNode() const
{
    return tree()->model()->index(0, 0);
}

// First child of the second top-level row; the store is the first top-level row.
QModelIndex BenchWindow::measureNode() const
{
    return tree()->model()->index(0, 0, tree()->model()->index(1, 0));
}

ItemData *BenchWindow::itemOf(const QModelIndex &node)
{
    return node.data(ItemRole).value<ItemData *>();
}

// The action carries no node, so the tree's current index has to be set first.
void BenchWindow::activate(const QModelIndex &node) const
{
    tree()->setCurrentIndex(node);
    action("actionItemSetToActive")->trigger();
}

// The store is active while the readings go in, so the item is shown once, complete, by the last
// activation. A second call adds to the readings already there.
void BenchWindow::fillMeasureItem(int count, Series series) const
{
    activate(storeNode());
    ItemData *item = itemOf(measureNode());
    for (int i = 0; i < count; ++i)
        item->appendReading(newReading(i, series), false);
    item->updateStatistics();
    activate(measureNode());
    // The job writes an import's readings after it; the readings measured come later.
    if (Job *job = window->findChild<Job *>())
        job->flush();
    settleFrame();
}

void BenchWindow::inspectMeasureItem() const
{
    InspectionSettings settings;
    settings.standard = InspectionSettings::Iso19840;
    settings.nominalUm = 300.0;
    settings.maximumUm = 900.0;
    settings.areaM2 = 10.0;
    window->findChild<InspectionBook *>()->setSettings(itemOf(measureNode()), settings);
    settleFrame();
}

// The gauge counts as open before it announces so, and Start comes last because a disabled QAction
// ignores trigger().
void BenchWindow::startMeasuring() const
{
    gauge->setOpen(true);
    gauge->emitOpened();
    action("actionStart")->trigger();
    settleFrame();
}

QWidget *BenchWindow::visibleTab() const
{
    return WindowTest::find<QTabWidget>(window, "tabWidget")->currentWidget();
}

PaintCounter::PaintCounter(QWidget *root)
    : root(root)
{
    clock.start();
    qApp->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    qApp->removeEventFilter(this);
}

// Returning false lets each paint go on to its widget. Filtering at the application also catches
// children added to root later.
bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && root && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == root || root->isAncestorOf(widget)) {
            times.append(clock.elapsed());
            // The widgets of one update paint within a fraction of a millisecond of each other.
            const qint64 now = clock.nsecsElapsed();
            // The gap runs from the previous paint, not the frame's first: paints at 10.0, 10.4
            // and 13.0 ms give three times but two frames.
            if (m_lastPaintNs < 0 || now - m_lastPaintNs > 2000000)
                ++m_frames;
            m_lastPaintNs = now;
        }
    }
    return false;
}

// Handles what is pending without waiting for timers still to come due; settleFrame adds that
// wait.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void settleFrame()
{
    settle();
    // The window paints once a frame at most: a frame for a paint held back to be done, and one
    // more since it.
    QTest::qWait(FramePacer::FrameMs + 5);
    QTest::qWait(FramePacer::FrameMs + 5);
    settle();
}

// Only differences between two calls on the same thread mean anything; sleep and other threads'
// work do not count.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void keepFile(const QString &benchmark, const QString &fileName)
{
    const QString folder = qEnvironmentVariable("T3861_BENCH_FILES");
    if (folder.isEmpty())
        return;
    const QString copy
        = QDir(folder).filePath(QString(benchmark).replace(QLatin1Char('/'), QLatin1Char('_'))
            + QLatin1Char('.') + QFileInfo(fileName).suffix());
    // QFile::copy refuses to overwrite, so the copy of an earlier run goes first.
    // "workbook_read/65535" of an .xls becomes workbook_read_65535.xls.
    QFile::remove(copy);
    QFile::copy(fileName, copy);
}

// The peak belongs to the whole process and never falls, so it includes benchmarks run earlier in
// it.
void reportPeakMemory(benchmark::State &state)
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

benchmark::internal::Benchmark *timed(
    benchmark::internal::Benchmark *benchmark, int iterations, int repetitions, Clock clock)
{
    benchmark->Iterations(iterations)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly()
        ->Unit(benchmark::kMillisecond);
    // With Clock::Manual the benchmark must call SetIterationTime in each iteration.
    return clock == Clock::Manual ? benchmark->UseManualTime() : benchmark->UseRealTime();
}

int runBenchmarks(int argc, char *argv[])
{
    // The platform is chosen when QApplication is constructed, so the default has to be set
    // before; a value already set wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // QApplication has taken Qt's own arguments out by now and Initialize takes the benchmark
    // ones, so whatever is left is unknown and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Bench
