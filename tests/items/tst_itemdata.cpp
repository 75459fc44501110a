/*
 * Tests the statistics texts of ItemData, its ownership and order of readings, and its pointer's
 * way through a QVariant. The table-driven part describes an item by a Prepare function, which
 * sets the unit and appends readings; statistics() runs it on a new item and compares the reading
 * counts and the three texts. The random part feeds thousands of readings into one item and
 * compares its figures with walked(), which computes them anew from the whole list. The remaining
 * tests watch readings and signals directly.
 */
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "tests/items/readingfactory.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using Prepare = std::function<void(ItemData *)>;
// Lets a std::function be stored in a QVariant, which addColumn() and QFETCH need for the column
// that holds the preparation.
Q_DECLARE_METATYPE(Prepare)

namespace {
const QString um = QStringLiteral("\u03bcm");
const QString mil = QStringLiteral("mil");

// Sets the unit and appends readings whose value in that unit is given, updating after each.
// The other unit's value is far off, so a statistic taken from the wrong one shows.
Prepare inUnit(const QString &unit, const QList<double> &values)
{
    // Captures copies, because the function runs later, in statistics(), when the arguments of the
    // data row are gone.
    return [unit, values](ItemData *item) {
        item->setUnit(unit);
        for (double v : values) {
            // For 10 in micrometres the mil value is 510, and for 10 in mil the micrometre value
            // is 510. A later switch to the other unit therefore shows figures 500 higher.
            item->appendReading(Thickness::isMicrometre(unit) ? Readings::make(v, v + 500)
                                                              : Readings::make(v + 500, v),
                true);
        }
    };
}

// Appends a reading over (+1) or under (-1) the range, as the gauge sends it: values 0.
Prepare outOfRange(int overRange)
{
    return [overRange](ItemData *item) {
        // The zeros are a trap: taken as numbers, they would pull down the average and the
        // minimum. Only overRange marks the reading as no number.
        DmmData *reading = Readings::make(0, 0);
        const QString text = overRange > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL");
        reading->setTextUm(text);
        reading->setTextMil(text);
        reading->setOverRange(overRange);
        item->appendReading(reading, true);
    };
}

// Runs both on the same item, in order, and can be nested. A pointer to a member function such as
// &ItemData::updateStatistics fits as well, since std::function calls it on the item passed in.
Prepare then(const Prepare &first, const Prepare &second)
{
    return [first, second](ItemData *item) {
        first(item);
        second(item);
    };
}
} // namespace

// The tests build their items on the stack, so no init() or cleanup() is needed.
class TestItemData : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void runningFiguresMatchFullWalk_data();
    void runningFiguresMatchFullWalk();
    void readingsKeepArrivalOrder();
    void clearAndDestroyDeleteReadings();
    void pointerTravelsInVariant();
};

