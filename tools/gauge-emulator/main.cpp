// gauge-emulator: a T3861 on a mocked USB serial port, for running the program and its
// tests without a gauge. See --help and docs/gauge-protocol.md.
#include "tools/gauge-emulator/commandrunner.h"
#include "tools/gauge-emulator/emulatoroptions.h"
#include "tools/gauge-emulator/gaugesimulator.h"
#include "tools/gauge-emulator/mockedgaugeport.h"
#include "tools/gauge-emulator/unixsignalwatcher.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int TimedOutExitCode = 124;
constexpr int UsageExitCode = 2;
// This is both the library to load and the mark by which the restarted process knows that it has
// been restarted.
const QByteArray UmockdevPreload = QByteArrayLiteral("libumockdev-preload.so.0");

void say(const QString &text)
{
    QTextStream(stderr) << "gauge-emulator: " << text << '\n';
}

// Cuts to whole milliseconds: 1.5 becomes 1500. The longest time the options allow, 86400 s, gives
// 86400000 and fits an int.
int milliseconds(double seconds)
{
    return int(seconds * 1000.0);
}

// What the command learns about the gauge it is given.
void exportSettings(const EmulatorOptions &options, const MockedGaugePort &port)
{
    const auto put
        = [](const char *name, const QString &value) { qputenv(name, value.toLocal8Bit()); };
    put("GAUGE_EMULATOR_PID", QString::number(QCoreApplication::applicationPid()));
    put("GAUGE_EMULATOR_PORT", port.devicePath());
    put("GAUGE_EMULATOR_UNIT",
        options.unit == GaugeFrame::Unit::Mil ? QStringLiteral("mil") : QStringLiteral("um"));
    put("GAUGE_EMULATOR_BASIS", options.basis);
    put("GAUGE_EMULATOR_MEAN", QString::number(options.mean));
    put("GAUGE_EMULATOR_SPREAD", QString::number(options.spread));
    put("GAUGE_EMULATOR_OVER_RANGE", QString::number(options.overRange));
    put("GAUGE_EMULATOR_DAMAGE", QString::number(options.damage));
    put("GAUGE_EMULATOR_STORED", QString::number(options.stored));
    put("GAUGE_EMULATOR_PROTOCOL", QString::number(options.protocol));
    // Without --dump-order the variable is set but empty, meaning the whole memory in order. The
    // list is passed on as given, with positions beyond the stored readings included.
    QStringList order;
    for (int position : options.dumpOrder)
        order.append(QString::number(position));
    put("GAUGE_EMULATOR_DUMP_ORDER", order.join(QLatin1Char(',')));
    // Negative means never, so the variable is set only for a real time; 0 is one and unplugs
    // right after the start.
    if (options.unplugAfter >= 0)
        put("GAUGE_EMULATOR_UNPLUG_AFTER", QString::number(options.unplugAfter));
    if (options.replugAfter >= 0)
        put("GAUGE_EMULATOR_REPLUG_AFTER", QString::number(options.replugAfter));
}

