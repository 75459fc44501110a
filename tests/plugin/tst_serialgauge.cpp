// The serial gauge plugin against the gauge emulator. Runs inside gauge-emulator, which plays
// the gauge on a mocked USB serial port, tells its settings through GAUGE_EMULATOR_* and
// unplugs the gauge on SIGUSR1 and plugs it in again on SIGUSR2.
#include "device/dmmdata.h"
#include "device/gaugeinterfaces.h"
#include "plugins/serialgauge/portwatcher.h"

#include <QPluginLoader>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// Upper limit of a single wait. A wait ends as soon as its condition holds, so only a failing test
// takes this long; longer steps use multiples, such as 3 * 5000 ms for 40 live readings.
constexpr int WaitMs = 5000;
// Ties the two values of a reading together. One step of 0.01 mil is 0.254 um, so rounding can
// move them 0.127 um apart, within the 0.2 um problemWith() allows: 100 um is shown as 3.94 mil,
// which is 100.076 um.
constexpr double MicrometresPerMil = 25.4;

double environmentNumber(const char *name, double fallback)
{
    bool ok = false;
    const double value = qEnvironmentVariable(name).toDouble(&ok);
    return ok ? value : fallback;
}

// The gauge the emulator plays.
struct EmulatedGauge
{
    // Stays 0 outside the emulator. initTestCase() must refuse that before the first emulator()
    // call, because kill() with pid 0 signals the whole process group of the test.
    pid_t pid = 0;
    QString port;
    QString unit;
    QString basis;
    double mean = 0;
    double spread = 0;
    // From 0.2 up, liveReadings() insists on at least one over-range reading; below that it
    // accepts a run without one.
    double overRange = 0;
    // Above 0 it enables the two noise tests. downloadThroughNoise() expects at least half of
    // stored * damage skipped frames: 200 readings at 0.1 must give 10 or more.
    double damage = 0;
    int stored = 0;
    int protocol = 0;
    // The positions a whole dump sends; empty: all in order.
    QList<int> dumpOrder;
    // Seconds, like replugAfter. Negative means not set, which leaves 0 usable as a time.
    double unplugAfter = -1;
    double replugAfter = -1;

    static EmulatedGauge fromEnvironment()
    {
        EmulatedGauge gauge;
        gauge.pid = pid_t(qEnvironmentVariableIntValue("GAUGE_EMULATOR_PID"));
        gauge.port = qEnvironmentVariable("GAUGE_EMULATOR_PORT");
        gauge.unit = qEnvironmentVariable("GAUGE_EMULATOR_UNIT");
        gauge.basis = qEnvironmentVariable("GAUGE_EMULATOR_BASIS");
        gauge.mean = environmentNumber("GAUGE_EMULATOR_MEAN", 0);
        gauge.spread = environmentNumber("GAUGE_EMULATOR_SPREAD", 0);
        gauge.overRange = environmentNumber("GAUGE_EMULATOR_OVER_RANGE", 0);
        gauge.damage = environmentNumber("GAUGE_EMULATOR_DAMAGE", 0);
        gauge.stored = qEnvironmentVariableIntValue("GAUGE_EMULATOR_STORED");
        gauge.protocol = qEnvironmentVariableIntValue("GAUGE_EMULATOR_PROTOCOL");
        // Skipping empty parts keeps the list empty when the variable is unset; otherwise the
        // empty text would yield one part, read as position 0.
        const QString order = qEnvironmentVariable("GAUGE_EMULATOR_DUMP_ORDER");
        for (const QString &position : order.split(QLatin1Char(','), Qt::SkipEmptyParts))
            gauge.dumpOrder.append(position.toInt());
        gauge.unplugAfter = environmentNumber("GAUGE_EMULATOR_UNPLUG_AFTER", -1);
        gauge.replugAfter = environmentNumber("GAUGE_EMULATOR_REPLUG_AFTER", -1);
        return gauge;
    }

