// The workbook layer: dates, ranges and values of a sheet, the .xls file it writes as our reader
// and xlrd read it, and the round trip of a reading table through a file.
#include "device/dmmdata.h"
#include "export/compoundfile.h"
#include "export/exceldate.h"
#include "export/importrows.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "export/xlswriter.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "sheetdump.h"
#include "testreadings.h"

#include <QAbstractTableModel>
#include <QIdentityProxyModel>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {
// Serves both as a Qt pattern for texts and as the number format of the sheet's date-time cells;
// tableLayout() expects this exact string back from the file, so a change here has to suit both
// uses.
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A reading table of any length without readings behind it, for sheets of the largest size.
class GeneratedTable : public QAbstractTableModel
{
public:
    explicit GeneratedTable(int rows)
        : m_rows(rows)
    { }

    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_rows; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 5; }
    // Answers the display role alone, so a request for DataModel::DateTimeRole gets an invalid
    // QVariant and the sheet has to work from the texts.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const int row = index.row();
        switch (index.column()) {
        // The running number starts at 1, so row 65534 shows 65535.
        case 0:
            return row + 1;
        // One second per row keeps the times distinct and on a single day: the last row of the
        // largest table, 65534, gives 18:12:14.
        case 1:
            return QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(row).toString(DateTimeFormat);
        // The values repeat after 1250 rows, from "0.0" to "1249.0".
        case 2:
            return QString::number(row % 1250, 'f', 1);
        case 3:
            return TestReadings::micrometre();
        // Twelve characters repeated ten times make 120 per row, so 65,535 rows bring 7,864,200
        // characters, more than the 7,143,424 bytes that largestSheet() wants the file to exceed.
        default:
            // Long and all different, so the string table outgrows the plain FAT.
            return QStringLiteral("basis %1 ").arg(row, 5, 10, QLatin1Char('0')).repeated(10);
        }
    }

private:
    int m_rows;
};

// An item with readings and the table that shows it.
struct ShownItem
{
    // Fills the item first and connects the table last, so the table gets the finished list of
    // readings.
    explicit ShownItem(const QList<DmmData *> &readings, const QString &unit)
        : item(QStringLiteral("Measure1"), ItemData::MeasureData)
    {
        for (DmmData *reading : readings)
            item.appendReading(reading, false);
        item.setUnit(unit);
        table.setItem(&item);
        table.setReadings(item.readings());
    }
    // The body runs before the members are destroyed, so the table lets go of the readings while
    // the item still exists.
    ~ShownItem() { table.clear(); }

    // Declared before the table, which holds a pointer to it: members are destroyed in reverse
    // order, so the item outlives the table.
    ItemData item;
    DataModel table;
};

// The table as its texts alone: how a table that gives no date-times is written.
class DisplayOnly : public QIdentityProxyModel
{
public:
    // The source model is not owned by the proxy and has to outlive it.
    explicit DisplayOnly(QAbstractItemModel *table) { setSourceModel(table); }
    // Answers other roles with an invalid QVariant, which hides the date-times behind
    // DataModel::DateTimeRole and leaves the display texts unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QIdentityProxyModel::data(index, role) : QVariant();
    }
};

// Expected serial of a reading's time. The integer division drops the milliseconds, as the shown
// text does: 08:07:09.999 counts as 29229 seconds.
double serialOf(const QDateTime &time)
{
    return ExcelDate::serial(time.date(), time.time().msecsSinceStartOfDay() / 1000);
}
} // namespace

// Qt Test runs each slot as a test of its own, once for each row that the slot with the same name
// and "_data" supplies. The early tests check dates, ranges and cell values in memory. The later
// ones mostly fill a Worksheet, save it through Workbook::saveAs() and read the file back through
// xlrd, Workbook::open() or LibreOffice. The expected side comes from the table or readings that
// filled the sheet, from fixed values, or from a second way to make the same bytes.
class TestWorkbookFile : public QObject
{
    Q_OBJECT

private slots:
    void dateSerial_data();
    void dateSerial();
    void dateParse_data();
    void dateParse();
    void ranges_data();
    void ranges();
    void valueConversion();
    void tableLayout();
    void numberWidths_data();
    void numberWidths();
    void timesAsTheirTexts_data();
    void timesAsTheirTexts();
    void savedAsComposed_data();
    void savedAsComposed();
    void overwrittenCells();
    void roundTrip_data();
    void roundTrip();
    void emptyTable();
    void longStrings();
    void largestSheet();
    void tooManyRows();
    void failedSave();
    void libreOfficeReadsIt();

private:
    // Shared by the tests, so each uses its own file name. The rows of one data-driven test reuse
    // that name, which means their later saves replace an existing file. The folder is removed
    // with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

// A serial of -1 marks a date that cannot be held. The whole part counts days and the fraction is
// the share of the day: 29229 / 86400 = 0.338298611111.
void TestWorkbookFile::dateSerial_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("serial");

