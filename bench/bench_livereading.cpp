// The road of live readings into an item that already holds many, at the pace of the gauge link:
// from the gauge plugin's "display" signal through the item, its statistics, the table, the
// histogram, the chart and the display panel, and the paints of the visible tab the window
// makes of them. The figure is the processor time of the program's thread per reading, paints
// included: what the program spends to keep up with the link.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "device/dmmdata.h"
#include "jobs/job.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>

namespace {

const int ReadingsPerRun = 200;
// A live frame of 56 bytes takes 4.9 ms at 115,200 baud: the link brings about 200 a second.
const int LinkPaceMs = 5;

void liveReading(benchmark::State &state, int held, int tab, Bench::Series series, bool job)
{
    Bench::BenchWindow w(tab);
    // Without its job the window keeps nothing on disk: the road as it was before jobs.
    if (!job)
        w.window->findChild<Job *>()->finish();
    w.fillMeasureItem(held, series);
    if (tab == Bench::InspectionTab)
        w.inspectMeasureItem();
    w.startMeasuring();

    double slotSeconds = 0;
    double totalSeconds = 0;
    int totalPaints = 0;
    qint64 totalMs = 0;
    for (auto _ : state) {
        // The plugin's part, building the readings, is not timed.
        QList<DmmData *> readings;
        for (int i = 0; i < ReadingsPerRun; ++i)
            readings.append(Bench::newReading(held + i, series));
        Bench::settle();
        Bench::PaintCounter paints(w.visibleTab());

        int next = 0;
        QEventLoop loop;
        QTimer link;
        link.setTimerType(Qt::PreciseTimer);
        QObject::connect(&link, &QTimer::timeout, &loop, [&]() {
            if (next == ReadingsPerRun) {
                // One frame more, so that the last readings' paint is counted.
                link.stop();
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
                return;
            }
            const double before = Bench::threadSeconds();
            w.gauge->emitDisplay(readings.at(next++));
            slotSeconds += Bench::threadSeconds() - before;
        });
        QElapsedTimer wall;
        wall.start();
        const double start = Bench::threadSeconds();
        link.start(LinkPaceMs);
        loop.exec();
        const double spent = Bench::threadSeconds() - start;
        totalMs += wall.elapsed();
        totalSeconds += spent;
        totalPaints += paints.frames();
        if (paints.frames() == 0) {
            state.SkipWithError("the visible tab never painted the readings");
            break;
        }
        state.SetIterationTime(spent / ReadingsPerRun);
    }
    const double runs = double(state.iterations());
    state.counters["slot_ms"] = slotSeconds * 1e3 / (runs * ReadingsPerRun);
    // Everything but the slots, per frame: the paints and the event loop's own work.
    state.counters["frame_ms"]
        = totalPaints ? (totalSeconds - slotSeconds) * 1e3 / totalPaints : 0.0;
    state.counters["frames_per_s"] = totalMs ? totalPaints * 1e3 / double(totalMs) : 0.0;
    Bench::reportPeakMemory(state);
}

void add(int held, int tab, Bench::Series series, const char *suffix, bool job = true)
{
    const std::string name
        = "live_reading/" + std::to_string(held) + "/" + Bench::tabName(tab) + suffix;
    Bench::timed(benchmark::RegisterBenchmark(name.c_str(), liveReading, held, tab, series, job), 1,
        held < 1000000 ? 5 : 3, Bench::Clock::Manual);
}

int registerAll()
{
    for (const int held : {10000, 100000, 1000000}) {
        // On the Inspection tab the item is judged by ISO 19840: its statistics and verdicts
        // follow every reading.
        for (const int tab :
            {Bench::TableTab, Bench::HistogramTab, Bench::ChartTab, Bench::InspectionTab})
            add(held, tab, Bench::Series::Parts, "");
        add(held, Bench::ChartTab, Bench::Series::Scattered, "/scattered");
    }
    add(10000, Bench::HistogramTab, Bench::Series::Parts, "/nojob", false);
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