    QString unitText() const
    {
        // The sign is the Greek letter mu, U+03BC. The micro sign U+00B5 looks the same but would
        // fail the comparison in problemWith().
        return unit == QLatin1String("mil") ? QStringLiteral("mil") : QStringLiteral("\u03bcm");
    }
};

// What is wrong with a reading from this gauge; empty when nothing is.
QString problemWith(const DmmData &reading, const EmulatedGauge &gauge)
{
    if (reading.unit() != gauge.unitText())
        return QStringLiteral("unit %1").arg(reading.unit());
    if (reading.basis() != gauge.basis)
        return QStringLiteral("basis %1").arg(reading.basis());
    if (!reading.time().isValid())
        return QStringLiteral("no time");
    // An over-range reading has no measurement to compare, so it is settled here, before the
    // numeric checks. Both texts are padded to six characters and both values must be exactly 0.
    if (reading.overRange() != 0) {
        const QString text
            = reading.overRange() > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL");
        if (reading.textUm() != text || reading.textMil() != text || reading.valueUm() != 0.0
            || reading.valueMil() != 0.0)
            return QStringLiteral("over range as %1 / %2").arg(reading.textUm(), reading.textMil());
        return QString();
    }
    const QString shown = QStringLiteral("%1 um / %2 mil shown as %3 / %4")
                              .arg(reading.valueUm())
                              .arg(reading.valueMil())
                              .arg(reading.textUm(), reading.textMil());
    // The texts must be the values rounded to the shown digits, without padding and with a decimal
    // point: 254 um and 10 mil read "254" and "10.00".
    if (reading.textUm() != QString::number(reading.valueUm(), 'f', 0)
        || reading.textMil() != QString::number(reading.valueMil(), 'f', 2))
        return shown;
    // Both units within the gauge's resolution of 1 um or 0.01 mil.
    if (std::abs(reading.valueMil() * MicrometresPerMil - reading.valueUm()) > 0.2)
        return shown;
    // A gauge without spread measures its mean every time.
    if (gauge.spread == 0 && std::abs(reading.valueUm() - gauge.mean) > 0.5)
        return shown;
    // Both ends of the range, 0 and 1250 um, are accepted.
    if (reading.valueUm() < 0 || reading.valueUm() > 1250)
        return shown;
    return QString();
}

} // namespace

// Takes the plugin's signals the way the main window does: connected by their string
// signatures, owning every reading from the moment it arrives.
class GaugeListener : public QObject
{
    Q_OBJECT
public:
    // String signatures are matched at run time, so a signal the plugin lacks shows up as a false
    // result here and not as a build error. The chain stops at the first connection that fails.
    bool connectTo(QObject *gauge, QObject *device)
    {
        return connect(gauge, SIGNAL(opened()), this, SLOT(onOpened()))
            && connect(gauge, SIGNAL(closed()), this, SLOT(onClosed()))
            && connect(gauge, SIGNAL(message(QString)), this, SLOT(onMessage(QString)))
            && connect(
                gauge, SIGNAL(display(const DmmData *)), this, SLOT(onDisplay(const DmmData *)))
            && connect(gauge, SIGNAL(displayStore(const DmmData *)), this,
                SLOT(onDisplayStore(const DmmData *)))
            && connect(gauge, SIGNAL(storeNum(int, int)), this, SLOT(onStoreNum(int, int)))
            && connect(device, SIGNAL(usbRefreshed()), this, SLOT(onUsbRefreshed()))
            && connect(gauge, SIGNAL(framesSkipped(int)), this, SLOT(onFramesSkipped(int)));
    }