    QTest::newRow("a reading's time") << QDate(2024, 3, 5) << 29229 << 45356.338298611111;
    QTest::newRow("first day") << QDate(1900, 1, 1) << 0 << 1.0;
    // Serial 60 belongs to 1900-02-29, a day that did not exist, so the serials step from 59 to 61
    // between two neighbouring days.
    QTest::newRow("last day before the phantom leap day") << QDate(1900, 2, 28) << 0 << 59.0;
    QTest::newRow("first day after the phantom leap day") << QDate(1900, 3, 1) << 0 << 61.0;
    // Day 0 is 1899-12-30, so a time without a date is its fraction alone: 43200 / 86400 = 0.5.
    QTest::newRow("time of day alone") << QDate(1899, 12, 30) << 43200 << 0.5;
    QTest::newRow("hour 24 carries into the next day") << QDate(2024, 3, 5) << 86400 << 45357.0;
    QTest::newRow("last day") << QDate(9999, 12, 31) << 0 << 2958465.0;
    // One day before serial 1 would be 0, which already stands for 1899-12-30, so this date is
    // refused although the day before it is accepted.
    QTest::newRow("before 1900") << QDate(1899, 12, 31) << 0 << -1.0;
    QTest::newRow("after 9999") << QDate(10000, 1, 1) << 0 << -1.0;
}

// Checks both directions with one row: date and seconds to serial, then the expected serial back
// to a date-time.
void TestWorkbookFile::dateSerial()
{
    QFETCH(QDate, date);
    QFETCH(int, seconds);
    QFETCH(double, serial);
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond, while one second is about
    // 1.16e-5, so an error of a second cannot pass.
    QVERIFY(qAbs(ExcelDate::serial(date, seconds) - serial) < 1e-9);
    // Reading the serial back gives the date-time; dates Excel cannot hold give none.
    const QDateTime back = ExcelDate::dateTime(serial, ExcelDate::DateSystem::From1900);
    // Seconds of 86400 are split into one more day and 0 seconds, so the hour 24 row expects
    // 2024-03-06 00:00:00 back.
    if (serial < 0)
        QVERIFY(!back.isValid());
    else
        QCOMPARE(back,
            QDateTime(date.addDays(seconds / 86400),
                QTime::fromMSecsSinceStartOfDay(seconds % 86400 * 1000)));
}

// Rows that are not valid carry placeholders for date and seconds, which dateParse() does not look
// at.
void TestWorkbookFile::dateParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("seconds");

    QTest::newRow("table time") << "2024-03-05 08:07:09" << true << QDate(2024, 3, 5) << 29229;
    // Hour 24 is accepted as it stands: the date stays 2024-03-05 with 86400 seconds, and the
    // carry into the next day is left to ExcelDate::serial().
    QTest::newRow("midnight rounded up")
        << "2024-03-05 24:00:00" << true << QDate(2024, 3, 5) << 86400;
    QTest::newRow("leap day") << "2024-02-29 00:00:00" << true << QDate(2024, 2, 29) << 0;
    QTest::newRow("no such day") << "2023-02-29 00:00:00" << false << QDate() << 0;
    QTest::newRow("minute 60") << "2024-03-05 08:60:00" << false << QDate() << 0;
    // This text and the one with a sign are 19 characters long like a real table time, so checking
    // the length alone would let them through.
    QTest::newRow("ISO T") << "2024-03-05T08:07:09" << false << QDate() << 0;
    QTest::newRow("no seconds") << "2024-03-05 08:07" << false << QDate() << 0;
    QTest::newRow("sign in a field") << "2024-03-05 -8:07:09" << false << QDate() << 0;
    QTest::newRow("value text") << "    OL" << false << QDate() << 0;
}

// The two results are compared just for texts that parse; what they hold after a refusal is not
// part of the test.
void TestWorkbookFile::dateParse()
{
    QFETCH(QString, text);
    QDate date;
    // Starts at a value no row expects, so a successful parse that leaves the seconds unset fails,
    // even where 0 is expected.
    int seconds = -1;
    const bool parsed = ExcelDate::parse(text, &date, &seconds);
    QTEST(parsed, "valid");
    if (parsed) {
        QTEST(date, "date");
        QTEST(seconds, "seconds");
    }
}

