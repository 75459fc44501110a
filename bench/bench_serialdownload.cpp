// A download of 10,000 stored readings through the real serial gauge plugin and the gauge
// emulator with an unpaced line, so that the figures are the program's own limit: the time from
// Download to the close of the progress dialog, and the CPU time of the program per stored
// reading (the emulator's is not counted). Started on its own, the executable runs itself again
// inside the gauge emulator; its Lib folder holds the serial plugin only.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "device/dlgdownload.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const int StoredReadings = 10000;
const int WaitMs = 20000;
const int IdleMs = 3000;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Shows the window on a tab and connects it to the emulated gauge; false (and the benchmark
// skipped) when that fails.
bool connectGauge(Widget &window, int tab, benchmark::State &state)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the main window was never exposed");
    WindowTest::find<QTabWidget>(&window, "tabWidget")->setCurrentIndex(tab);
    const auto action = [&](const char *name) { return WindowTest::find<QAction>(&window, name); };
    if (!QTest::qWaitFor([&] { return action("actionConnect")->isEnabled(); }, WaitMs)) {
        state.SkipWithError("no gauge port");
        return false;
    }
    action("actionConnect")->trigger();
    if (!QTest::qWaitFor([&] { return action("actionDisconnect")->isEnabled(); }, WaitMs)) {
        state.SkipWithError("the gauge did not answer");
        return false;
    }
    return true;
}

void serialDownload(benchmark::State &state, int tab)
{
    Widget window;
    if (!connectGauge(window, tab, state))
        return;
    auto *tabs = WindowTest::find<QTabWidget>(&window, "tabWidget");
    const auto action = [&](const char *name) { return WindowTest::find<QAction>(&window, name); };
    auto *tree = WindowTest::find<QTreeView>(&window, "tvItems");
    const QModelIndex store = tree->model()->index(0, 0);
    Bench::PaintCounter tabPaints(tabs->currentWidget());
    double cpuPerReading = 0;

    for (auto _ : state) {
        QStringList messages;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages.append(box->text());
                box->accept();
            }
        });
        answer.start(50);
        tree->setCurrentIndex(store);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        action("actionItemDownload")->trigger();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        state.SetIterationTime(seconds);
        const int received = store.data(ItemRole).value<ItemData *>()->readings().size();
        if (received != StoredReadings || !messages.isEmpty()) {
            state.SkipWithError(qPrintable(
                QStringLiteral("%1 readings received; %2").arg(received).arg(messages.join(' '))));
            break;
        }
        cpuPerReading = cpu * 1000.0 / StoredReadings;
    }
    state.counters["cpu_ms_per_reading"] = cpuPerReading;
    state.counters["tab_paints"] = tabPaints.count();
    Bench::reportPeakMemory(state);
}

// The window connected to the gauge and left alone: what the program spends while it waits,
// as processor time per second of waiting and wake-ups (voluntary context switches) per second.
// Nothing should run on its own: ports change only on udev's word.
void idleConnected(benchmark::State &state)
{
    Widget window;
    if (!connectGauge(window, Bench::TableTab, state))
        return;
    // Whatever the connection started (the handshake, the first paints) is over.
    QTest::qWait(500);
    double wakeupsPerSecond = 0;
    for (auto _ : state) {
        QEventLoop idle;
        QTimer::singleShot(IdleMs, &idle, &QEventLoop::quit);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        const double cpuBefore = cpuSeconds();
        idle.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        // The time column: processor milliseconds per second of waiting.
        state.SetIterationTime(cpu * 1000.0 / IdleMs);
        wakeupsPerSecond = double(after.ru_nvcsw - before.ru_nvcsw) * 1000.0 / IdleMs;
    }
    state.counters["wakeups_per_s"] = wakeupsPerSecond;
    Bench::reportPeakMemory(state);
}

int registerAll()
{
    Bench::timed(benchmark::RegisterBenchmark("idle_connected/serial", idleConnected), 1, 3,
        Bench::Clock::Manual);
    for (const int tab : {Bench::TableTab, Bench::ChartTab}) {
        const std::string name = std::string("serial_download/10000/") + Bench::tabName(tab);
        Bench::timed(benchmark::RegisterBenchmark(name.c_str(), serialDownload, tab), 1, 3,
            Bench::Clock::Manual);
    }
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

// Runs this executable again inside the emulator, unless it is there already.
void enterEmulator(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("GAUGE_EMULATOR_PID"))
        return;
    std::vector<QByteArray> arguments
        = {T3861_GAUGE_EMULATOR, "--port", "ttyACM%p", "--baud", "0", "--rate", "0", "--stored",
            QByteArray::number(StoredReadings), "--seed", "5", "--timeout", "900", "--"};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    execv(T3861_GAUGE_EMULATOR, pointers.data());
    qFatal("cannot start %s", T3861_GAUGE_EMULATOR);
}

} // namespace

int main(int argc, char *argv[])
{
    // Listing the benchmarks needs no gauge.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || qstrcmp(argv[i], "--benchmark_list_tests") == 0;
    if (!listing)
        enterEmulator(argc, argv);
    return Bench::runBenchmarks(argc, argv);
}