    // Each reading arrives as a raw pointer and is freed with the listener, so a test must not
    // keep pointers to readings past cleanup().
    std::vector<std::unique_ptr<const DmmData>> live;
    std::vector<std::unique_ptr<const DmmData>> stored;
    // Pairs of (total, num), in the order storeNum() delivered them.
    QVector<QPair<int, int>> progress;
    QStringList messages;
    int opened = 0;
    int closed = 0;
    int refreshed = 0;
    // The latest count reported, not a sum: onFramesSkipped() overwrites it, so the signal is
    // taken to carry a running total.
    int skipped = 0;
    // Number of stored readings at the moment closed() arrived, -1 before that. A later growth of
    // stored reveals readings delivered after the close.
    int storedWhenClosed = -1;
    bool processEventsOnProgress = false;

public slots:
    void onOpened() { ++opened; }
    void onClosed()
    {
        ++closed;
        storedWhenClosed = int(stored.size());
    }
    void onMessage(const QString &message) { messages.append(message); }
    void onDisplay(const DmmData *data) { live.emplace_back(data); }
    void onDisplayStore(const DmmData *data) { stored.emplace_back(data); }
    void onStoreNum(int total, int num)
    {
        // Recorded before any events run below: a nested storeNum() would otherwise enter the list
        // ahead of this one and upset the order the tests compare.
        progress.append({total, num});
        // As a busy download dialog does: plugin signals arrive re-entrantly.
        if (processEventsOnProgress) {
            QElapsedTimer busy;
            busy.start();
            // Events are processed at least once, then again until 2 ms have passed.
            do
                QCoreApplication::processEvents();
            while (busy.elapsed() < 2);
        }
    }
    void onUsbRefreshed() { ++refreshed; }
    void onFramesSkipped(int count) { skipped = count; }
};

// One plugin instance serves all tests, while each test gets a fresh listener. The plugin's port
// list and the emulator's plug state therefore carry over between tests, and cleanup() has to
// restore them.
class TestSerialGauge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offersTheFourInterfaces();
    void findPortFollowsPlugging();
    void liveReadings();
    void closeIsHarmless();
    void download();
    void unplugDuringDownload();
    void timedUnplugAndReplug();
    void damagedFramesAreSkipped();
    void downloadThroughNoise();
    void gapsInTheDump();

private:
    // Asks the plugin, not the system, so the answer changes only once the plugin has noticed a
    // plug or unplug. The helpers stay out of the slots section because Qt Test runs private slots
    // as tests.
    bool isPlugged() { return !m_vir->findPort(GaugeVendorId, GaugeProductId).isNull(); }
    // Keeps the event loop running while it waits, which lets the plugin's signals reach the
    // listener. Returns false on timeout.
    bool waitFor(const std::function<bool()> &condition, int ms = WaitMs)
    {
        return QTest::qWaitFor(condition, ms);
    }
    // The emulator acts on the signal in its own time, so callers follow this with a wait for the
    // effect.
    void emulator(int signalNumber) { ::kill(m_gauge.pid, signalNumber); }
    // Opens the connection and waits for the gauge's answer.
    bool connectGauge()
    {
        // The count is taken before open(), so the answer is recognised whether opened() comes
        // during that call or later, and also on a second connection within one test.
        const int opened = m_listener->opened;
        return m_dmm->open(m_device) && waitFor([&] { return m_listener->opened == opened + 1; });
    }
    void checkReadings(const std::vector<std::unique_ptr<const DmmData>> &readings);
    // The stored readings are those of these positions, in this order: the gauge's memory
    // holds one reading every ten seconds.
    void checkPositions(const QList<int> &positions);
    // True for both outcomes, so a download that gives up reaches the checks without using up the
    // whole wait. With 100 readings, progress (100, 0) is still running and (100, 100) is
    // finished.
    bool downloadEnded()
    {
        return (!m_listener->progress.isEmpty()
                   && m_listener->progress.last().second == m_listener->progress.last().first)
            || !m_listener->messages.filter(QStringLiteral("Download incomplete")).isEmpty();
    }

    EmulatedGauge m_gauge;
    // The pointers below are views of this one object, obtained by qobject_cast; none of them is
    // deleted here.
    QObject *m_plugin = nullptr;
    IDmm *m_dmm = nullptr;
    IMyDmm *m_myDmm = nullptr;
    SerialDeviceInf *m_device = nullptr;
    SerialRS232VirInf *m_vir = nullptr;
    std::unique_ptr<GaugeListener> m_listener;
};

