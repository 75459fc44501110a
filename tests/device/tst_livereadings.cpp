// The road of one live reading: kept or deleted, one table row, one histogram value and one
// chart point at a time, the unit switch with the charts' titles and decimals, the display panel
// and the statistics.
#include "tests/device/gaugewindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {
// Watches the table model: a live reading must add exactly one row at the end, and nothing may
// rebuild or shrink the table while measuring.
class TableWatch
{
public:
    explicit TableWatch(QAbstractItemModel *model)
        : model(model)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , reset(model, &QAbstractItemModel::modelReset)
    { }

    // Each insertion was one row appended at the end, and nothing else happened.
    bool onlyAppendedOneByOne() const
    {
        if (!removed.isEmpty() || !reset.isEmpty())
            return false;
        for (int i = 0; i < inserted.size(); ++i) {
            if (inserted.at(i).at(1).toInt() != i || inserted.at(i).at(2).toInt() != i)
                return false;
        }
        return inserted.size() == model->rowCount();
    }

    QAbstractItemModel *model;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy reset;
};
} // namespace

class TestLiveReadings : public QObject
{
    Q_OBJECT
private slots:
    void readingsTakeTheWholeRoad();
    void unitSwitch_data();
    void unitSwitch();
    void discardedReadings_data();
    void discardedReadings();
    void closedMidMeasurement();
};

void TestLiveReadings::readingsTakeTheWholeRoad()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    TableWatch watch(w.table());

    DmmData *first = newReading(10, Micrometre);
    DmmData *second = newReading(20, Micrometre, QStringLiteral("NFe"));
    DmmData *third = newReading(30, Micrometre);
    third->setTime(third->time().addSecs(5));
    for (DmmData *reading : {first, second, third})
        w.gauge->emitDisplay(reading);

    QCOMPARE(w.measureItem()->readings(), (QList<DmmData *> {first, second, third}));
    QVERIFY(watch.onlyAppendedOneByOne());
    QCOMPARE(w.table()->rowCount(), 3);
    QCOMPARE(w.cell(1, 0), QStringLiteral("2"));
    QCOMPARE(w.cell(1, 1), QStringLiteral("2024-03-05 08:07:09"));
    QCOMPARE(w.cell(1, 2), QStringLiteral("20"));
    QCOMPARE(w.cell(1, 3), Micrometre);
    QCOMPARE(w.cell(1, 4), QStringLiteral("NFe"));
    // The panel shows the newest reading of a burst once its frame is over.
    QTRY_COMPARE(w.panel(), (QStringList {QStringLiteral("30"), Micrometre, QStringLiteral("Fe")}));
    QCOMPARE(w.statistics(),
        (QStringList {QStringLiteral("Num:3"), QStringLiteral("Avg:20.0"),
            QStringLiteral("Min:10.0"), QStringLiteral("Max:30.0")}));
    QCOMPARE(w.histogram()->valueList(), (QList<double> {10, 20, 30}));
    QCOMPARE(w.chartValues(), (QList<double> {10, 20, 30}));
    QCOMPARE(w.chartTexts(),
        (QStringList {QStringLiteral("10: 10\u03bcm Fe"), QStringLiteral("20: 20\u03bcm NFe"),
            QStringLiteral("30: 30\u03bcm Fe")}));
    QCOMPARE(w.chart()->point(0, 0).time, first->time());
    QCOMPARE(w.chart()->point(0, 2).time, third->time());

    // Over range: the text as it came; judged above every value, never as 0.
    DmmData *over = newReading(0, Micrometre, QStringLiteral("NFe"));
    over->setOverRange(1);
    over->setTextUm(QStringLiteral("    OL"));
    over->setTextMil(QStringLiteral("    OL"));
    w.gauge->emitDisplay(over);

    QVERIFY(watch.onlyAppendedOneByOne());
    QCOMPARE(w.cell(3, 2), QStringLiteral("    OL"));
    QTRY_COMPARE(
        w.panel(), (QStringList {QStringLiteral("    OL"), Micrometre, QStringLiteral("NFe")}));
    QCOMPARE(w.statistics(),
        (QStringList {QStringLiteral("Num:4"), QStringLiteral("Avg:20.0"),
            QStringLiteral("Min:10.0"), QStringLiteral("Max: OL")}));
    const double above = std::numeric_limits<double>::infinity();
    QCOMPARE(w.histogram()->valueList(), (QList<double> {10, 20, 30, above}));
    QCOMPARE(w.chartValues(), (QList<double> {10, 20, 30, above}));
    QCOMPARE(w.chartTexts().value(3), QStringLiteral("    OL:     OL\u03bcm NFe"));
}