// In these points x is the row and y the column, so "A2:E13" runs from (1, 0) to (12, 4).
void TestWorkbookFile::ranges_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("valid");
    // The cells (row, column counted from 0) the range starts and ends at.
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("last");

    // The row in the name is counted from 1 and the point from 0: row 13 becomes 12, column E
    // becomes 4.
    QTest::newRow("data block") << "A2:E13" << true << QPoint(1, 0) << QPoint(12, 4);
    // The end lies above the start. The range is valid, and its corners are put in order, so it
    // covers B1 and B2.
    QTest::newRow("empty table's range turns round")
        << "B2:B1" << true << QPoint(0, 1) << QPoint(1, 1);
    QTest::newRow("one cell") << "C7" << true << QPoint(6, 2) << QPoint(6, 2);
    QTest::newRow("lower case") << "c2:e3" << true << QPoint(1, 2) << QPoint(2, 4);
    // IV is column 9 * 26 + 22 = 256, index 255; with row 65536 it is the last cell that a range
    // may name.
    QTest::newRow("last row and column")
        << "IV65536" << true << QPoint(65535, 255) << QPoint(65535, 255);
    QTest::newRow("beyond the last row") << "A2:E65537" << false << QPoint() << QPoint();
    QTest::newRow("beyond the last column") << "IW1" << false << QPoint() << QPoint();
    QTest::newRow("row 0") << "A0:B2" << false << QPoint() << QPoint();
    QTest::newRow("no row") << "A2:E" << false << QPoint() << QPoint();
    QTest::newRow("no column") << "2:5" << false << QPoint() << QPoint();
    QTest::newRow("empty") << "" << false << QPoint() << QPoint();
}

// Formats and values take the same range texts and must agree on which are valid.
void TestWorkbookFile::ranges()
{
    QFETCH(QString, range);
    QFETCH(bool, valid);
    QFETCH(QPoint, first);
    QFETCH(QPoint, last);

    Worksheet sheet;
    QCOMPARE(sheet.setNumberFormat(range, QStringLiteral("@")), valid);
    // A single value for a range of possibly many cells: it lands in the first cell, and the rest
    // get none.
    QCOMPARE(sheet.setValues(range, {{1}}), valid);
    if (!valid) {
        // A refused range must leave no trace in the sheet.
        QCOMPARE(sheet.rowCount(), 0);
        return;
    }
    // The sheet has a single number format, so cells inside the range report 0 and cells outside
    // report -1.
    QCOMPARE(sheet.numberFormat(first.x(), first.y()), 0);
    QCOMPARE(sheet.numberFormat(last.x(), last.y()), 0);
    // For the range at the sheet's last cell, this asks for column 256 and the next line for row
    // 65536; positions past the limits must also answer -1.
    QCOMPARE(sheet.numberFormat(first.x(), last.y() + 1), -1);
    QCOMPARE(sheet.numberFormat(last.x() + 1, first.y()), -1);
    // A range that starts in the first row has no row above it to ask about.
    if (first.x() > 0)
        QCOMPARE(sheet.numberFormat(first.x() - 1, first.y()), -1);
    // For "B2:B1" this is B1, which shows that values too are placed from the upper corner after
    // the turn.
    QCOMPARE(sheet.cell(first.x(), first.y()).type, SheetCell::Number);
}

// The type of a cell follows from the value and from the cell's number format together: the same
// time text becomes a date-time in column B and stays text in column C.
void TestWorkbookFile::valueConversion()
{
    Worksheet sheet;
    // The formats reach down to row 4, one row past the values, which matters for the row count
    // below.
    QVERIFY(sheet.setNumberFormat(QStringLiteral("B1:B4"), DateTimeFormat));
    QVERIFY(sheet.setNumberFormat(QStringLiteral("C1:C4"), QStringLiteral("@")));
    const QString time = QStringLiteral("2024-03-05 08:07:09");
    // The range bounds what is written: the fourth value of the first row and the whole fourth row
    // lie outside A1:C3 and are dropped.
    QVERIFY(sheet.setValues(QStringLiteral("A1:C3"),
        {
            {7, time, time, QStringLiteral("extra column")},
            {QString(), QStringLiteral("2023-02-29 08:07:09"), 2.5},
            {QStringLiteral("12.5"), QStringLiteral("    OL"), QVariant()},
            {QStringLiteral("extra row")},
        }));

    // Three rows, although the formats cover four: a cell with a format but no value does not
    // count.
    QCOMPARE(sheet.rowCount(), 3);
    QCOMPARE(sheet.columnCount(), 3);
    const SheetCell &number = sheet.cell(0, 0);
    QCOMPARE(number.type, SheetCell::Number);
    QCOMPARE(number.number, 7.0);
    const SheetCell &dateTime = sheet.cell(0, 1);
    QCOMPARE(dateTime.type, SheetCell::DateTime);
    QVERIFY(qAbs(dateTime.number - 45356.338298611111) < 1e-9);
    // The text format keeps a date-time text as text.
    QCOMPARE(sheet.cell(0, 2).type, SheetCell::Text);
    QCOMPARE(sheet.cell(0, 2).text, time);
    // An empty string makes an empty cell, as does the invalid QVariant in C3.
    QCOMPARE(sheet.cell(1, 0).type, SheetCell::Empty);
    // 2023 has no 29 February, so the text is kept as it came instead of becoming a date-time or
    // being lost.
    QCOMPARE(sheet.cell(1, 1).type, SheetCell::Text);
    // The text format does not turn a number into text.
    QCOMPARE(sheet.cell(1, 2).type, SheetCell::Number);
    // Outside a date-time format a number text stays text: the export never relies on more.
    QCOMPARE(sheet.cell(2, 0).type, SheetCell::Text);
    QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("    OL"));
    QCOMPARE(sheet.cell(2, 2).type, SheetCell::Empty);
}