void TestSerialGauge::initTestCase()
{
    m_gauge = EmulatedGauge::fromEnvironment();
    if (m_gauge.pid <= 0)
        QFAIL(
            "run this test inside the gauge emulator: gauge-emulator [options] -- tst_serialgauge");
    // Started with the gauge unplugged, no tty is on USB: the plugin makes no first scan, and
    // finds the gauge when it is plugged in.
    const bool startUnplugged = qEnvironmentVariableIsSet("SERIALGAUGE_START_UNPLUGGED");
    const QString ttys = QStringLiteral("/sys/class/tty");
    if (startUnplugged) {
        emulator(SIGUSR1);
        // The port must be gone before the plugin loads, or the plugin would start as if the gauge
        // were plugged in.
        QVERIFY(waitFor([&] { return !PortWatcher::mayHaveIdentifiedPorts(ttys); }));
    } else {
        QVERIFY(PortWatcher::mayHaveIdentifiedPorts(ttys));
    }
    // The loader may go out of scope at the end of this function: its destructor neither unloads
    // the library nor deletes the instance, so m_plugin stays valid.
    QPluginLoader loader(QStringLiteral(SERIALGAUGE_PLUGIN));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_dmm = qobject_cast<IDmm *>(m_plugin);
    m_myDmm = qobject_cast<IMyDmm *>(m_plugin);
    m_device = qobject_cast<SerialDeviceInf *>(m_plugin);
    m_vir = qobject_cast<SerialRS232VirInf *>(m_plugin);
    QVERIFY(m_device && m_vir);
    // The first list of ports comes from a scan beside the start, or the plug, told once it is
    // there.
    QSignalSpy refreshed(m_device->object(), SIGNAL(usbRefreshed()));
    if (startUnplugged) {
        QVERIFY(!isPlugged());
        emulator(SIGUSR2);
    }
    QVERIFY(waitFor([&] { return isPlugged(); }));
    // The first list must be announced exactly once, and already be announced when findPort()
    // first finds the gauge.
    QCOMPARE(refreshed.size(), 1);
}

void TestSerialGauge::init()
{
    m_listener = std::make_unique<GaugeListener>();
    QVERIFY(m_listener->connectTo(m_dmm->object(), m_device->object()));
}

void TestSerialGauge::cleanup()
{
    // Closing comes first and the listener goes last. Signals caused by the close or by plugging
    // in again then count for the finished test; the next one could otherwise start with a refresh
    // it did not cause.
    m_dmm->close();
    // Every test starts with the gauge plugged in.
    if (!isPlugged()) {
        emulator(SIGUSR2);
        QVERIFY(waitFor([&] { return isPlugged(); }));
    }
    m_listener.reset();
}

void TestSerialGauge::offersTheFourInterfaces()
{
    QVERIFY(m_dmm);
    QVERIFY(m_myDmm);
    QVERIFY(m_device);
    QVERIFY(m_vir);
    // Both interfaces must name the same object, the plugin itself, since connectTo() takes its
    // signals from what object() returns.
    QCOMPARE(m_dmm->object(), m_plugin);
    QCOMPARE(m_device->object(), m_plugin);
    QVERIFY(!m_dmm->isOpen());
}