void TestItemData::statistics_data()
{
    QTest::addColumn<Prepare>("prepare");
    // `readings` is the length of the list and `num` the count at the last update. They differ
    // only where a reading was appended without an update.
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("num");
    // Average, minimum, maximum.
    QTest::addColumn<QStringList>("texts");

    // Texts without decimals mean that no update has run since the item was made or cleared. An
    // update on an empty list gives 0.0 or 0.00, depending on the unit.
    const QStringList zeros {"0", "0", "0"};
    QTest::newRow("new item") << Prepare([](ItemData *) {}) << 0 << 0 << zeros;
    QTest::newRow("empty update in micrometres") << then(inUnit(um, {}),
        &ItemData::updateStatistics) << 0 << 0 << QStringList {"0.0", "0.0", "0.0"};
    QTest::newRow("empty update in mil") << then(inUnit(mil, {}), &ItemData::updateStatistics) << 0
                                         << 0 << QStringList {"0.00", "0.00", "0.00"};
    QTest::newRow("cleared item") << then(inUnit(um, {10, 20, 30}), &ItemData::clearReadings) << 0
                                  << 0 << zeros;

    QTest::newRow("10 20 30 in micrometres")
        << inUnit(um, {10, 20, 30}) << 3 << 3 << QStringList {"20.0", "10.0", "30.0"};
    QTest::newRow("10 20 30 in mil")
        << inUnit(mil, {10, 20, 30}) << 3 << 3 << QStringList {"20.00", "10.00", "30.00"};
    // (20 + 30 + 10 + 10) / 4 = 17.5.
    QTest::newRow("unordered with a repeated minimum")
        << inUnit(um, {20, 30, 10, 10}) << 4 << 4 << QStringList {"17.5", "10.0", "30.0"};
    QTest::newRow("micro sign counts as micrometres") << inUnit(QStringLiteral("\u00b5m"),
        {10, 20, 30}) << 3 << 3 << QStringList {"20.0", "10.0", "30.0"};
    // The upper-case spelling shows that letter case does not matter, as Mils does below.
    QTest::newRow("um counts as micrometres") << inUnit(QStringLiteral("UM"), {10, 20, 30}) << 3
                                              << 3 << QStringList {"20.0", "10.0", "30.0"};
    QTest::newRow("mils count as mil") << inUnit(QStringLiteral("Mils"), {10, 20, 30}) << 3 << 3
                                       << QStringList {"20.00", "10.00", "30.00"};
    QTest::newRow("single reading")
        << inUnit(um, {42.5}) << 1 << 1 << QStringList {"42.5", "42.5", "42.5"};

    // The upper limit of 1250 is itself still a number, in either unit.
    QTest::newRow("1250 prints as a number")
        << inUnit(um, {1250}) << 1 << 1 << QStringList {"1250.0", "1250.0", "1250.0"};
    QTest::newRow("1250 mil prints as a number")
        << inUnit(mil, {1250}) << 1 << 1 << QStringList {"1250.00", "1250.00", "1250.00"};
    // The value is compared, not its text: 1250.001 rounds to 1250.0 but is over the limit.
    QTest::newRow("just above 1250")
        << inUnit(um, {1250.001}) << 1 << 1 << QStringList {" OL", " OL", " OL"};
    // Each figure is judged by itself: the average (100 + 1250.04) / 2 = 675.02 is within the
    // limit although the maximum is not.
    QTest::newRow("maximum above 1250, average a number")
        << inUnit(um, {100, 1250.04}) << 2 << 2 << QStringList {"675.0", "100.0", " OL"};
    QTest::newRow("zero prints as a number")
        << inUnit(um, {0}) << 1 << 1 << QStringList {"0.0", "0.0", "0.0"};
    QTest::newRow("-0.1") << inUnit(um, {-0.1}) << 1 << 1 << QStringList {"-OL", "-OL", "-OL"};
    // The lower limit is 0: -0.1 shows as -OL, while the average (-0.1 + 20.1) / 2 = 10 stays a
    // number.
    QTest::newRow("minimum below zero, average a number")
        << inUnit(um, {-0.1, 20.1}) << 2 << 2 << QStringList {"10.0", "-OL", "20.1"};

    // The third reading counts in num but not in the average, which is (100 + 200) / 2 = 150 and
    // not 300 / 3 = 100.
    QTest::newRow("over range leaves the average alone") << then(
        inUnit(um, {100, 200}), outOfRange(1)) << 3 << 3 << QStringList {"150.0", "100.0", " OL"};
    // The reading out of range comes before the unit is set, so it must survive the change of unit
    // as well.
    QTest::newRow("under range makes the minimum -OL") << then(
        outOfRange(-1), inUnit(mil, {5, 7})) << 3 << 3 << QStringList {"6.00", "-OL", "7.00"};
    QTest::newRow("both ends out of range") << then(then(outOfRange(-1), inUnit(um, {40})),
        outOfRange(1)) << 3 << 3 << QStringList {"40.0", "-OL", " OL"};
    // With no number at all, the three figures fall back to the one kind of range text there is.
    QTest::newRow("only over range")
        << then(outOfRange(1), outOfRange(1)) << 2 << 2 << QStringList {" OL", " OL", " OL"};
    QTest::newRow("only under range")
        << outOfRange(-1) << 1 << 1 << QStringList {"-OL", "-OL", "-OL"};

    QTest::newRow("setUnit to the same kind keeps the texts")
        << then(inUnit(um, {10, 20, 30}),
               [](ItemData *item) { item->setUnit(QStringLiteral("\u00b5m")); })
        << 3 << 3 << QStringList {"20.0", "10.0", "30.0"};
    // inUnit() gave these readings mil values of 510, 520 and 530, so the new texts come from the
    // stored mil values and not from a conversion.
    QTest::newRow("setUnit to another unit reformats")
        << then(inUnit(um, {10, 20, 30}), [](ItemData *item) { item->setUnit(mil); }) << 3 << 3
        << QStringList {"520.00", "510.00", "530.00"};
    // Changing the unit does not count as an update, so the undivided "0" texts stay.
    QTest::newRow("setUnit before the first update keeps the first texts")
        << Prepare([](ItemData *item) { item->setUnit(mil); }) << 0 << 0 << zeros;
    QTest::newRow("setUnit then update reformats") << then(
        inUnit(um, {10, 20, 30}), [](ItemData *item) {
            item->setUnit(mil);
            item->updateStatistics();
        }) << 3 << 3 << QStringList {"520.00", "510.00", "530.00"};
    // Counting 1000 as well would give an average of 265; num and the texts stay as the last
    // update left them.
    QTest::newRow("appendReading without update") << then(inUnit(um, {10, 20, 30}),
        [](ItemData *item) { item->appendReading(Readings::micrometres(1000), false); })
                                                  << 4 << 3 << QStringList {"20.0", "10.0", "30.0"};
    // One update catches up on the pending readings: (10 + 20 + 60) / 3 = 30.
    QTest::newRow("update after appends without update") << then(
        inUnit(um, {}), [](ItemData *item) {
            for (double v : {10.0, 20.0, 60.0})
                item->appendReading(Readings::micrometres(v), false);
            item->updateStatistics();
        }) << 3 << 3 << QStringList {"30.0", "10.0", "60.0"};
}