// The command runs in the test bed, and so does the emulator: it sends the test bed's udev
// events through libudev, which must see the test bed's /sys for that; the emulator's own files
// lie outside it. An AddressSanitizer build refuses to start when a preloaded library comes
// ahead of its runtime, as umockdev's must.
void preloadUmockdev(char *argv[])
{
    const QByteArray preload = qgetenv("LD_PRELOAD");
    // This ends the cycle of restarts: the first run does not find the library and goes on to
    // execv(), the second finds it and returns.
    if (preload.contains(UmockdevPreload))
        return;
    // umockdev goes first and libraries already listed follow after a space.
    qputenv("LD_PRELOAD", UmockdevPreload + (preload.isEmpty() ? QByteArray() : ' ' + preload));
    const QByteArray asanOptions = qgetenv("ASAN_OPTIONS");
    // Settings the user already has are kept: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    qputenv("ASAN_OPTIONS",
        (asanOptions.isEmpty() ? QByteArray() : asanOptions + ':') + "verify_asan_link_order=0");
    // LD_PRELOAD is read when a program is loaded, so the process has to replace itself. The path
    // leads to the running executable however it was called, and the process id stays the same.
    // execv() returns only when it fails.
    execv("/proc/self/exe", argv);
    say(QStringLiteral("cannot restart with %1: %2")
            .arg(QLatin1String(UmockdevPreload), QString::fromLocal8Bit(strerror(errno))));
    std::exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char *argv[])
{
    // This comes before QCoreApplication, which may take arguments out of argv; the restarted
    // process needs them as they were given.
    preloadUmockdev(argv);
    QCoreApplication app(argc, argv);
    EmulatorOptions options;
    QString error;
    if (!EmulatorOptions::parse(app.arguments(), &options, &error)) {
        say(error);
        say(QStringLiteral("see gauge-emulator --help"));
        return UsageExitCode;
    }

    // The watcher and the handlers below are set up before the command starts, so they are in
    // place even for a command that ends at once.
    UnixSignalWatcher signalWatcher({SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2});
    MockedGaugePort port(options.portName, options.baud);
    if (!port.plug(&error)) {
        say(error);
        return EXIT_FAILURE;
    }
    GaugeSimulator gauge(options, &port);
    CommandRunner command;

    // A signal and a timer can both ask for the same change, so a port already in the wanted state
    // is left alone. A failed replug is reported and the emulator keeps running.
    const auto plug = [&] {
        if (port.isPlugged())
            return;
        QString plugError;
        if (port.plug(&plugError))
            say(QStringLiteral("plugged in %1").arg(port.devicePath()));
        else
            say(plugError);
    };
    const auto unplug = [&] {
        if (!port.isPlugged())
            return;
        port.unplug();
        say(QStringLiteral("unplugged %1").arg(port.devicePath()));
    };

    bool timedOut = false;
    // timedOut is read when the command ends, not when this is connected. A command that answers
    // the timeout's SIGTERM with exit code 0 therefore still yields 124.
    QObject::connect(&command, &CommandRunner::finished, &app,
        [&](int exitCode) { app.exit(timedOut ? TimedOutExitCode : exitCode); });
    QObject::connect(&signalWatcher, &UnixSignalWatcher::received, &app, [&](int signalNumber) {
        switch (signalNumber) {
        case SIGCHLD:
            command.reap();
            break;
        case SIGUSR1:
            unplug();
            break;
        case SIGUSR2:
            plug();
            break;
        default:
            // SIGINT, SIGTERM and SIGHUP do not stop the emulator itself. It passes them on and
            // leaves its event loop when the command has ended, so a command that ignores them
            // keeps both running.
            command.forward(signalNumber);
            break;
        }
    });
    if (options.unplugAfter >= 0) {
        QTimer::singleShot(milliseconds(options.unplugAfter), &app, [&] {
            unplug();
            // The second timer starts only now, so its time counts from the unplug: 5 s and 3 s
            // plug the gauge in again 8 s after the start.
            if (options.replugAfter >= 0)
                QTimer::singleShot(milliseconds(options.replugAfter), &app, plug);
        });
    }
    if (options.timeout > 0) {
        QTimer::singleShot(milliseconds(options.timeout), &app, [&] {
            say(QStringLiteral("the command still runs after %1 s; stopping it")
                    .arg(options.timeout));
            // Set before terminate(), so the exit that follows is reported as a timeout.
            timedOut = true;
            command.terminate();
        });
    }

    // The child inherits the environment as it is at the fork, so the settings must be in place
    // before start().
    exportSettings(options, port);
    if (!command.start(options.command, &error)) {
        say(error);
        return EXIT_FAILURE;
    }
    // The seed is printed so that a run with a random one can be repeated through --seed.
    say(QStringLiteral("T3861 on %1, seed %2").arg(port.devicePath()).arg(options.seed));
    return app.exec();
}