void TestSerialGauge::findPortFollowsPlugging()
{
    const QSerialPortInfo port = m_vir->findPort(GaugeVendorId, GaugeProductId);
    QVERIFY(!port.isNull());
    QCOMPARE(port.systemLocation(), m_gauge.port);
    QCOMPARE(int(port.vendorIdentifier()), GaugeVendorId);
    QCOMPARE(int(port.productIdentifier()), GaugeProductId);
    // A matching vendor is not enough: the product number must match too.
    QVERIFY(m_vir->findPort(GaugeVendorId, GaugeProductId + 1).isNull());

    emulator(SIGUSR1);
    QVERIFY(waitFor([&] { return m_listener->refreshed == 1; }));
    QVERIFY(!isPlugged());
    // With no port to open, open() has to report failure through its result.
    QVERIFY(!m_dmm->open(m_device));
    QVERIFY(!m_dmm->isOpen());
    // Nothing changes, nothing is said.
    QTest::qWait(1500);
    QCOMPARE(m_listener->refreshed, 1);

    emulator(SIGUSR2);
    QVERIFY(waitFor([&] { return m_listener->refreshed == 2; }));
    QVERIFY(isPlugged());
    QVERIFY(connectGauge());
}

void TestSerialGauge::checkReadings(const std::vector<std::unique_ptr<const DmmData>> &readings)
{
    for (size_t i = 0; i < readings.size(); ++i) {
        const QString problem = problemWith(*readings[i], m_gauge);
        QVERIFY2(
            problem.isEmpty(), qPrintable(QStringLiteral("reading %1: %2").arg(i).arg(problem)));
        // Equal times are allowed, as live readings can follow each other closely; download() asks
        // for strictly rising times.
        if (i > 0)
            QVERIFY(readings[i - 1]->time() <= readings[i]->time());
    }
}

void TestSerialGauge::liveReadings()
{
    QVERIFY(connectGauge());
    QVERIFY(m_dmm->isOpen());
    QVERIFY(waitFor([&] { return m_listener->live.size() >= 40; }, 3 * WaitMs));
    // Closed before the checks, so the list they walk through is final.
    m_dmm->close();

    checkReadings(m_listener->live);
    const auto outOfRange = std::count_if(m_listener->live.begin(), m_listener->live.end(),
        [](const std::unique_ptr<const DmmData> &reading) { return reading->overRange() != 0; });
    // At least one reading must carry a number, or the numeric checks in problemWith() would not
    // have run at all.
    QVERIFY(outOfRange < qint64(m_listener->live.size()));
    if (m_gauge.overRange >= 0.2)
        QVERIFY(outOfRange > 0);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(std::abs(m_listener->live.back()->time().secsTo(now)) < 60);
}

void TestSerialGauge::closeIsHarmless()
{
    m_dmm->close();
    QCOMPARE(m_listener->closed, 0);

    QVERIFY(connectGauge());
    m_dmm->close();
    // Compared without a wait: closed() has to be emitted before close() returns.
    QCOMPARE(m_listener->closed, 1);
    QVERIFY(!m_dmm->isOpen());
    m_dmm->close();
    QCOMPARE(m_listener->closed, 1);

    // The port is free again.
    QVERIFY(connectGauge());
    m_dmm->close();
    QCOMPARE(m_listener->closed, 2);
}

void TestSerialGauge::download()
{
    const int total = m_gauge.stored;
    QVERIFY(total > 0);
    // Makes the listener run the event loop inside storeNum(), so the plugin must cope with being
    // re-entered in the middle of a download.
    m_listener->processEventsOnProgress = true;
    QVERIFY(connectGauge());
    m_myDmm->startDownload();
    QVERIFY(waitFor(
        [&] {
            return !m_listener->progress.isEmpty() && m_listener->progress.last().second == total;
        },
        4 * WaitMs));

    QCOMPARE(int(m_listener->stored.size()), total);
    // One entry announces the total before the first reading, then one follows per reading: three
    // readings give (3, 0), (3, 1), (3, 2), (3, 3).
    QCOMPARE(m_listener->progress.size(), total + 1);
    for (int i = 0; i <= total; ++i)
        QCOMPARE(m_listener->progress.at(i), qMakePair(total, i));
    checkReadings(m_listener->stored);
    // In the gauge's order, none twice.
    for (int i = 1; i < total; ++i)
        QVERIFY(m_listener->stored[size_t(i - 1)]->time() < m_listener->stored[size_t(i)]->time());
    QVERIFY(m_dmm->isOpen());
    QVERIFY(m_listener->messages.filter(QStringLiteral("incomplete")).isEmpty());
}

