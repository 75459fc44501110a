// The conversion of imported sheet rows into readings, and the naming of import items.
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QDateTime>
#include <QtTest>
#include <memory>

namespace {
const QString Micrometre = QStringLiteral("\u03bcm");

QVariantList row(const QVariant &value, const QString &unit)
{
    return {1.0, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), value, unit, QStringLiteral("Fe")};
}

// A tree with the two group nodes and the given items under "Live Data". It owns the items.
class Tree
{
public:
    Tree(const QString &storeName, const QString &liveName, const QStringList &items)
    {
        QStandardItem *store = node(storeName);
        QStandardItem *live = node(liveName);
        model.appendRow(store);
        model.appendRow(live);
        for (const QString &name : items)
            live->appendRow(node(name));
    }

    TvItemModel model;

private:
    QStandardItem *node(const QString &name)
    {
        auto *item = new ItemData(name, ItemData::MeasureData);
        items.emplace_back(item);
        auto *node = new QStandardItem(name);
        node->setData(QVariant::fromValue(item), ItemRole);
        return node;
    }

    std::vector<std::unique_ptr<ItemData>> items;
};
} // namespace

class TestImportRows : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void timeAndBasis();
    void itemName_data();
    void itemName();
    void appendStopsAtShortRow();
    void headerOnlySheetAppendsNothing();
};

void TestImportRows::conversion_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("valueUm");
    QTest::addColumn<double>("valueMil");
    QTest::addColumn<QString>("textUm");
    QTest::addColumn<QString>("textMil");
    QTest::addColumn<int>("overRange");

    QTest::newRow("12.5 micrometres")
        << QVariant(QStringLiteral("12.5")) << Micrometre << 12.5 << 12.5 / 25.4 << "12.5"
        << "0.49" << 0;
    QTest::newRow("2 mil") << QVariant(QStringLiteral("2")) << "mil" << 50.8 << 2.0 << "51"
                           << "2" << 0;
    QTest::newRow("below range, blanks kept")
        << QVariant(QStringLiteral("   -OL")) << Micrometre << 0.0 << 0.0 << "   -OL"
        << "   -OL" << -1;
    QTest::newRow("over range with one blank")
        << QVariant(QStringLiteral(" OL")) << "mil" << 0.0 << 0.0 << "    OL"
        << "    OL" << 1;
    QTest::newRow("lower-case l is no overload")
        << QVariant(QStringLiteral("ol")) << Micrometre << 0.0 << 0.0 << "ol"
        << "0.00" << 0;
    QTest::newRow("capital mu counts as micrometres")
        << QVariant(QStringLiteral("25.4")) << QStringLiteral("\u039cM") << 25.4 << 1.0 << "25.4"
        << "1.00" << 0;
    QTest::newRow("micro sign counts as mil")
        << QVariant(QStringLiteral("25.4")) << QStringLiteral("\u00b5m") << 25.4 * 25.4 << 25.4
        << "645"
        << "25.4" << 0;
    QTest::newRow("not a number reads as zero")
        << QVariant(QStringLiteral("abc")) << Micrometre << 0.0 << 0.0 << "abc"
        << "0.00" << 0;
    QTest::newRow("decimal comma is not a number")
        << QVariant(QStringLiteral("12,5")) << Micrometre << 0.0 << 0.0 << "12,5"
        << "0.00" << 0;
    QTest::newRow("numeric cell from another program")
        << QVariant(7.5) << Micrometre << 7.5 << 7.5 / 25.4 << "7.5"
        << "0.30" << 0;
    // Found by fuzzing: the chart turned these into pixel positions, which is undefined.
    QTest::newRow("infinity reads as zero")
        << QVariant(QStringLiteral("inf")) << Micrometre << 0.0 << 0.0 << "inf"
        << "0.00" << 0;
    QTest::newRow("NaN reads as zero")
        << QVariant(QStringLiteral("nan")) << QStringLiteral("mil") << 0.0 << 0.0 << "0"
        << "nan" << 0;
    QTest::newRow("too large to convert reads as zero")
        << QVariant(QStringLiteral("1e308")) << QStringLiteral("mil") << 0.0 << 0.0 << "0"
        << "1e308" << 0;
    QTest::newRow("too large for a double reads as zero")
        << QVariant(QStringLiteral("1e400")) << Micrometre << 0.0 << 0.0 << "1e400"
        << "0.00" << 0;
}