// Checks the file of a filled table through xlrd, a reader independent of our own, so that an
// error shared by our writer and reader cannot hide.
void TestWorkbookFile::tableLayout()
{
    const ShownItem shown(
        TestReadings::twelve(TestReadings::micrometre()), TestReadings::micrometre());
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), shown.table));
    const QString fileName = dir.filePath(QStringLiteral("layout.xls"));
    QVERIFY(book.saveAs(fileName));

    const QJsonObject sheet = SheetDump::xlrd(fileName);
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.value(QStringLiteral("sheets")).toArray().size(), 1);
    // Mode 0 is the date system that counts from 1900, the one the expected serials are in.
    QCOMPARE(sheet.value(QStringLiteral("datemode")).toInt(), 0);
    // Twelve readings and the header row.
    QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 13);
    QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), 5);

    const QStringList headers = {"No.", "Time", "Value", "Unit", "Basis"};
    for (int column = 0; column < 5; ++column) {
        const QJsonObject header = SheetDump::cell(sheet, 0, column);
        QCOMPARE(header.value(QStringLiteral("type")).toString(), QStringLiteral("text"));
        QCOMPARE(header.value(QStringLiteral("value")).toString(), headers.at(column));
        QCOMPARE(header.value(QStringLiteral("format")).toString(), QStringLiteral("General"));
    }

    const QList<DmmData *> readings = shown.item.readings();
    // Sheet row 0 is the header, so reading n of the list stands in row n + 1.
    for (int row = 1; row <= 12; ++row) {
        const DmmData *reading = readings.at(row - 1);
        const QJsonObject number = SheetDump::cell(sheet, row, 0);
        QCOMPARE(number.value(QStringLiteral("type")).toString(), QStringLiteral("number"));
        QCOMPARE(number.value(QStringLiteral("value")).toDouble(), double(row));
        const QJsonObject time = SheetDump::cell(sheet, row, 1);
        QCOMPARE(time.value(QStringLiteral("type")).toString(), QStringLiteral("date"));
        QCOMPARE(time.value(QStringLiteral("format")).toString(), DateTimeFormat);
        QVERIFY(qAbs(time.value(QStringLiteral("value")).toDouble() - serialOf(reading->time()))
            < 1e-9);
        // Value, unit and basis are written as texts with the text format, so "12.5" is not read
        // as a number and the padding of a value is kept.
        const QStringList texts = {reading->textUm(), TestReadings::micrometre(), reading->basis()};
        for (int column = 2; column < 5; ++column) {
            const QJsonObject text = SheetDump::cell(sheet, row, column);
            QCOMPARE(text.value(QStringLiteral("type")).toString(), QStringLiteral("text"));
            QCOMPARE(text.value(QStringLiteral("format")).toString(), QStringLiteral("@"));
            QCOMPARE(text.value(QStringLiteral("value")).toString(), texts.at(column - 2));
        }
    }
    QVERIFY(qAbs(SheetDump::cell(sheet, 1, 1).value(QStringLiteral("value")).toDouble()
                - 45356.338298611111)
        < 1e-9);
    // The leading spaces belong to the shown text and must survive the file.
    QCOMPARE(SheetDump::cell(sheet, 3, 2).value(QStringLiteral("value")).toString(),
        QStringLiteral("    OL"));
    QCOMPARE(SheetDump::cell(sheet, 7, 2).value(QStringLiteral("value")).toString(),
        QStringLiteral("   -OL"));

    // Each column is as wide as its widest content (in 1/256 of a digit), no wider than needed.
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    const int widest[] = {3, 19, 6, 4, 5}; // "No.", a time, "    OL", "Unit", "Basis"
    for (int column = 0; column < 5; ++column) {
        // A width missing from the dump reads as 0 and fails the lower bound.
        const int width = widths.value(QString::number(column)).toInt();
        // Up to two characters of margin are allowed: the time column, 19 characters wide, may
        // have a width from 4864 to 5376.
        QVERIFY2(width >= widest[column] * 256 && width <= (widest[column] + 2) * 256,
            qPrintable(QStringLiteral("column %1 width %2").arg(column).arg(width)));
    }
}