void TestSerialGauge::unplugDuringDownload()
{
    const int total = m_gauge.stored;
    // Leaves enough unsent after the first 20 readings for the unplug to hit a running download.
    QVERIFY(total >= 100);
    QVERIFY(connectGauge());
    m_myDmm->startDownload();
    QVERIFY(waitFor([&] { return m_listener->stored.size() >= 20; }));
    emulator(SIGUSR1);
    QVERIFY(waitFor([&] { return m_listener->closed == 1; }));
    QVERIFY(!m_dmm->isOpen());
    // Nothing arrives after closed().
    QTest::qWait(500);
    const int delivered = int(m_listener->stored.size());
    // Equal only if stored has not grown since closed() arrived, including the 500 ms just waited.
    QCOMPARE(m_listener->storedWhenClosed, delivered);
    QVERIFY(delivered < total);
    // What was delivered stays delivered and counted.
    QCOMPARE(m_listener->progress.size(), delivered + 1);
    QCOMPARE(m_listener->progress.last(), qMakePair(total, delivered));
    checkReadings(m_listener->stored);

    const int messages = m_listener->messages.size();
    // Without a connection the request must be answered at once by one message, and by no
    // readings.
    m_myDmm->startDownload();
    QCOMPARE(m_listener->messages.size(), messages + 1);
    QCOMPARE(int(m_listener->stored.size()), delivered);
}

void TestSerialGauge::timedUnplugAndReplug()
{
    if (m_gauge.unplugAfter < 0 || m_gauge.replugAfter < 0)
        QSKIP("the emulator was started without --unplug-after and --replug-after");
    QVERIFY(isPlugged());
    QVERIFY(connectGauge());
    // The setting is in seconds and the wait in milliseconds: 3 gives 3000 + 5000.
    QVERIFY(waitFor(
        [&] { return m_listener->refreshed == 1; }, int(m_gauge.unplugAfter * 1000) + WaitMs));
    QVERIFY(!isPlugged());
    // Not waited for: the connection must already be reported closed when the refreshed port list
    // is seen.
    QCOMPARE(m_listener->closed, 1);
    QVERIFY(waitFor(
        [&] { return m_listener->refreshed == 2; }, int(m_gauge.replugAfter * 1000) + WaitMs));
    QVERIFY(isPlugged());
    QVERIFY(connectGauge());
}

void TestSerialGauge::damagedFramesAreSkipped()
{
    if (m_gauge.damage <= 0)
        QSKIP("the emulator was started without --damage");
    // Started before connecting, so the time covers every report the limit below is applied to.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectGauge());
    QVERIFY(waitFor([&] { return m_listener->live.size() >= 40; }, 3 * WaitMs));
    checkReadings(m_listener->live);

    // Frames beyond the single reports are summed up in one line of this form. The filter below
    // does not match it, so summaries are not counted as reports.
    const QRegularExpression summary(
        QStringLiteral("^Skipped \\d+ more frames from the gauge\\.$"));
    QVERIFY(waitFor([&] { return m_listener->messages.indexOf(summary) >= 0; }));
    const int reports
        = m_listener->messages.filter(QStringLiteral("Skipped a frame from the gauge")).size();
    QVERIFY(reports > 0);
    // Ten single reports are allowed per started second: after 4200 ms the integer division gives
    // 4, plus 1, so at most 50.
    QVERIFY(reports <= 10 * (clock.elapsed() / 1000 + 1));
}

void TestSerialGauge::checkPositions(const QList<int> &positions)
{
    const auto &stored = m_listener->stored;
    // A wrong count returns here, before the loop could index past the end of stored.
    QCOMPARE(int(stored.size()), positions.size());
    checkReadings(stored);
    for (int i = 1; i < positions.size(); ++i) {
        // Positions 4 and 7 must lie 30 seconds apart, which shows that a gap is in the right
        // place and not merely that the count fits.
        QCOMPARE(stored[size_t(i - 1)]->time().secsTo(stored[size_t(i)]->time()),
            qint64(10) * (positions.at(i) - positions.at(i - 1)));
    }
}

