// Connect, Disconnect, Start and Stop: their enabled states event by event, the port-presence
// rule, opening and closing through the plugin, and the Test generator.
#include "tests/device/gaugewindow.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <cmath>

namespace {
// Any port the system lists: the test plugin hands it out as the gauge's port. Under the mocked
// USB port of gaugeport.umockdev there always is one.
QSerialPortInfo listedPort()
{
    // value(0) on an empty list gives a default-constructed QSerialPortInfo, which isNull()
    // reports as null. A machine without serial ports therefore yields a null port here, not a
    // failure, and a caller that needs a real one has to check.
    return QSerialPortInfo::availablePorts().value(0);
}

// Whether a reading emitted now is kept by the active item rather than deleted.
bool takesReading(const GaugeWindow &w)
{
    // QPointer turns null by itself when the object it watches is destroyed, so the result shows
    // whether the reading outlived the signal. The check comes right after emitDisplay(), so the
    // reading must be deleted at once to count as refused; one merely scheduled for deletion would
    // still look kept.
    QPointer<DmmData> reading = newReading(10, Micrometre);
    w.gauge->emitDisplay(reading);
    return !reading.isNull();
}

// An event filter sees the events sent to the object it is installed on, not those of its
// children. The count therefore covers timers started on the window itself with startTimer(),
// whatever their ids, and leaves out QTimer children, which receive their own timer events.
class TimerCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        // Returning false passes the event on to the window. With true the tick would be counted
        // but swallowed, and no value would reach the histogram.
        return false;
    }
};
} // namespace

class TestGaugeConnection : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row. Renaming one without the other leaves the test without its rows.
    void actionStates_data();
    void actionStates();
    void connectFollowsPortPresence_data();
    void connectFollowsPortPresence();
    void connectFailing();
    void connectSucceeding();
    void disconnect();
    void testGeneratorFeedsOnlyTheHistogram();
};

void TestGaugeConnection::actionStates_data()
{
    QTest::addColumn<QStringList>("events");
    // QTEST in actionStates() finds the expected value by this column name, so the strings there
    // and here have to match. The types must match too, which is why these are bool like
    // isEnabled().
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("measuring");

    const QStringList open {QStringLiteral("opened")};
    // operator+ builds a new list, so rows can extend "running" without changing it for the rows
    // that follow. It expands to "opened", "start".
    const QStringList running = open + QStringList {QStringLiteral("start")};
    // clang-format off
    QTest::newRow("start-up") << QStringList() << false << false << false << false << false;
    QTest::newRow("opened") << open << false << true << true << false << false;
    // Compared with "opened", just Start differs: the connection is up, but the active item takes
    // no live readings. Disconnect does not depend on the item.
    QTest::newRow("opened with the store item active")
        << QStringList {"activate store", "opened"} << false << true << false << false << false;
    QTest::newRow("closed") << QStringList {"opened", "closed"} << true << false << false << false << false;
    QTest::newRow("opened again after closed")
        << QStringList {"opened", "closed", "opened"} << false << true << true << false << false;
    QTest::newRow("start") << running << false << true << false << true << true;
    QTest::newRow("start with the store item active")
        << QStringList {"activate store", "opened", "start"} << false << true << false << false << false;
    QTest::newRow("stop") << running + QStringList {"stop"} << false << true << true << false << false;
    // After a plain "stop" Start is offered again; here it stays off although Disconnect remains
    // enabled. A lost gauge thus blocks a new measurement without counting as a closed connection.
    QTest::newRow("stop after the gauge stopped answering")
        << running + QStringList {"gauge lost", "stop"} << false << true << false << false << false;
    QTest::newRow("closed while measuring")
        << running + QStringList {"closed"} << true << false << false << false << false;
    QTest::newRow("usbRefreshed while measuring")
        << running + QStringList {"usbRefreshed"} << false << true << false << true << true;
    // Selecting a node is not activating it: the measurement goes on here and ends in the
    // "activating the store item" row below.
    QTest::newRow("selecting another node while measuring")
        << running + QStringList {"select store"} << false << true << false << true << true;
    QTest::newRow("activating the active item again while measuring")
        << running + QStringList {"activate measure"} << false << true << false << true << true;
    QTest::newRow("activating the store item while measuring")
        << running + QStringList {"activate store"} << false << true << false << false << false;
    // The new item becomes the active one. The running measurement ends rather than moving over to
    // it, and Start is enabled because the new item can take readings.
    QTest::newRow("new item while measuring")
        << running + QStringList {"new item"} << false << true << true << false << false;
    QTest::newRow("a measure item activated after the store item")
        << QStringList {"activate store", "opened", "activate measure"} << false << true << true << false << false;
    // Start needs an active item that takes live readings.
    QTest::newRow("opened with an imported item active")
        << QStringList {"import item", "opened"} << false << true << false << false << false;
    QTest::newRow("import while connected")
        << QStringList {"opened", "import item"} << false << true << false << false << false;
    QTest::newRow("import while measuring")
        << running + QStringList {"import item"} << false << true << false << false << false;
    QTest::newRow("the active item deleted while connected")
        << QStringList {"opened", "delete active item"} << false << true << false << false << false;
    QTest::newRow("the active item deleted while measuring")
        << running + QStringList {"delete active item"} << false << true << false << false << false;
    // Measure1 is not the active item at this point, the new item is. Deleting it still leaves
    // nothing active, so Start goes off until an item is activated or created, as the row "a new
    // item after a delete" shows.
    QTest::newRow("another item deleted leaves no active item")
        << QStringList {"opened", "new item", "delete Measure1"} << false << true << false << false << false;
    QTest::newRow("another item deleted while measuring")
        << QStringList {"opened", "new item", "start", "delete Measure1"} << false << true << false << false << false;
    QTest::newRow("a new item after a delete")
        << QStringList {"opened", "new item", "delete Measure1", "new item"} << false << true << true << false << false;
    QTest::newRow("a measure item activated after an import")
        << QStringList {"opened", "import item", "activate measure"} << false << true << true << false << false;
    // The reverse order of the rows above: the item goes before the connection opens, so "opened"
    // must look at the active item and not enable Start unconditionally.
    QTest::newRow("deleted while closed, then opened")
        << QStringList {"new item", "delete Measure1", "opened"} << false << true << false << false << false;
    // clang-format on
}