// The rows sit around the points where "%.10g" changes its form, because the column width depends
// on the length of that text.
void TestWorkbookFile::numberWidths_data()
{
    QTest::addColumn<double>("number");

    QTest::newRow("zero") << 0.0;
    // Shown as "-0", two characters, where plain zero takes one.
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("one digit") << 7.0;
    QTest::newRow("negative") << -7.0;
    QTest::newRow("nine") << 9.0;
    QTest::newRow("ten") << 10.0;
    QTest::newRow("last row number") << 65535.0;
    QTest::newRow("ten digits") << 9999999999.0;
    QTest::newRow("ten digits, negative") << -9999999999.0;
    // The eleventh digit switches to the exponent form: "1e+10" has 5 characters, so the column is
    // narrower (6 * 256 = 1536) than for ten digits (11 * 256 = 2816).
    QTest::newRow("eleven digits") << 10000000000.0;
    QTest::newRow("large") << 1e15;
    QTest::newRow("fraction") << 2.5;
    // Below 0.0001 the exponent form applies as well: "1.2345e-05", 10 characters.
    QTest::newRow("small fraction") << 0.000012345;
}

// Columns fit to the numbers as shown with ten significant digits.
void TestWorkbookFile::numberWidths()
{
    QFETCH(double, number);

    Worksheet sheet;
    // setCell() counts rows and columns from 1, while columnWidth() below counts columns from 0,
    // so both mean column A.
    QVERIFY(sheet.setCell(1, 1, number));
    sheet.autoFitColumns();
    char shown[32];
    const int length = std::snprintf(shown, sizeof shown, "%.10g", number);
    // One character of margin is added to the text: 65535 takes (5 + 1) * 256 = 1536.
    QCOMPARE(sheet.columnWidth(0), (length + 1) * 256);
}

// The rows cover times where a conversion straight from the date-time could differ from one by way
// of the text: dropped milliseconds, dates outside Excel's range, and time zones.
void TestWorkbookFile::timesAsTheirTexts_data()
{
    QTest::addColumn<QDateTime>("time");

    const QDate day(2024, 3, 5);
    QTest::newRow("a reading's time") << QDateTime(day, QTime(8, 7, 9));
    QTest::newRow("milliseconds, not shown") << QDateTime(day, QTime(8, 7, 9, 999));
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0));
    // Rounding the half second up would move this time to midnight of the next day; it has to be
    // cut off, as the text does.
    QTest::newRow("last second of a day") << QDateTime(day, QTime(23, 59, 59, 500));
    QTest::newRow("no time") << QDateTime();
    QTest::newRow("first day") << QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1));
    QTest::newRow("before the phantom leap day") << QDateTime(QDate(1900, 2, 28), QTime(12, 0));
    QTest::newRow("after the phantom leap day") << QDateTime(QDate(1900, 3, 1), QTime(12, 0));
    QTest::newRow("before 1900") << QDateTime(QDate(1899, 12, 31), QTime(12, 0));
    // This day is serial 0, which ExcelDate::serial() accepts, so unlike the day after it this
    // time has a serial: 0.25.
    QTest::newRow("the day before 1900-01-01") << QDateTime(QDate(1899, 12, 30), QTime(6, 0));
    QTest::newRow("year 999") << QDateTime(QDate(999, 1, 1), QTime(12, 0));
    QTest::newRow("last second Excel holds") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0));
    // The shown text has the clock time of the date-time's own zone, so neither this row nor the
    // next, 5:30 hours ahead of UTC, may be converted to local time.
    QTest::newRow("UTC") << QDateTime(day, QTime(8, 7, 9), Qt::UTC);
    QTest::newRow("offset from UTC") << QDateTime(day, QTime(8, 7, 9), Qt::OffsetFromUTC, 19800);
}

// The export gives the sheet the readings' date-times instead of their texts: the file is the
// one their texts make, byte for byte, cell widths included.
void TestWorkbookFile::timesAsTheirTexts()
{
    QFETCH(QDateTime, time);

    QList<DmmData *> readings = TestReadings::twelve(TestReadings::micrometre());
    // The time is set before the readings go into the item and its table. It is the sixth reading,
    // at index 5.
    readings.at(5)->setTime(time);
    ShownItem shown(readings, TestReadings::micrometre());
    // Together with the check on the proxy below, this makes sure that the two sheets really take
    // different ways; otherwise equal files would prove nothing.
    QCOMPARE(shown.table.index(5, 1).data(DataModel::DateTimeRole).toDateTime(), time);
    DisplayOnly texts(&shown.table);
    QVERIFY(!texts.index(5, 1).data(DataModel::DateTimeRole).isValid());

    Workbook fromDateTimes;
    Workbook fromTexts;
    QVERIFY(TableSheet::fill(fromDateTimes.firstSheet(), shown.table));
    QVERIFY(TableSheet::fill(fromTexts.firstSheet(), texts));
    // The header takes row 0, so the table's row 5 is the sheet's row 6.
    const SheetCell &cell = fromDateTimes.firstSheet().cell(6, 1);
    const SheetCell &textCell = fromTexts.firstSheet().cell(6, 1);
    // Comparing the one cell first tells which part differs, which a mismatch of the whole streams
    // would not show.
    QCOMPARE(cell.type, textCell.type);
    QCOMPARE(cell.number, textCell.number);
    QCOMPARE(cell.text, textCell.text);
    QCOMPARE(XlsWriter::workbookStream(fromDateTimes.firstSheet()),
        XlsWriter::workbookStream(fromTexts.firstSheet()));
}

