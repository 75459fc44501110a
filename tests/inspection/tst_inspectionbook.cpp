/*
 * Exercises the store that keeps inspection settings and excluded readings for each item, and the
 * text forms in which settings, exclusions and report details are saved. The book is keyed by item
 * pointer and reports changes by signals, so the tests count signals as well as compare contents.
 * The text tests go through static functions and need no item.
 */
#include "inspection/inspectionbook.h"
#include "items/itemdata.h"

#include <QSignalSpy>
#include <QTest>

// The inspection data of the items: settings and exclusions per item, dropped with the item,
// the job's report details, and the texts a job keeps.
class TestInspectionBook : public QObject
{
    Q_OBJECT
private slots:
    void settingsAndExclusionsPerItem();
    void deletedItemTakesItsInspection();
    void dropExclusionsOfGoneReadings();
    void textsRoundTrip();
    void damagedTextsGiveDefaults();
};

void TestInspectionBook::settingsAndExclusionsPerItem()
{
    InspectionBook book;
    ItemData first(QStringLiteral("Measure1"), ItemData::MeasureData);
    ItemData second(QStringLiteral("Measure2"), ItemData::MeasureData);
    QSignalSpy settingsSpy(&book, &InspectionBook::settingsChanged);
    QSignalSpy exclusionsSpy(&book, &InspectionBook::exclusionsChanged);

    InspectionSettings iso;
    iso.standard = InspectionSettings::Iso19840;
    iso.nominalUm = 120;
    book.setSettings(&first, iso);
    // Setting equal settings again must not emit: the count stays at 1.
    book.setSettings(&first, iso);
    QCOMPARE(settingsSpy.count(), 1);
    QCOMPARE(book.settings(&first), iso);
    QCOMPARE(book.settings(&second), InspectionSettings());

    book.exclude(&first, 3, QStringLiteral("Repeated spot reading"));
    // Excluding several readings in one call emits one signal, so the two calls give a count of 2.
    book.exclude(&second, {0, 5}, QStringLiteral("Weld"));
    QCOMPARE(exclusionsSpy.count(), 2);
    QVERIFY(book.isExcluded(&first, 3));
    QVERIFY(!book.isExcluded(&first, 0));
    QCOMPARE(book.exclusions(&second),
        (QMap<int, QString> {{0, QStringLiteral("Weld")}, {5, QStringLiteral("Weld")}}));

    // Only the first call changes anything. The second finds reading 0 already included and stays
    // silent, so the count goes from 2 to 3.
    book.include(&second, 0);
    book.include(&second, 0);
    QCOMPARE(exclusionsSpy.count(), 3);
    QCOMPARE(book.exclusions(&second).keys(), QList<int> {5});
}

void TestInspectionBook::deletedItemTakesItsInspection()
{
    InspectionBook book;
    // Allocated on the heap so that it can be destroyed while the book still exists.
    auto *item = new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData);
    InspectionSettings limits;
    limits.standard = InspectionSettings::Limits;
    book.setSettings(item, limits);
    book.exclude(item, 0, QStringLiteral("x"));
    delete item;
    // An item made afterwards, maybe at the same address, starts without an inspection.
    ItemData other(QStringLiteral("Measure2"), ItemData::MeasureData);
    QCOMPARE(book.settings(&other), InspectionSettings());
    QVERIFY(book.exclusions(&other).isEmpty());
}

void TestInspectionBook::dropExclusionsOfGoneReadings()
{
    InspectionBook book;
    ItemData item(QStringLiteral("Store Data"), ItemData::StoreData);
    book.exclude(&item, {1, 4, 9}, QStringLiteral("x"));
    QSignalSpy spy(&book, &InspectionBook::exclusionsChanged);
    // The given index is the first one dropped. From 10 nothing matches 1, 4 or 9, so no signal
    // comes; from 4 both 4 and 9 go with a single signal, and 1 stays.
    book.dropExclusionsFrom(&item, 10);
    QCOMPARE(spy.count(), 0);
    book.dropExclusionsFrom(&item, 4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(book.exclusions(&item).keys(), QList<int> {1});
}

void TestInspectionBook::textsRoundTrip()
{
    InspectionSettings s;
    s.standard = InspectionSettings::SspcPa2;
    // The fraction would be lost if the text kept whole micrometres only.
    s.minimumUm = 100.5;
    s.maximumUm = 150;
    s.areaM2 = 250;
    s.roughnessUm = 25;
    s.sspcLevel = 4;
    s.readingsPerSpot = 5;
    s.spotsPerArea = 4;
    s.automaticClasses = true;
    QCOMPARE(InspectionSettings::fromText(s.toText()), s);

    // Quotes and a non-ASCII letter check that the reasons are escaped and encoded properly.
    const QMap<int, QString> exclusions {
        {0, QStringLiteral("Repeated \"spot\" reading")}, {12, QStringLiteral("Weld \u00e9")}};
    QCOMPARE(InspectionBook::exclusionsFromText(InspectionBook::exclusionsToText(exclusions)),
        exclusions);

    ReportDetails details;
    details.setValue(ReportDetails::Project, QStringLiteral("Bridge 7"));
    details.setValue(ReportDetails::Notes, QStringLiteral("two\nlines"));
    QCOMPARE(ReportDetails::fromText(details.toText()), details);
    // Only fields with a value are listed, each paired with its label.
    QCOMPARE(details.filled(),
        (QList<QPair<QString, QString>> {{QStringLiteral("Project"), QStringLiteral("Bridge 7")},
            {QStringLiteral("Notes"), QStringLiteral("two\nlines")}}));
}

void TestInspectionBook::damagedTextsGiveDefaults()
{
    QCOMPARE(InspectionSettings::fromText(QStringLiteral("not json")), InspectionSettings());
    // Each bad value is handled on its own: the unknown standard becomes None, level 7 is lowered
    // to 5, the negative area falls back to the default and 0 readings per spot is raised to 1.
    const InspectionSettings odd = InspectionSettings::fromText(
        QStringLiteral("{\"standard\":9,\"sspcLevel\":7,\"areaM2\":-5,\"readingsPerSpot\":0}"));
    QCOMPARE(odd.standard, InspectionSettings::None);
    QCOMPARE(odd.sspcLevel, 5);
    QCOMPARE(odd.areaM2, InspectionSettings().areaM2);
    QCOMPARE(odd.readingsPerSpot, 1);
    // Neither a negative number nor a letter can be a reading's index, so both entries are
    // dropped.
    QVERIFY(
        InspectionBook::exclusionsFromText(QStringLiteral("{\"-1\":\"x\",\"a\":\"y\"}")).isEmpty());
    // Valid JSON, but an array where an object is expected.
    QVERIFY(ReportDetails::fromText(QStringLiteral("[1,2]")).isEmpty());
}

QTEST_GUILESS_MAIN(TestInspectionBook)
#include "tst_inspectionbook.moc"