void TestGaugeConnection::actionStates()
{
    QFETCH(QStringList, events);
    // Each row gets its own window, so no item, connection or measurement carries over from the
    // row before.
    GaugeWindow w;
    for (const QString &event : qAsConst(events))
        w.apply(event);

    QTEST(w.action("actionConnect")->isEnabled(), "connect");
    QTEST(w.action("actionDisconnect")->isEnabled(), "disconnect");
    QTEST(w.action("actionStart")->isEnabled(), "start");
    QTEST(w.action("actionStop")->isEnabled(), "stop");
    // This check comes last because it is not passive: it sends a reading through the gauge, and
    // while measuring the active item keeps it.
    QTEST(takesReading(w), "measuring");
}

void TestGaugeConnection::connectFollowsPortPresence_data()
{
    QTest::addColumn<bool>("portAtStart");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("disconnect");

    // clang-format off
    QTest::newRow("no port at start-up") << false << QStringList() << false << false;
    QTest::newRow("no port after a refresh") << false << QStringList {"usbRefreshed"} << false << false;
    QTest::newRow("port at start-up") << true << QStringList() << true << false;
    QTest::newRow("port appears") << false << QStringList {"port appears", "usbRefreshed"} << true << false;
    // A port that turns up changes nothing by itself; the window looks again on "usbRefreshed".
    // The row above has the same port plus the refresh and expects Connect enabled.
    QTest::newRow("port appears, no refresh yet") << false << QStringList {"port appears"} << false << false;
    QTest::newRow("port gone") << true << QStringList {"port gone", "usbRefreshed"} << false << false;
    // Connect follows the port at each refresh, even while connected, so both actions are enabled
    // here. Right after "opened", without a refresh, Connect is off, as in actionStates().
    QTest::newRow("port present while connected")
        << true << QStringList {"opened", "usbRefreshed"} << true << true;
    QTest::newRow("port gone while connected")
        << true << QStringList {"opened", "port gone", "usbRefreshed"} << false << true;
    // clang-format on
}

void TestGaugeConnection::connectFollowsPortPresence()
{
    QFETCH(bool, portAtStart);
    QFETCH(QStringList, events);
    const QSerialPortInfo port = listedPort();
    // Rows that need a real port are skipped when the system lists none. The rows without a port
    // still run everywhere.
    if ((portAtStart || events.contains(QStringLiteral("port appears"))) && port.isNull())
        QSKIP("no serial port listed here; the run under umockdev covers this row");

    GaugeWindow w(portAtStart ? port : QSerialPortInfo());
    for (const QString &event : qAsConst(events)) {
        // This step is handled here because it needs the port found above; the other steps are
        // plain strings that apply() understands.
        if (event == QLatin1String("port appears"))
            w.gauge->setPort(port);
        else
            w.apply(event);
    }
    QTEST(w.action("actionConnect")->isEnabled(), "connect");
    QTEST(w.action("actionDisconnect")->isEnabled(), "disconnect");
}