// The save writes the compound file's parts around the stream instead of composing the file in
// memory: the bytes must be those of the composed file.
void TestWorkbookFile::savedAsComposed_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("textLength");
    QTest::newRow("one cell, the stream padded to 4096 bytes") << 1 << 1;
    QTest::newRow("a stream ending inside a sector") << 300 << 7;
    // 2000 texts of 4000 characters make 8,000,000 bytes, past the 7,143,424 that the 109 FAT
    // sectors listed in the header can cover.
    QTest::newRow("8 MB of texts, so that DIFAT sectors list the FAT") << 2000 << 4000;
    QTest::newRow("cells written in several pieces") << 40000 << 1;
}

void TestWorkbookFile::savedAsComposed()
{
    QFETCH(int, rows);
    QFETCH(int, textLength);
    Workbook book;
    for (int row = 1; row <= rows; ++row) {
        // The row number at the end makes each text different, so the size of the string table
        // grows with the rows.
        QVERIFY(book.firstSheet().setCell(
            row, 1, QString(textLength, QChar('a' + row % 26)) + QString::number(row)));
        QVERIFY(book.firstSheet().setCell(row, 2, row * 1.5));
    }
    const QString fileName = dir.filePath(QStringLiteral("composed.xls"));
    QVERIFY(book.saveAs(fileName));
    QFile saved(fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray stream = XlsWriter::workbookStream(book.firstSheet());
    const QByteArray composed = CompoundFile::withWorkbook(stream);
    // Compared before the contents, so that a file cut short or too long is reported with both
    // sizes.
    QCOMPARE(saved.size(), qint64(composed.size()));
    QVERIFY(saved.readAll() == composed);
    // The file consists of whole 512-byte sectors, header included.
    QCOMPARE(composed.size() % 512, 0);
}

// Cells written over keep none of their earlier texts: the file is that of a sheet given only
// the last values.
void TestWorkbookFile::overwrittenCells()
{
    Workbook overwritten;
    Worksheet &sheet = overwritten.firstSheet();
    // The first values are chosen so that some texts vanish altogether, while "first" and "kept"
    // also stand in cells that are not written over.
    QVERIFY(sheet.setValues(QStringLiteral("A1:C2"),
        {{QStringLiteral("first"), QStringLiteral("gone"), QStringLiteral("kept")},
            {QStringLiteral("also gone"), 2.5, QStringLiteral("first")}}));
    QVERIFY(sheet.setCell(1, 2, QStringLiteral("second")));
    QVERIFY(sheet.setCell(2, 1, 7));
    QVERIFY(sheet.setCell(2, 2, QStringLiteral("kept")));
    // An empty string clears A1. "first" must stay in the file all the same, because C2 still uses
    // it.
    QVERIFY(sheet.setCell(1, 1, QString()));

    Workbook direct;
    // The same final cells, written once. The streams can be equal only if the strings come out in
    // an order that does not depend on when they were first written.
    QVERIFY(direct.firstSheet().setValues(QStringLiteral("A1:C2"),
        {{QString(), QStringLiteral("second"), QStringLiteral("kept")},
            {7, QStringLiteral("kept"), QStringLiteral("first")}}));
    QCOMPARE(sheet.cell(0, 0).type, SheetCell::Empty);
    QCOMPARE(sheet.cell(1, 1).text, QStringLiteral("kept"));
    QCOMPARE(XlsWriter::workbookStream(sheet), XlsWriter::workbookStream(direct.firstSheet()));
}

void TestWorkbookFile::roundTrip_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("micrometre item") << TestReadings::micrometre();
    QTest::newRow("mil item") << QStringLiteral("mil");
}