void TestItemData::statistics()
{
    QFETCH(Prepare, prepare);
    QFETCH(int, readings);
    QFETCH(int, num);
    QFETCH(QStringList, texts);

    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    prepare(&item);

    QCOMPARE(item.readings().size(), readings);
    const ItemStatistics *statistics = item.statistics();
    QCOMPARE(statistics->num, num);
    QCOMPARE(QStringList({statistics->avg, statistics->min, statistics->max}), texts);
}

namespace {
// The statistics as a walk over the whole list gives them: the sum in list order, readings out
// of range left out of it and standing above or below every number.
QStringList walked(const ItemData &item)
{
    const bool micrometre = item.isMicrometre();
    double sum = 0;
    int numbers = 0;
    int over = 0;
    int under = 0;
    double minimum = 0;
    double maximum = 0;
    const QList<DmmData *> readings = item.readings();
    for (const DmmData *reading : readings) {
        // Left out of the sum and the extremes, and counted only by side.
        if (reading->overRange() != 0) {
            ++(reading->overRange() > 0 ? over : under);
            continue;
        }
        const double x = micrometre ? reading->valueUm() : reading->valueMil();
        // The first number sets both extremes. Starting from 0 instead would give a false minimum
        // of 0 for 10, 20, 30.
        if (numbers++ == 0)
            minimum = maximum = x;
        sum += x;
        minimum = x <= minimum ? x : minimum;
        maximum = x > maximum ? x : maximum;
    }
    const QString ol = QStringLiteral(" OL");
    const QString minusOl = QStringLiteral("-OL");
    const QString empty = item.formatValue(0);
    // The average falls back to the more frequent side when there are no numbers, and a tie goes
    // to OL: one over and one under give " OL". The minimum is -OL as soon as one reading is
    // under, whatever the numbers are, and the maximum mirrors that.
    return {numbers             ? item.formatValue(sum / numbers)
            : over + under == 0 ? empty
            : over >= under     ? ol
                                : minusOl,
        under         ? minusOl
            : numbers ? item.formatValue(minimum)
            : over    ? ol
                      : empty,
        over          ? ol
            : numbers ? item.formatValue(maximum)
            : under   ? minusOl
                      : empty};
}
} // namespace

void TestItemData::runningFiguresMatchFullWalk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("outOfRangePercent");
    QTest::addColumn<bool>("switchUnits");

    // Fixed seeds make a failing run repeatable. The u suffix matters, because the value's type
    // must match the quint32 column.
    QTest::newRow("in range only") << 1u << 0 << false;
    QTest::newRow("a tenth out of range") << 2u << 10 << false;
    QTest::newRow("mostly out of range") << 3u << 90 << false;
    QTest::newRow("units switched now and then") << 4u << 10 << true;
}