void TestImportRows::conversion()
{
    QFETCH(QVariant, value);
    QFETCH(QString, unit);

    const std::unique_ptr<DmmData> reading(ImportRows::toReading(row(value, unit)));
    QVERIFY(reading);
    QTEST(reading->valueUm(), "valueUm");
    QTEST(reading->valueMil(), "valueMil");
    QTEST(reading->textUm(), "textUm");
    QTEST(reading->textMil(), "textMil");
    QTEST(reading->overRange(), "overRange");
    QCOMPARE(reading->unit(), unit);
    QVERIFY(!reading->parent());
}

void TestImportRows::timeAndBasis()
{
    const QDateTime time(QDate(2024, 3, 5), QTime(8, 7, 9));
    std::unique_ptr<DmmData> reading(ImportRows::toReading(
        {1.0, time, QStringLiteral("3"), Micrometre, QStringLiteral("NFe"), QStringLiteral("x")}));
    QVERIFY(reading);
    QCOMPARE(reading->time(), time);
    QCOMPARE(reading->basis(), QStringLiteral("NFe"));

    // A time cell that is no date-time gives a reading with an invalid time, not a failure.
    reading.reset(ImportRows::toReading(
        {1.0, QStringLiteral("yesterday"), QStringLiteral("3"), Micrometre, QString()}));
    QVERIFY(reading);
    QVERIFY(!reading->time().isValid());
    QCOMPARE(reading->basis(), QString());
}

void TestImportRows::itemName_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QString>("expected");

    const QString store = QStringLiteral("Store Data");
    QTest::newRow("no import yet") << QStringList {"Measure1"} << store << "Import1";
    QTest::newRow("after two imports")
        << QStringList {"Measure1", "Import1", "Import2"} << store << "Import3";
    QTest::newRow("a deleted import frees its number")
        << QStringList {"Measure1", "Import2"} << store << "Import2";
    QTest::newRow("Important counts, import1 does not")
        << QStringList {"Important", "import1"} << store << "Import2";
    QTest::newRow("group nodes are counted too")
        << QStringList {"Import1"} << QStringLiteral("Imported store") << "Import3";
}

void TestImportRows::itemName()
{
    QFETCH(QStringList, items);
    QFETCH(QString, storeName);

    const Tree tree(storeName, QStringLiteral("Live Data"), items);
    QTEST(ImportRows::itemName(tree.model), "expected");
}

void TestImportRows::appendStopsAtShortRow()
{
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    const QList<QVariantList> rows = {
        {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
            QStringLiteral("Unit"), QStringLiteral("Basis")},
        row(QStringLiteral("10"), Micrometre),
        row(QStringLiteral("20"), QStringLiteral("mil")),
        {2.0, QDateTime(), QStringLiteral("30"), Micrometre},
        row(QStringLiteral("40"), Micrometre),
    };

    QVERIFY(!ImportRows::appendReadings(&item, rows));
    const QList<DmmData *> readings = item.readings();
    QCOMPARE(readings.size(), 2);
    QCOMPARE(readings.at(0)->textUm(), QStringLiteral("10"));
    QCOMPARE(readings.at(1)->textMil(), QStringLiteral("20"));
    // Statistics are left for the caller to update once.
    QCOMPARE(item.statistics()->num, 0);
}

void TestImportRows::headerOnlySheetAppendsNothing()
{
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    QVERIFY(ImportRows::appendReadings(&item, {{QStringLiteral("No.")}}));
    QVERIFY(ImportRows::appendReadings(&item, {}));
    QVERIFY(item.readings().isEmpty());
}

QTEST_GUILESS_MAIN(TestImportRows)
#include "tst_importrows.moc"