// Takes readings through table, sheet, file, opened sheet and import into a second item, then
// compares the two tables and the readings behind them.
void TestWorkbookFile::roundTrip()
{
    QFETCH(QString, unit);
    const ShownItem exported(TestReadings::twelve(unit), unit);
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), exported.table));
    const QString fileName = dir.filePath(QStringLiteral("roundtrip.xls"));
    QVERIFY(book.saveAs(fileName));

    Workbook opened;
    QVERIFY(opened.open(fileName));
    const QList<QVariantList> rows = opened.usedRangeValues();
    QCOMPARE(rows.size(), 13);
    // The number column comes back as a number, the time as a date-time, and the value as the text
    // it was written as.
    QCOMPARE(rows.at(1).at(0).userType(), int(QMetaType::Double));
    QCOMPARE(rows.at(1).at(1).userType(), int(QMetaType::QDateTime));
    QCOMPARE(rows.at(1).at(2).userType(), int(QMetaType::QString));

    ItemData imported(QStringLiteral("Import1"), ItemData::ImportData);
    // The rows are passed on with the header among them; the import has to leave it out to end at
    // 12 readings.
    QVERIFY(ImportRows::appendReadings(&imported, rows));
    QCOMPARE(imported.readings().size(), 12);
    // The item's unit is taken from what was imported, so the comparison also shows that the unit
    // came through the file.
    imported.setUnit(imported.readings().last()->unit());
    QCOMPARE(imported.unit(), unit);
    DataModel importedTable;
    importedTable.setItem(&imported);
    importedTable.setReadings(imported.readings());

    // What the table shows is what came back, row by row in sheet order.
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(
                importedTable.index(row, column).data(), exported.table.index(row, column).data());
        }
        const DmmData *before = exported.item.readings().at(row);
        const DmmData *after = imported.readings().at(row);
        // Equal for times on whole seconds; the sheet does not hold milliseconds.
        QCOMPARE(after->time(), before->time());
        QCOMPARE(after->overRange(), before->overRange());
        const bool um = unit == TestReadings::micrometre();
        QCOMPARE(um ? after->valueUm() : after->valueMil(),
            (um ? before->textUm() : before->textMil()).toDouble());
    }
    importedTable.clear();
}

// A table without readings still gives a sheet with its header, five cells wide, and the formats
// of the data columns must not add rows to it.
void TestWorkbookFile::emptyTable()
{
    const ShownItem shown({}, TestReadings::micrometre());
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), shown.table));
    const QString fileName = dir.filePath(QStringLiteral("empty.xls"));
    QVERIFY(book.saveAs(fileName));

    const QJsonObject sheet = SheetDump::xlrd(fileName);
    QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 1);
    QCOMPARE(SheetDump::cell(sheet, 0, 1).value(QStringLiteral("value")).toString(),
        QStringLiteral("Time"));

    Workbook opened;
    QVERIFY(opened.open(fileName));
    QCOMPARE(opened.usedRangeValues().size(), 1);
    QCOMPARE(opened.usedRangeValues().first().size(), 5);
}

void TestWorkbookFile::longStrings()
{
    // Texts of every length around the record size, one byte or two per character, so that
    // strings start, split and end at every kind of CONTINUE boundary.
    QList<QVariantList> rows;
    // The é still fits in one byte, so these texts take one byte per character; the Greek letters
    // below need two.
    const QString latin = QStringLiteral("abcdefgh\u00e9");
    const QString greek = QStringLiteral("\u03bc\u03bd\u03be\u03bfm");
    // The lengths run from 1 to 97 characters before the number is added, and every third text is
    // Greek, so the position and width of the strings at a record's end keep changing.
    for (int i = 0; i < 3000; ++i) {
        const QString &alphabet = i % 3 == 0 ? greek : latin;
        QString text;
        for (int c = 0; c <= i % 97; ++c)
            text.append(alphabet.at((c + i) % alphabet.size()));
        rows.append({text + QString::number(i)});
    }
    // One character that needs two bytes at the very end makes the whole text wide, although 4000
    // of its characters would fit in one byte each.
    rows.append({QString(4000, QLatin1Char('x')) + QChar(0x03bc)});
    rows.append({QString(8000, QChar(0x00b5))});
    // Texts that run over two and more CONTINUE records.
    const QList<QVariantList> longest = {
        {QString(20000, QChar(0x03bc))},
        {QString(20000, QChar(0x00b5))},
        {QString(40000, QLatin1Char('x'))},
    };

    Workbook book;
    QVERIFY(book.firstSheet().setValues(QStringLiteral("A1:A%1").arg(rows.size()), rows));
    QVERIFY(book.firstSheet().setValues(QStringLiteral("B1:B3"), longest));
    const QString fileName = dir.filePath(QStringLiteral("strings.xls"));
    QVERIFY(book.saveAs(fileName));

    const QJsonObject sheet = SheetDump::xlrd(fileName);
    const QJsonArray read = sheet.value(QStringLiteral("rows")).toArray();
    QCOMPARE(read.size(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(SheetDump::cell(sheet, row, 0).value(QStringLiteral("value")).toString(),
            rows.at(row).at(0).toString());
    }
    // The third long text is left out here because it comes back shortened; it has its own check
    // below.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(SheetDump::cell(sheet, row, 1).value(QStringLiteral("value")).toString(),
            longest.at(row).at(0).toString());
    }
    // A cell holds at most 32,767 characters, as in Excel.
    QCOMPARE(SheetDump::cell(sheet, 2, 1).value(QStringLiteral("value")).toString(),
        QString(32767, QLatin1Char('x')));

    Workbook opened;
    QVERIFY(opened.open(fileName));
    const QList<QVariantList> values = opened.usedRangeValues();
    QCOMPARE(values.size(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(values.at(row).at(0), rows.at(row).at(0));
        // Column B holds three texts, yet the used range is a rectangle, so the rows further down
        // must give an invalid QVariant there instead of a shorter list.
        const QVariant longer = row < 2 ? longest.at(row).at(0)
            : row == 2                  ? QVariant(QString(32767, QLatin1Char('x')))
                                        : QVariant();
        QCOMPARE(values.at(row).at(1), longer);
    }
}

