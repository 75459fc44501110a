// Showing an item of 10,000 readings anew: Set to active on it rebuilds the table, the histogram
// and the chart from its readings and rewrites the statistics, up to the paint of the visible tab.
// The figure is the processor time of the program's thread: a paint the window holds back for
// the end of a frame waits without working.
#include "bench/benchsupport.h"

#include <QElapsedTimer>

namespace {

const int HeldReadings = 10000;

void refresh(benchmark::State &state, int tab)
{
    Bench::BenchWindow w(tab);
    w.fillMeasureItem(HeldReadings);
    Bench::PaintCounter paints(w.visibleTab());
    for (auto _ : state) {
        w.activate(w.storeNode());
        Bench::settleFrame();
        const int before = paints.count();

        const double start = Bench::threadSeconds();
        w.activate(w.measureNode());
        QElapsedTimer waited;
        waited.start();
        while (paints.count() == before && waited.elapsed() < 1000)
            Bench::settle();
        state.SetIterationTime(Bench::threadSeconds() - start);

        if (paints.count() == before) {
            state.SkipWithError("the visible tab did not paint the item");
            break;
        }
    }
    Bench::reportPeakMemory(state);
}

int registerAll()
{
    for (const int tab : {Bench::TableTab, Bench::HistogramTab, Bench::ChartTab}) {
        const std::string name = std::string("refresh_item_views/10000/") + Bench::tabName(tab);
        Bench::timed(
            benchmark::RegisterBenchmark(name.c_str(), refresh, tab), 10, 5, Bench::Clock::Manual);
    }
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
