// The status bar: the connection, the measurement, the plugin's last message and the count of
// skipped frames, event by event, and the window's labels that show them.
#include "device/gaugestatus.h"
#include "tests/device/gaugewindow.h"

#include <QTest>

namespace {
// The expected texts in texts_data() spell this path out, so a change here has to be made there as
// well.
const QString Port = QStringLiteral("/dev/ttyACM0");

// Steps: "port" (the gauge's port listed), "no port", "opened", "closed", "start <item>",
// "stop", "message <text>", "skipped <n>".
void play(GaugeStatus *status, const QStringList &steps)
{
    // A step that matches no branch ends the program through qFatal(), so a misspelled step in a
    // row cannot pass unnoticed as a step without effect.
    for (const QString &step : steps) {
        // Takes everything after the first space, further spaces included: "message Connected to
        // T3861" gives "Connected to T3861". A step without a space gives an empty string, which
        // the branches without an argument ignore.
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (step == QLatin1String("port"))
            status->portChecked(Port);
        else if (step == QLatin1String("no port"))
            status->portChecked(QString());
        else if (step == QLatin1String("opened"))
            status->opened();
        else if (step == QLatin1String("closed"))
            status->closed();
        else if (step.startsWith(QLatin1String("start ")))
            status->measuringStarted(argument);
        else if (step == QLatin1String("stop"))
            status->measuringStopped();
        else if (step.startsWith(QLatin1String("message ")))
            status->pluginMessage(argument);
        else if (step.startsWith(QLatin1String("skipped ")))
            status->framesSkipped(argument.toInt());
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}
} // namespace

class TestGaugeStatus : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void windowShowsTheStatus();
};

void TestGaugeStatus::texts_data()
{
    // The steps feed play(); the other four columns are the expected texts, which QTEST in texts()
    // looks up by name. An empty text means that part of the status bar shows nothing.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("measurement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("skipped");

    // clang-format off
    QTest::newRow("start-up without a gauge") << QStringList {"no port"}
        << "Gauge not found" << "" << "" << "";
    QTest::newRow("gauge plugged in") << QStringList {"no port", "port"}
        << "Gauge found on /dev/ttyACM0: Connect" << "" << "" << "";
    QTest::newRow("connected") << QStringList {"port", "opened", "message Connected to T3861"}
        << "Connected" << "" << "Connected to T3861" << "";
    QTest::newRow("measuring") << QStringList {"port", "opened", "start Measure2"}
        << "Connected" << "Measuring into Measure2" << "" << "";
    QTest::newRow("stopped") << QStringList {"port", "opened", "start Measure2", "stop"}
        << "Connected" << "Stopped" << "" << "";
    // The measurement stays empty because none was started. In the next row one was running when
    // the connection closed, and "Stopped" remains on show.
    QTest::newRow("disconnected") << QStringList {"port", "opened", "closed", "port"}
        << "Gauge found on /dev/ttyACM0: Connect" << "" << "" << "";
    QTest::newRow("unplugged while measuring")
        << QStringList {"port", "opened", "start Measure1", "closed", "no port"}
        << "Gauge unplugged" << "Stopped" << "" << "";
    QTest::newRow("plugged in again") << QStringList {"port", "opened", "closed", "no port", "port"}
        << "Gauge found on /dev/ttyACM0: Connect" << "" << "" << "";
    QTest::newRow("connected again") << QStringList {"port", "opened", "closed", "no port", "port", "opened"}
        << "Connected" << "" << "" << "";
    // An open connection outranks the port check: the text stays "Connected" until "closed"
    // arrives, even though the port is no longer listed.
    QTest::newRow("the port goes before the connection closes")
        << QStringList {"port", "opened", "no port"} << "Connected" << "" << "" << "";
    // The plugin reports a running total, so a new number replaces the old one: 1 and then 7 shows
    // 7, not 8.
    QTest::newRow("skipped frames") << QStringList {"port", "opened", "skipped 1", "skipped 7"}
        << "Connected" << "" << "" << "Damaged frames skipped: 7";
    QTest::newRow("the count starts anew with a connection")
        << QStringList {"port", "opened", "skipped 7", "closed", "opened"} << "Connected" << "" << "" << "";
    // No port check happens in this row, so it also fixes the initial connection text: a fresh
    // status says "Gauge not found".
    QTest::newRow("the last message counts")
        << QStringList {"message first", "message Gauge: battery low"}
        << "Gauge not found" << "" << "Gauge: battery low" << "";
    // clang-format on
}

void TestGaugeStatus::texts()
{
    QFETCH(QStringList, steps);
    // The status object is tested without a window here; windowShowsTheStatus() covers the way
    // from the signals to the labels.
    GaugeStatus status;
    play(&status, steps);
    QTEST(status.connection(), "connection");
    QTEST(status.measurement(), "measurement");
    QTEST(status.message(), "message");
    QTEST(status.skipped(), "skipped");
}

void TestGaugeStatus::windowShowsTheStatus()
{
    GaugeWindow w;
    // Reads the label anew on each call, so every comparison sees the text as it is after the step
    // before it.
    const auto label = [&](const char *name) { return w.text(name); };
    QCOMPARE(label("statusConnection"), QStringLiteral("Gauge not found"));
    QCOMPARE(label("statusMeasurement"), QString());

    w.apply(QStringLiteral("opened"));
    w.gauge->emitMessage(QStringLiteral("Connected to T3861"));
    QCOMPARE(label("statusConnection"), QStringLiteral("Connected"));
    QCOMPARE(label("statusMessage"), QStringLiteral("Connected to T3861"));

    // The window starts with Measure1, so the new item is Measure2 and the text below proves that
    // the active item is the one named.
    w.apply(QStringLiteral("new item"));
    w.apply(QStringLiteral("start"));
    QCOMPARE(label("statusMeasurement"), QStringLiteral("Measuring into Measure2"));
    w.gauge->emitFramesSkipped(3);
    QCOMPARE(label("statusSkipped"), QStringLiteral("Damaged frames skipped: 3"));
    w.apply(QStringLiteral("stop"));
    QCOMPARE(label("statusMeasurement"), QStringLiteral("Stopped"));

    // Activating another item ends the measurement too.
    w.apply(QStringLiteral("start"));
    // The second start above matters: without it "Stopped" would still be left over from the stop
    // before, and this check would prove nothing.
    w.apply(QStringLiteral("activate store"));
    QCOMPARE(label("statusMeasurement"), QStringLiteral("Stopped"));

    w.apply(QStringLiteral("closed"));
    // The refresh makes the window check the port again after the close. No port was listed in
    // this window before, so the text is "Gauge not found", whereas the row "unplugged while
    // measuring" had one listed and expects "Gauge unplugged".
    w.apply(QStringLiteral("usbRefreshed"));
    QCOMPARE(label("statusConnection"), QStringLiteral("Gauge not found"));
    // The specified message log stays hidden; the status bar has the plugin's words.
    QVERIFY(WindowTest::find<QWidget>(w.window, "listWidget")->isHidden());
}

QTEST_MAIN(TestGaugeStatus)
#include "tst_gaugestatus.moc"
