// Start-up of the real program up to its first painted main window, timed from the start of the
// process until the test gauge plugin reports the paint ("painted", asked for through
// TESTGAUGE_QUIT_ON_PAINT), or, with the real serial plugin, a plugin that only watches for it
// (paintwatch). The program runs from a folder of its own whose Lib holds only those plugins,
// so no settings file of another run is read. Each run of the program is
// paired with a run of a bare QMainWindow of the same size (barewindow), so that their ratio
// (bare_ratio) is measured under the same load.
#include "bench/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

// The program and the plugins in a folder of its own; a relative plugin path is taken from the
// benchmark's folder.
bool copyProgram(const QTemporaryDir &dir, const QStringList &plugins)
{
    const QDir benchDir(QCoreApplication::applicationDirPath());
    if (!QDir(dir.path()).mkdir(QStringLiteral("Lib"))
        || !QFile::copy(
            QStringLiteral(T3861_BINARY_DIR "/t3861"), dir.filePath(QStringLiteral("t3861"))))
        return false;
    for (const QString &plugin : plugins) {
        if (!QFile::copy(benchDir.filePath(plugin),
                dir.filePath(QStringLiteral("Lib/") + QFileInfo(plugin).fileName())))
            return false;
    }
    return true;
}

// Seconds from the start of `program` to its "painted", or a negative number when it never
// reported one.
double timeToFirstPaint(const QString &program, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESTGAUGE_QUIT_ON_PAINT"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProgram(program);
    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray output;
    while (!output.contains("painted\n") && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    const double seconds = clock.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    return output.contains("painted\n") ? seconds : -1;
}

// An options.xml of nearly 1 MiB that once held the start for seconds: the saved state with the
// tool bar on top and at the bottom in turn, over and over.
QByteArray hostileOptions()
{
    const QByteArray start
        = "000000ff00000000fd00000000000003e8000001ec0000000400000004000000080000"
          "0008fc00000001";
    const QByteArray end = "0000000100000016006d00610069006e0054006f006f006c00420061007201000000"
                           "00ffffffff0000000000000000";
    const QByteArray turns = "<State>" + start + "00000002" + end + "</State><State>" + start
        + "00000003" + end + "</State>";
    return "<options>" + turns.repeated((1024 * 1024 - 32) / turns.size()) + "</options>";
}

// With `options`, the program starts on that options.xml each time (it writes its own at close).
void startup(benchmark::State &state, const QStringList &plugins, const QByteArray &options)
{
    QTemporaryDir dir;
    if (!copyProgram(dir, plugins)) {
        state.SkipWithError("the program or the test gauge plugin is missing");
        return;
    }
    const QString program = dir.filePath(QStringLiteral("t3861"));
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/barewindow");
    double programTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        if (!options.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("options.xml")));
            if (!file.open(QIODevice::WriteOnly) || file.write(options) != options.size()) {
                state.SkipWithError("options.xml cannot be written");
                break;
            }
        }
        const double seconds = timeToFirstPaint(program, dir.path());
        const double bareSeconds = timeToFirstPaint(bare, dir.path());
        if (seconds < 0 || bareSeconds < 0) {
            state.SkipWithError("the program or the bare window never reported its first paint");
            break;
        }
        programTotal += seconds;
        bareTotal += bareSeconds;
        state.SetIterationTime(seconds);
    }
    // The program's own peak, not this process's: the largest of the finished children.
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    // Each repetition is one pair of runs; the report takes the medians over the repetitions.
    if (bareTotal > 0) {
        state.counters["bare_ms"] = bareTotal * 1000.0 / double(state.iterations());
        state.counters["bare_ratio"] = programTotal / bareTotal;
    }
}

void add(const char *name, const QStringList &plugins, const QByteArray &options = QByteArray())
{
    Bench::timed(
        benchmark::RegisterBenchmark(name, startup, plugins, options), 1, 7, Bench::Clock::Manual);
}

int registerAll()
{
    const QStringList testGauge {QStringLiteral("Lib/testgauge.so")};
    add("startup_to_first_paint", testGauge);
    add("startup_hostile_options", testGauge, hostileOptions());
#ifdef T3861_SERIAL_PLUGIN
    // As the program starts for a user: the serial plugin scans the ports and watches udev.
    add("startup_to_first_paint/serial",
        {QStringLiteral(T3861_SERIAL_PLUGIN), QStringLiteral(T3861_PAINTWATCH_PLUGIN)});
#endif
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