void TestGaugeConnection::connectFailing()
{
    GaugeWindow w;
    w.gauge->setOpenResult(false);

    QString text;
    // The expected title is empty, so the variable starts with another text. Otherwise the
    // comparison would also pass if no box had appeared.
    QString title = QStringLiteral("unset");
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *parent = nullptr;
    // The handler has to be in place before the trigger, since a modal box holds up the trigger
    // call until it is closed. It writes to the locals by reference, and they are compared once
    // the trigger has returned.
    WindowTest::whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box) {
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            parent = box->parentWidget();
        }
        // Closed outside the if, so that an unexpected kind of dialog cannot hang the test; the
        // text then stays empty and the comparison below fails.
        modal->close();
    });
    w.action("actionConnect")->trigger();

    QCOMPARE(w.gauge->openCalls(), 1);
    QCOMPARE(text, QStringLiteral("Failed to open device."));
    QCOMPARE(title, QString());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(parent, static_cast<QWidget *>(w.window));
    QVERIFY(!w.action("actionDisconnect")->isEnabled());
    QVERIFY(!w.action("actionStart")->isEnabled());
}

void TestGaugeConnection::connectSucceeding()
{
    GaugeWindow w;
    bool boxShown = false;
    WindowTest::whenModal(
        [&](QWidget *modal) {
            boxShown = true;
            modal->close();
        },
        200);
    w.action("actionConnect")->trigger();
    // The wait runs the event loop and outlasts the 200 given to whenModal(), so a box that comes
    // up late is still noticed before boxShown is checked.
    QTest::qWait(300);

    QCOMPARE(w.gauge->openCalls(), 1);
    QVERIFY(!boxShown);
    // The states follow "opened()", not the answer of open.
    QVERIFY(!w.action("actionDisconnect")->isEnabled());
    QVERIFY(!w.action("actionStart")->isEnabled());
    w.gauge->emitOpened();
    QVERIFY(w.action("actionDisconnect")->isEnabled());
    QVERIFY(w.action("actionStart")->isEnabled());
}

void TestGaugeConnection::disconnect()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    // Disconnecting in the middle of a measurement lets the same test show that Stop goes off and
    // readings are refused afterwards.
    w.apply(QStringLiteral("start"));
    w.action("actionDisconnect")->trigger();

    QCOMPARE(w.gauge->closeCalls(), 1);
    // The test plugin answers close() with "closed()", as a gauge plugin does.
    QVERIFY(w.action("actionConnect")->isEnabled());
    QVERIFY(!w.action("actionDisconnect")->isEnabled());
    QVERIFY(!w.action("actionStart")->isEnabled());
    QVERIFY(!w.action("actionStop")->isEnabled());
    QVERIFY(!takesReading(w));
}

void TestGaugeConnection::testGeneratorFeedsOnlyTheHistogram()
{
    GaugeWindow w;
    TimerCounter ticks;
    // Installed before the first trigger so that no tick is missed. The counter is destroyed
    // before the window, and Qt drops a destroyed filter by itself.
    w.window->installEventFilter(&ticks);
    const QStringList statistics = w.statistics();

    // Every trigger adds one more 500 ms timer: two timers tick twice each in 1.2 s. A coarse
    // timer may fire 5 % early or late, and a busy machine may stretch the wait.
    QElapsedTimer elapsed;
    elapsed.start();
    w.action("actionTest")->trigger();
    w.action("actionTest")->trigger();
    QTest::qWait(1200);
    const qint64 waited = elapsed.elapsed();

    // The bounds use the time really waited, with integer division. For 1200 ms both 1200 / 525
    // and 1200 / 475 give 2, so exactly 4 ticks are accepted; for 1450 ms they give 2 and 3, so 4
    // to 6 are.
    QVERIFY2(ticks.count >= 2 * int(waited / 525) && ticks.count <= 2 * int(waited / 475),
        qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks.count).arg(waited)));
    const QList<double> values = w.histogram()->valueList();
    // One value per tick, which ties the histogram to the counted timers. The checks further down
    // show that chart, table, statistics and item stay untouched.
    QCOMPARE(values.size(), ticks.count);
    for (const double value : values)
        QVERIFY2(value >= 0 && value <= 1999 && value == std::floor(value),
            qPrintable(QString::number(value)));
    QCOMPARE(w.chart()->pointCount(0), 0);
    QCOMPARE(w.table()->rowCount(), 0);
    QCOMPARE(w.statistics(), statistics);
    QVERIFY(w.measureItem()->readings().isEmpty());

    // Showing an item anew rebuilds the histogram from the item's readings alone.
    w.activate(w.storeNode());
    QVERIFY(w.histogram()->valueList().isEmpty());
}

QTEST_MAIN(TestGaugeConnection)
#include "tst_gaugeconnection.moc"