void TestWorkbookFile::largestSheet()
{
    // With the header this fills all 65536 rows of the format.
    const GeneratedTable table(65535);
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), table));
    const QString fileName = dir.filePath(QStringLiteral("largest.xls"));
    QVERIFY(book.saveAs(fileName));

    // Past 109 FAT sectors (about 7 MB) the FAT is listed in DIFAT sectors.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each of the 109 FAT sectors has 128 entries, and each entry covers one 512-byte sector:
    // 7,143,424 bytes.
    QVERIFY(file.size() > 109 * 128 * 512);
    const QByteArray header = file.read(76);
    // The four bytes at offset 72 of the header are the number of DIFAT sectors, stored with the
    // low byte first.
    QVERIFY(qFromLittleEndian<quint32>(header.constData() + 72) > 0);
    file.close();

    // Dumps three rows, the first two and the last, to keep the output small; the last is thus at
    // index 2 of the dump, while the row count is still that of the whole sheet.
    const QJsonObject sheet = SheetDump::xlrd(fileName, QStringLiteral("0,1,-1"));
    QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 65536);
    const QJsonObject last = SheetDump::cell(sheet, 2, 4);
    QCOMPARE(
        last.value(QStringLiteral("value")).toString(), table.index(65534, 4).data().toString());
    QCOMPARE(SheetDump::cell(sheet, 2, 0).value(QStringLiteral("value")).toDouble(), 65535.0);

    Workbook opened;
    QVERIFY(opened.open(fileName));
    const QList<QVariantList> rows = opened.usedRangeValues();
    QCOMPARE(rows.size(), 65536);
    for (int row = 0; row < 65535; ++row) {
        const QVariantList &cells = rows.at(row + 1);
        QCOMPARE(cells.at(0).toDouble(), double(row + 1));
        // The cell is a date-time and the table has a text, so the date-time is formatted back
        // with the same pattern.
        QCOMPARE(cells.at(1).toDateTime().toString(DateTimeFormat),
            table.index(row, 1).data().toString());
        for (int column = 2; column < 5; ++column)
            QCOMPARE(cells.at(column), table.index(row, column).data());
    }
}

// One row more than largestSheet(): with the header it would take 65537 rows, so fill() has to
// refuse.
void TestWorkbookFile::tooManyRows()
{
    const GeneratedTable table(65536);
    Workbook book;
    QVERIFY(!TableSheet::fill(book.firstSheet(), table));
}

// A save that cannot succeed reports it through its result and leaves the target as it was.
void TestWorkbookFile::failedSave()
{
    Workbook book;
    QVERIFY(book.firstSheet().setCell(1, 1, QStringLiteral("No.")));
    const QString missingFolder = dir.filePath(QStringLiteral("missing/out.xls"));
    QVERIFY(!book.saveAs(missingFolder));
    QVERIFY(!QFileInfo::exists(missingFolder));

    // A folder in the way is left as it is.
    const QString folder = dir.filePath(QStringLiteral("folder.xls"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xls")));
    QVERIFY(!book.saveAs(folder));
    QVERIFY(QFileInfo(folder).isDir());
}

// Uses a full spreadsheet program as one more independent reader and is skipped where it is not
// installed.
void TestWorkbookFile::libreOfficeReadsIt()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    const ShownItem shown(
        TestReadings::twelve(TestReadings::micrometre()), TestReadings::micrometre());
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), shown.table));
    const QString fileName = dir.filePath(QStringLiteral("office.xls"));
    QVERIFY(book.saveAs(fileName));

    QProcess process;
    // The profile goes into the test's own folder, so the run neither changes the user's
    // LibreOffice settings nor gets in the way of an instance already running.
    process.start(office,
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
            dir.path(), fileName});
    // Waits up to two minutes. The end of the process alone does not tell that the file was
    // converted; opening the CSV below does.
    QVERIFY(process.waitForFinished(120000));
    QFile csv(dir.filePath(QStringLiteral("office.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("No.,Time,Value,Unit,Basis"));
    QCOMPARE(lines.at(1), QStringLiteral("1,2024-03-05 08:07:09,12.5,\u03bcm,Fe"));
    // The leading spaces of the over-range text are still there after the conversion.
    QCOMPARE(lines.at(3), QStringLiteral("3,2024-03-05 08:07:11,    OL,\u03bcm,Fe"));
    QCOMPARE(lines.at(7), QStringLiteral("7,2024-03-05 08:07:15,   -OL,\u03bcm,NFe"));
}

// Runs with a core application and without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestWorkbookFile)
#include "tst_workbookfile.moc"
