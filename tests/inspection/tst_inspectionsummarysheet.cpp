// The inspection's verdicts on the summary sheet of an .xlsx export, read back with openpyxl.
#include "export/readingtable.h"
#include "export/xlsxtablewriter.h"
#include "inspection/inspectionbook.h"
#include "inspection/iteminspection.h"
#include "items/itemdata.h"
#include "tests/export/sheetdump.h"
#include "tests/export/testreadings.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Six micrometre readings, one of them (the fourth, 70.0) below 100.
std::unique_ptr<ItemData> measured()
{
    // Each reading is a second later than the one before. The 70 is at row 3, counted from 0,
    // which is the row that the test excludes.
    auto item = std::make_unique<ItemData>(QStringLiteral("Measure1"), ItemData::MeasureData);
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 7, 9));
    int second = 0;
    for (double um : {120.0, 130.0, 110.0, 70.0, 125.0, 115.0})
        item->appendReading(TestReadings::reading(start.addSecs(second++),
                                TestReadings::micrometre(), um, 0, QStringLiteral("Fe")),
            true);
    item->setUnit(TestReadings::micrometre());
    item->updateStatistics();
    return item;
}

// The minimum of 100 lies between the 70 and the next lowest reading, 110, and no reading reaches
// 150. Excluding that one reading is therefore enough to turn the verdict.
InspectionSettings limits()
{
    InspectionSettings settings;
    settings.standard = InspectionSettings::Limits;
    settings.minimumUm = 100;
    settings.maximumUm = 150;
    return settings;
}

// Row and column count from 0. A cell without a value reads as an empty string.
QString text(const QJsonObject &sheet, int row, int column)
{
    return SheetDump::cell(sheet, row, column).value(QStringLiteral("value")).toString();
}
} // namespace

class TestInspectionSummarySheet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void verdictsOnTheSheet_data();
    void verdictsOnTheSheet();
    void noInspectionNoRows();

private:
    // The summary sheet of the item's .xlsx export, as openpyxl reads it.
    QJsonObject summarySheet(const ItemInspection &inspection);

    // Replaced before each test, which also deletes the previous directory, so no test can read
    // the workbook of another.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestInspectionSummarySheet::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QJsonObject TestInspectionSummarySheet::summarySheet(const ItemInspection &inspection)
{
    // The inspection's rows are appended to the summary that the item already has, so both end up
    // on one sheet.
    ReadingTable table = ReadingTable::of(inspection.item());
    table.summary += inspection.summaryRows();
    const QString fileName = dir->filePath(QStringLiteral("readings.xlsx"));
    if (!XlsxTableWriter::write(table, fileName))
        return QJsonObject();
    const QJsonArray sheets = SheetDump::openpyxl(fileName);
    // The summary is the second of two sheets. A failed write or another number of sheets gives an
    // empty object, which the caller can test for.
    return sheets.size() == 2 ? sheets.at(1).toObject() : QJsonObject();
}

void TestInspectionSummarySheet::verdictsOnTheSheet_data()
{
    QTest::addColumn<bool>("excludeTheThinOne");
    QTest::addColumn<QString>("minimumVerdict");
    QTest::addColumn<QString>("minimumFigure");
    QTest::addColumn<QString>("overall");
    // Only the beginning of the overall text is fixed, so the total number of criteria stays open.
    QTest::newRow("a reading below the minimum") << false << "Fail"
                                                 << "70.0 \u03bcm"
                                                 << "Fail: 1 of";
    // With the 70 gone, the lowest reading left is 110, and both the single verdict and the
    // overall one become a pass.
    QTest::newRow("that reading excluded") << true << "Pass"
                                           << "110.0 \u03bcm"
                                           << "Pass";
}