// After every reading the running figures must give the very texts of a walk over the whole list.
void TestItemData::runningFiguresMatchFullWalk()
{
    QFETCH(quint32, seed);
    QFETCH(int, outOfRangePercent);
    QFETCH(bool, switchUnits);

    QRandomGenerator random(seed);
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    item.setUnit(um);
    for (int i = 0; i < 3000; ++i) {
        // One chance in 200 makes about 15 switches in 3000 readings. They can also fall while
        // appended readings still wait for an update.
        if (switchUnits && random.bounded(200) == 0)
            item.setUnit(item.isMicrometre() ? mil : um);
        // Values with many digits, so that a sum taken in another order would differ.
        const double value = random.bounded(1300.0) - 10;
        DmmData *reading = Readings::micrometres(value);
        if (int(random.bounded(100)) < outOfRangePercent)
            reading->setOverRange(random.bounded(2) ? 1 : -1);
        // Now and then a few readings come without an update, as an import appends them.
        item.appendReading(reading, random.bounded(10) != 0);
        // After an append without an update num lags behind the list, and the figures are not
        // meant to match. The next append with an update has to catch up, and is compared.
        if (item.statistics()->num != item.readings().size())
            continue;
        const ItemStatistics *statistics = item.statistics();
        const QStringList texts {statistics->avg, statistics->min, statistics->max};
        QCOMPARE(texts, walked(item));
    }
    // The last readings may have come without an update, so one is made before the final count.
    item.updateStatistics();
    QCOMPARE(item.statistics()->num, 3000);
}

void TestItemData::readingsKeepArrivalOrder()
{
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    QCOMPARE(item.unit(), QString());
    QCOMPARE(item.dataType(), ItemData::MeasureData);
    QVERIFY(item.parent() == nullptr);

    // The signal goes out for each appendReading() call, with or without an update of the
    // statistics.
    QSignalSpy appended(&item, &ItemData::readingAppended);
    DmmData *first = Readings::micrometres(1);
    DmmData *second = Readings::micrometres(2);
    item.appendReading(first, false);
    item.appendReading(second, true);
    QCOMPARE(item.readings(), QList<DmmData *>({first, second}));
    QCOMPARE(appended.count(), 2);

    // Several at once, as an import appends them: one signal, the statistics left alone.
    const QList<DmmData *> more {Readings::micrometres(3), Readings::micrometres(4)};
    item.appendReadings(more);
    // An empty list sends no signal: two single appends and one batch make 3.
    item.appendReadings({});
    QCOMPARE(item.readings(), QList<DmmData *>({first, second, more.at(0), more.at(1)}));
    QCOMPARE(appended.count(), 3);
    QCOMPARE(item.statistics()->num, 2);
    item.updateStatistics();
    QCOMPARE(item.statistics()->num, 4);
}

void TestItemData::clearAndDestroyDeleteReadings()
{
    QPointer<DmmData> cleared = Readings::micrometres(10);
    QPointer<DmmData> destroyed = Readings::micrometres(20);
    {
        // The inner scope ends the item's life before the last check, so the second reading must
        // die with its item. The first must already die in clearReadings().
        ItemData item(QStringLiteral("Store Data"), ItemData::StoreData);
        item.appendReading(cleared, true);
        item.clearReadings();
        QVERIFY(cleared.isNull());
        QVERIFY(item.readings().isEmpty());

        item.appendReading(destroyed, true);
    }
    QVERIFY(destroyed.isNull());
}

void TestItemData::pointerTravelsInVariant()
{
    QCOMPARE(QMetaType::type("ItemData*"), qMetaTypeId<ItemData *>());

    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    // The variant carries only the pointer, so the item has to outlive its use.
    const QVariant holding = QVariant::fromValue(&item);
    QCOMPARE(holding.value<ItemData *>(), &item);

    QObject other;
    // Another QObject, a plain number and an empty variant must all give null, so a caller can
    // test the result before using it.
    QVERIFY(QVariant::fromValue(&other).value<ItemData *>() == nullptr);
    QVERIFY(QVariant(42).value<ItemData *>() == nullptr);
    QVERIFY(QVariant().value<ItemData *>() == nullptr);
}

QTEST_GUILESS_MAIN(TestItemData)
#include "tst_itemdata.moc"
