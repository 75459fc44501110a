// The road of one live reading into an item that already holds many: from the gauge plugin's
// "display" signal through the item, its statistics, the table, the histogram, the chart and the
// display panel, up to the paint of the visible tab.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "device/dmmdata.h"
#include "jobs/job.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QElapsedTimer>
#include <QList>

namespace {

const int ReadingsPerRun = 200;

void liveReading(benchmark::State &state, int held, int tab, Bench::Series series, bool job)
{
    Bench::BenchWindow w(tab);
    // Without its job the window keeps nothing on disk: the road as it was before jobs.
    if (!job)
        w.window->findChild<Job *>()->finish();
    w.fillMeasureItem(held, series);
    w.startMeasuring();
    // The plugin's part, building the readings, is not timed.
    QList<DmmData *> readings;
    for (int i = 0; i < ReadingsPerRun; ++i)
        readings.append(Bench::newReading(held + i, series));
    Bench::PaintCounter paints(w.visibleTab());

    int next = 0;
    QElapsedTimer clock;
    qint64 roadNs = 0;
    qint64 paintNs = 0;
    for (auto _ : state) {
        clock.start();
        w.gauge->emitDisplay(readings.at(next++));
        roadNs += clock.nsecsElapsed();
        clock.start();
        Bench::settle();
        paintNs += clock.nsecsElapsed();
    }
    // A run whose view never painted would time the data work alone.
    if (paints.count() < ReadingsPerRun)
        state.SkipWithError("the visible tab did not paint every reading");
    state.counters["tab_paints"]
        = benchmark::Counter(paints.count(), benchmark::Counter::kAvgIterations);
    // The split of each reading's time between the slot and the paints it causes.
    state.counters["slot_ms"] = roadNs / 1e6 / ReadingsPerRun;
    state.counters["paint_ms"] = paintNs / 1e6 / ReadingsPerRun;
    Bench::reportPeakMemory(state);
}

void add(int held, int tab, Bench::Series series, const char *suffix, bool job = true)
{
    const std::string name
        = "live_reading/" + std::to_string(held) + "/" + Bench::tabName(tab) + suffix;
    benchmark::RegisterBenchmark(name.c_str(), liveReading, held, tab, series, job)
        ->Iterations(ReadingsPerRun)
        ->Repetitions(9)
        ->ReportAggregatesOnly()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

int registerAll()
{
    for (const int held : {1000, 10000}) {
        for (const int tab : {Bench::TableTab, Bench::HistogramTab, Bench::ChartTab})
            add(held, tab, Bench::Series::Parts, "");
    }
    add(10000, Bench::ChartTab, Bench::Series::Scattered, "/scattered");
    for (const int held : {1000, 10000})
        add(held, Bench::HistogramTab, Bench::Series::Parts, "/nojob", false);
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
