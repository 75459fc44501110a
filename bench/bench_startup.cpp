// Start-up of the real program up to its first painted main window, timed from the start of the
// process until the test gauge plugin reports the paint ("painted", asked for through
// TESTGAUGE_QUIT_ON_PAINT). The program runs from a folder of its own whose Lib holds only the
// test gauge plugin, so no settings file of another run is read.
#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

bool copyProgram(const QTemporaryDir &dir)
{
    const QString plugin = QStringLiteral("testgauge.so");
    const QString benchLib = QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/");
    return QDir(dir.path()).mkdir(QStringLiteral("Lib"))
        && QFile::copy(
            QStringLiteral(T3861_BINARY_DIR "/t3861"), dir.filePath(QStringLiteral("t3861")))
        && QFile::copy(benchLib + plugin, dir.filePath(QStringLiteral("Lib/")) + plugin);
}

void startup(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!copyProgram(dir)) {
        state.SkipWithError("the program or the test gauge plugin is missing");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESTGAUGE_QUIT_ON_PAINT"), QStringLiteral("1"));

    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.setProgram(dir.filePath(QStringLiteral("t3861")));
        QElapsedTimer clock;
        clock.start();
        program.start();
        QByteArray output;
        while (!output.contains("painted\n") && program.waitForReadyRead(10000))
            output += program.readAllStandardOutput();
        const double seconds = clock.nsecsElapsed() / 1e9;
        program.waitForFinished(10000);
        if (!output.contains("painted\n")) {
            state.SkipWithError("the program never reported its first paint");
            break;
        }
        state.SetIterationTime(seconds);
    }
    // The program's own peak, not this process's: the largest of the finished children.
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

[[maybe_unused]] const auto *registered = benchmark::RegisterBenchmark(
    "startup_to_first_paint", startup) -> Iterations(1) -> Repetitions(7) -> ReportAggregatesOnly()
                                              -> UseManualTime() -> Unit(benchmark::kMillisecond);

} // namespace