void TestLiveReadings::unitSwitch_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("statistics");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<double>>("plotted");
    QTest::addColumn<QStringList>("points"); // value text and read-out of each chart point

    // Readings of 254, 508 and 762 um (10, 20 and 30 mil): the first in micrometres, the
    // others in the row's unit. A switch to the other unit shows the item anew in it, so every
    // view holds figures of the unit its titles name; the points shown anew carry no read-out.
    const QStringList micrometres {
        QStringLiteral("254"), QStringLiteral("508"), QStringLiteral("762")};
    const QStringList micrometreStatistics {QStringLiteral("Num:3"), QStringLiteral("Avg:508.0"),
        QStringLiteral("Min:254.0"), QStringLiteral("Max:762.0")};
    const QString micrometreTitle = QStringLiteral("Thickness(\u03bcm)");
    const QList<double> micrometrePlotted {254, 508, 762};
    QTest::newRow("mil") << QStringLiteral("mil") << true
                         << QStringList {QStringLiteral("10.00"), QStringLiteral("20.00"),
                                QStringLiteral("30.00")}
                         << QStringList {QStringLiteral("Num:3"), QStringLiteral("Avg:20.00"),
                                QStringLiteral("Min:10.00"), QStringLiteral("Max:30.00")}
                         << QStringLiteral("Thickness(mil)") << 2 << QList<double> {10, 20, 30}
                         << QStringList {QStringLiteral("10.00: "),
                                QStringLiteral("20.00: 20.00mil Fe"),
                                QStringLiteral("30.00: 30.00mil NFe")};
    QTest::newRow("micro sign counts as micrometres")
        << QStringLiteral("\u00b5m") << false << micrometres << micrometreStatistics
        << micrometreTitle << 1 << micrometrePlotted
        << QStringList {QStringLiteral("254: 254\u03bcm Fe"), QStringLiteral("508: 508\u00b5m Fe"),
               QStringLiteral("762: 762\u00b5m NFe")};
    QTest::newRow("capital M counts as micrometres")
        << QStringLiteral("\u03bcM") << false << micrometres << micrometreStatistics
        << micrometreTitle << 1 << micrometrePlotted
        << QStringList {QStringLiteral("254: 254\u03bcm Fe"), QStringLiteral("508: 508\u03bcM Fe"),
               QStringLiteral("762: 762\u03bcM NFe")};
    QTest::newRow("micrometre stays")
        << Micrometre << false << micrometres << micrometreStatistics << micrometreTitle << 1
        << micrometrePlotted
        << QStringList {QStringLiteral("254: 254\u03bcm Fe"), QStringLiteral("508: 508\u03bcm Fe"),
               QStringLiteral("762: 762\u03bcm NFe")};
}

void TestLiveReadings::unitSwitch()
{
    QFETCH(QString, unit);
    QFETCH(bool, rebuilt);
    QFETCH(QStringList, values);
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    TableWatch watch(w.table());

    w.gauge->emitDisplay(newReading(254, Micrometre));
    w.gauge->emitDisplay(newReading(508, unit));
    w.gauge->emitDisplay(newReading(762, unit, QStringLiteral("NFe")));

    QCOMPARE(w.measureItem()->unit(), unit);
    QCOMPARE(w.measureItem()->readings().size(), 3);
    QCOMPARE(!watch.onlyAppendedOneByOne(), rebuilt);
    QCOMPARE(w.table()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(w.cell(row, 2), values.at(row));
        QCOMPARE(w.cell(row, 3), unit);
    }
    QTRY_COMPARE(w.panel(), (QStringList {values.last(), unit, QStringLiteral("NFe")}));
    QTEST(w.statistics(), "statistics");

    QTEST(w.histogram()->yTitle(), "title");
    QTEST(w.chart()->yTitle(), "title");
    QCOMPARE(w.histogram()->xTitle(), QStringLiteral("Rate"));
    QCOMPARE(w.chart()->xTitle(), QStringLiteral("Time"));
    QTEST(w.histogram()->labelDecimals(), "decimals");
    QTEST(w.chart()->labelDecimals(), "decimals");
    QTEST(w.histogram()->valueList(), "plotted");
    QTEST(w.chartValues(), "plotted");
    QTEST(w.chartTexts(), "points");
}

void TestLiveReadings::discardedReadings_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("stopEnabled");

    // clang-format off
    QTest::newRow("before Start") << QStringList {"opened"} << false;
    QTest::newRow("after Stop") << QStringList {"opened", "start", "stop"} << false;
    QTest::newRow("after closed()") << QStringList {"opened", "start", "closed"} << false;
    QTest::newRow("Start refused for the store item") << QStringList {"activate store", "opened", "start"} << false;
    QTest::newRow("Start refused for an imported item") << QStringList {"import item", "opened", "start"} << false;
    QTest::newRow("Start refused with no active item") << QStringList {"delete active item", "opened", "start"} << false;
    // clang-format on
}

void TestLiveReadings::discardedReadings()
{
    QFETCH(QStringList, events);
    GaugeWindow w;
    for (const QString &event : qAsConst(events))
        w.apply(event);
    QTEST(w.action("actionStop")->isEnabled(), "stopEnabled");

    const QStringList panel = w.panel();
    const QStringList statistics = w.statistics();
    const int rows = w.table()->rowCount();
    TableWatch watch(w.table());
    QPointer<DmmData> reading = newReading(42, Micrometre, QStringLiteral("NFe"));
    w.gauge->emitDisplay(reading);

    QVERIFY(reading.isNull()); // deleted at once, not kept anywhere
    QCOMPARE(w.panel(), panel);
    QCOMPARE(w.statistics(), statistics);
    QCOMPARE(w.table()->rowCount(), rows);
    QCOMPARE(watch.inserted.size(), 0);
    QVERIFY(w.storeItem()->readings().isEmpty());
}

void TestLiveReadings::closedMidMeasurement()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    DmmData *kept = newReading(10, Micrometre);
    w.gauge->emitDisplay(kept);

    w.gauge->emitClosed();
    QVERIFY(w.action("actionConnect")->isEnabled());
    QVERIFY(!w.action("actionDisconnect")->isEnabled());
    QVERIFY(!w.action("actionStart")->isEnabled());
    QVERIFY(!w.action("actionStop")->isEnabled());

    QPointer<DmmData> late = newReading(20, Micrometre);
    w.gauge->emitDisplay(late);
    QVERIFY(late.isNull());
    QCOMPARE(w.measureItem()->readings(), QList<DmmData *> {kept});
    QCOMPARE(w.table()->rowCount(), 1);
    QCOMPARE(w.panel().first(), QStringLiteral("10"));
}

QTEST_MAIN(TestLiveReadings)
#include "tst_livereadings.moc"
