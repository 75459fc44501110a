// The job file: opening a job of 100,000 readings through the window up to its active item
// shown, and writing the readings of a download or an import to the file.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "jobs/job.h"
#include "tests/jobs/jobtree.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A job whose Measure1 holds `count` readings, made without a window.
bool makeJob(const QString &path, int count)
{
    JobTest::Tree tree;
    Job job;
    job.startNew(&tree.model, path);
    tree.child(0)->setUnit(QStringLiteral("\u03bcm"));
    for (int i = 0; i < count; ++i)
        tree.child(0)->appendReading(Bench::newReading(i), false);
    return job.flush();
}

void openJob(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    // Two alike jobs taken in turn: opening the job that is open already does nothing.
    const QStringList paths {
        dir.filePath(QStringLiteral("a.t3861job")), dir.filePath(QStringLiteral("b.t3861job"))};
    for (const QString &path : paths) {
        if (!makeJob(path, count)) {
            state.SkipWithError("the job could not be written");
            return;
        }
    }
    Bench::BenchWindow w(Bench::TableTab);
    int next = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const bool opened = w.window->openJob(paths.at(next++ % 2));
        Bench::settle();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!opened || Bench::BenchWindow::itemOf(w.measureNode())->readings().size() != count)
            state.SkipWithError("the job did not open");
    }
    state.counters["bytes_per_reading"] = double(QFileInfo(paths.first()).size()) / count;
    Bench::reportPeakMemory(state);
}

void writeReadings(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    int run = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        JobTest::Tree tree;
        Job job;
        job.startNew(&tree.model, dir.filePath(QStringLiteral("%1.t3861job").arg(run++)));
        for (int i = 0; i < count; ++i)
            tree.store()->appendReading(Bench::newReading(i), false);
        clock.start();
        if (!job.flush())
            state.SkipWithError("the job could not be written");
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

int registerAll()
{
    Bench::timed(
        benchmark::RegisterBenchmark("job_open", openJob)->Arg(100000), 4, 3, Bench::Clock::Manual);
    Bench::timed(benchmark::RegisterBenchmark("job_write", writeReadings)->Arg(10000)->Arg(65535),
        3, 3, Bench::Clock::Manual);
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