void TestInspectionSummarySheet::verdictsOnTheSheet()
{
    QFETCH(bool, excludeTheThinOne);
    QFETCH(QString, minimumVerdict);
    QFETCH(QString, minimumFigure);
    QFETCH(QString, overall);

    // Declared before the book and the inspection, which are given plain pointers to it, so it is
    // destroyed after them.
    const std::unique_ptr<ItemData> item = measured();
    InspectionBook book;
    book.setSettings(item.get(), limits());
    if (excludeTheThinOne)
        book.exclude(item.get(), 3, QStringLiteral("Weld"));
    ItemInspection inspection(&book);
    inspection.setItem(item.get());
    const QJsonObject sheet = summarySheet(inspection);
    QVERIFY(!sheet.isEmpty());
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();

    // The item's own lines stay first; a blank row, then the inspection.
    QCOMPARE(sheet.value(QStringLiteral("title")).toString(), QStringLiteral("Summary"));
    QCOMPARE(text(sheet, 0, 1), QStringLiteral("Measure1"));
    QCOMPARE(text(sheet, 5, 0), QStringLiteral("Unit"));
    // The item's own summary takes rows 0 to 5. The blank row comes with the inspection, as an
    // item without one has just those six.
    QCOMPARE(text(sheet, 6, 0), QString());
    QCOMPARE(text(sheet, 7, 0), QStringLiteral("Inspection"));
    QCOMPARE(text(sheet, 7, 1), inspection.evaluator().settingsSummary());
    QCOMPARE(text(sheet, 8, 0), QStringLiteral("Verdict"));
    QCOMPARE(text(sheet, 8, 4), QStringLiteral("Note"));

    const QList<InspectionCriterion> criteria = inspection.result().criteria;
    QVERIFY(criteria.size() >= 2);
    // Nine rows come before the criteria: six of the item, the blank one, the settings and the
    // headings. The overall verdict adds one after them.
    QCOMPARE(rows.size(), 9 + criteria.size() + 1);
    bool minimumSeen = false;
    for (int i = 0; i < criteria.size(); ++i) {
        const InspectionCriterion &c = criteria.at(i);
        // Each row is compared with the inspection's own result, so the sheet cannot differ from
        // it in order or wording.
        QCOMPARE(text(sheet, 9 + i, 0), InspectionResult::verdictName(c.verdict));
        QCOMPARE(text(sheet, 9 + i, 1), c.text);
        QCOMPARE(text(sheet, 9 + i, 2), c.figure);
        QCOMPARE(text(sheet, 9 + i, 3), c.limit);
        QCOMPARE(text(sheet, 9 + i, 4), c.note);
        // The criterion for the minimum is recognised by its limit text, which does not depend on
        // its place in the list.
        if (c.limit == QStringLiteral("\u2265 100.0 \u03bcm")) {
            minimumSeen = true;
            QCOMPARE(text(sheet, 9 + i, 0), minimumVerdict);
            QCOMPARE(text(sheet, 9 + i, 2), minimumFigure);
        }
    }
    // Without this the test would pass even if no criterion had that limit and the two checks
    // above never ran.
    QVERIFY(minimumSeen);
    const int last = 9 + criteria.size();
    QCOMPARE(text(sheet, last, 0), QStringLiteral("Overall verdict"));
    QVERIFY2(text(sheet, last, 1).startsWith(overall), qPrintable(text(sheet, last, 1)));
}

void TestInspectionSummarySheet::noInspectionNoRows()
{
    const std::unique_ptr<ItemData> item = measured();
    InspectionBook book;
    ItemInspection inspection(&book);
    inspection.setItem(item.get());
    // Checks the source first, then the sheet: an item without settings adds nothing, not even the
    // blank row, so six rows remain and "Unit" is the last.
    QVERIFY(inspection.summaryRows().isEmpty());
    const QJsonObject sheet = summarySheet(inspection);
    QCOMPARE(sheet.value(QStringLiteral("rows")).toArray().size(), 6);
    QCOMPARE(text(sheet, 5, 0), QStringLiteral("Unit"));
}

QTEST_MAIN(TestInspectionSummarySheet)
#include "tst_inspectionsummarysheet.moc"