// Damaged records are asked for again until every one is in, in the gauge's order.
void TestSerialGauge::downloadThroughNoise()
{
    if (m_gauge.damage <= 0)
        QSKIP("the emulator was started without --damage");
    const int total = m_gauge.stored;
    QVERIFY(connectGauge());
    m_myDmm->startDownload();
    QVERIFY(waitFor([&] { return downloadEnded(); }, 6 * WaitMs));

    QList<int> all;
    for (int position = 1; position <= total; ++position)
        all.append(position);
    checkPositions(all);
    // Asking again must not show in the progress: it still rises by one per reading, without steps
    // back or repeats.
    QCOMPARE(m_listener->progress.size(), total + 1);
    for (int i = 0; i <= total; ++i)
        QCOMPARE(m_listener->progress.at(i), qMakePair(total, i));
    QCOMPARE(m_listener->messages.filter(QStringLiteral("lost")), QStringList());
    QCOMPARE(m_listener->messages.filter(QStringLiteral("incomplete")), QStringList());
    // The damaged frames were skipped and counted.
    QVERIFY(m_listener->skipped >= total * m_gauge.damage / 2);
}

// A gauge whose dump loses a record and repeats another: a gauge of version 2 sends the lost
// one again when asked; from one of version 1 the rest arrives in order, none twice, and the
// loss is reported once.
void TestSerialGauge::gapsInTheDump()
{
    if (m_gauge.dumpOrder.isEmpty())
        QSKIP("the emulator was started without --dump-order");
    const int total = m_gauge.stored;
    QList<int> sent;
    QList<int> lost;
    // Sorts each position into one list, both ascending, and a repeated one counts once: a dump
    // order of 1,2,2,4 with 4 stored gives sent 1, 2, 4 and lost 3.
    for (int position = 1; position <= total; ++position)
        (m_gauge.dumpOrder.contains(position) ? sent : lost).append(position);
    QVERIFY(!lost.isEmpty());

    QVERIFY(connectGauge());
    m_myDmm->startDownload();
    QVERIFY(waitFor([&] { return downloadEnded(); }, 6 * WaitMs));

    if (m_gauge.protocol >= 2) {
        // The recovered readings have to appear in their places, not at the end, hence the sorted
        // union.
        QList<int> all = sent + lost;
        std::sort(all.begin(), all.end());
        checkPositions(all);
        QCOMPARE(m_listener->messages.filter(QStringLiteral("lost")), QStringList());
        QCOMPARE(m_listener->messages.filter(QStringLiteral("incomplete")), QStringList());
        QCOMPARE(m_listener->progress.last(), qMakePair(total, total));
        return;
    }
    // Nothing more comes once the download has given up.
    QTest::qWait(1500);
    checkPositions(sent);
    QStringList losses;
    for (int position : qAsConst(lost))
        losses.append(QStringLiteral("Stored reading %1 was lost on the way.").arg(position));
    // One message per lost position, in ascending order; a repeated report would make the lists
    // differ.
    QCOMPARE(m_listener->messages.filter(QStringLiteral("lost")), losses);
    QCOMPARE(m_listener->messages.filter(QStringLiteral("incomplete")),
        QStringList {QStringLiteral("Download incomplete: %1 of %2 readings received.")
                         .arg(sent.size())
                         .arg(total)});
    // The second number counts readings received and is not a position: with reading 3 of 4 lost,
    // the last progress is (4, 3).
    QCOMPARE(m_listener->progress.last(), qMakePair(total, sent.size()));
    QVERIFY(m_dmm->isOpen());
}

// Gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(TestSerialGauge)
#include "tst_serialgauge.moc"
