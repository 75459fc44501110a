#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "tests/items/readingfactory.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using Prepare = std::function<void(ItemData *)>;
Q_DECLARE_METATYPE(Prepare)

namespace {
const QString um = QStringLiteral("\u03bcm");
const QString mil = QStringLiteral("mil");

// Sets the unit and appends readings whose value in that unit is given, updating after each.
// The other unit's value is far off, so a statistic taken from the wrong one shows.
Prepare inUnit(const QString &unit, const QList<double> &values)
{
    return [unit, values](ItemData *item) {
        item->setUnit(unit);
        for (double v : values) {
            item->appendReading(
                unit == um ? Readings::make(v, v + 500) : Readings::make(v + 500, v), true);
        }
    };
}

Prepare then(const Prepare &first, const Prepare &second)
{
    return [first, second](ItemData *item) {
        first(item);
        second(item);
    };
}
} // namespace

class TestItemData : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void readingsKeepArrivalOrder();
    void clearAndDestroyDeleteReadings();
    void pointerTravelsInVariant();
};

void TestItemData::statistics_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("num");
    // Average, minimum, maximum.
    QTest::addColumn<QStringList>("texts");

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
    QTest::newRow("unordered with a repeated minimum")
        << inUnit(um, {20, 30, 10, 10}) << 4 << 4 << QStringList {"17.5", "10.0", "30.0"};
    QTest::newRow("micro sign counts as mil") << inUnit(QStringLiteral("\u00b5m"), {10, 20, 30})
                                              << 3 << 3 << QStringList {"20.00", "10.00", "30.00"};
    QTest::newRow("single reading")
        << inUnit(um, {42.5}) << 1 << 1 << QStringList {"42.5", "42.5", "42.5"};

    QTest::newRow("1250 prints as a number")
        << inUnit(um, {1250}) << 1 << 1 << QStringList {"1250.0", "1250.0", "1250.0"};
    QTest::newRow("1250 mil prints as a number")
        << inUnit(mil, {1250}) << 1 << 1 << QStringList {"1250.00", "1250.00", "1250.00"};
    QTest::newRow("just above 1250")
        << inUnit(um, {1250.001}) << 1 << 1 << QStringList {" OL", " OL", " OL"};
    QTest::newRow("maximum above 1250, average a number")
        << inUnit(um, {100, 1250.04}) << 2 << 2 << QStringList {"675.0", "100.0", " OL"};
    QTest::newRow("zero prints as a number")
        << inUnit(um, {0}) << 1 << 1 << QStringList {"0.0", "0.0", "0.0"};
    QTest::newRow("-0.1") << inUnit(um, {-0.1}) << 1 << 1 << QStringList {"-OL", "-OL", "-OL"};
    QTest::newRow("minimum below zero, average a number")
        << inUnit(um, {-0.1, 20.1}) << 2 << 2 << QStringList {"10.0", "-OL", "20.1"};

    QTest::newRow("setUnit without update keeps the texts")
        << then(inUnit(um, {10, 20, 30}), [](ItemData *item) { item->setUnit(mil); }) << 3 << 3
        << QStringList {"20.0", "10.0", "30.0"};
    QTest::newRow("setUnit then update reformats") << then(
        inUnit(um, {10, 20, 30}), [](ItemData *item) {
            item->setUnit(mil);
            item->updateStatistics();
        }) << 3 << 3 << QStringList {"520.00", "510.00", "530.00"};
    QTest::newRow("appendReading without update") << then(inUnit(um, {10, 20, 30}),
        [](ItemData *item) { item->appendReading(Readings::micrometres(1000), false); })
                                                  << 4 << 3 << QStringList {"20.0", "10.0", "30.0"};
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

void TestItemData::readingsKeepArrivalOrder()
{
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    QCOMPARE(item.unit(), QString());
    QCOMPARE(item.dataType(), ItemData::MeasureData);
    QVERIFY(item.parent() == nullptr);

    DmmData *first = Readings::micrometres(1);
    DmmData *second = Readings::micrometres(2);
    item.appendReading(first, false);
    item.appendReading(second, true);
    QCOMPARE(item.readings(), QList<DmmData *>({first, second}));
}

void TestItemData::clearAndDestroyDeleteReadings()
{
    QPointer<DmmData> cleared = Readings::micrometres(10);
    QPointer<DmmData> destroyed = Readings::micrometres(20);
    {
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
    const QVariant holding = QVariant::fromValue(&item);
    QCOMPARE(holding.value<ItemData *>(), &item);

    QObject other;
    QVERIFY(QVariant::fromValue(&other).value<ItemData *>() == nullptr);
    QVERIFY(QVariant(42).value<ItemData *>() == nullptr);
    QVERIFY(QVariant().value<ItemData *>() == nullptr);
}

QTEST_GUILESS_MAIN(TestItemData)
#include "tst_itemdata.moc"
