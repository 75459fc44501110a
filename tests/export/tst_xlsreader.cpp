// The .xls reader on what other programs write and our writer never does: the cell records, date
// formats and date systems, several sheets, strings split over CONTINUE records, and files it
// must refuse, damaged ones among them.
#include "export/compoundfile.h"
#include "export/xlsreader.h"
#include "handmadebook.h"

#include <QtTest>

using namespace Handmade;
using Biff::Record;

namespace {
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Wraps a bare workbook stream in a compound file with the export's own code, so most tests only
// have to build BIFF records. The layouts that code never writes are covered by
// compoundFileLayouts.
bool read(const QByteArray &stream, QList<QVariantList> *rows)
{
    return XlsReader::readFirstSheetOf(CompoundFile::withWorkbook(stream), rows);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does not check the range: the offset must leave four bytes in the array.
quint32 get32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Overwrites four bytes in place. The size stays the same, so offsets worked out on the undamaged
// file also hold for its damaged copy.
void put32(QByteArray &bytes, int at, quint32 value)
{
    bytes.replace(at, 4, u32(value));
}

// Byte offsets inside a compound file of 512-byte sectors.
int sectorAt(quint32 sector)
{
    // The header fills the first 512 bytes and is not counted as a sector: sector 0 starts at 512
    // and sector 2 at 1536.
    return int(sector + 1) * 512;
}

// Follows the header to the first directory sector only and ignores its chain. With 128 bytes an
// entry and 512 a sector, entries 0 to 3 can be reached this way; 0 is the root and, in the files
// used here, 1 the Workbook stream.
int directoryEntryAt(const QByteArray &file, int entry)
{
    return sectorAt(get32(file, CompoundFile::HeaderField::FirstDirectorySector))
        + entry * CompoundFile::DirectoryEntrySize;
}

// A header and one reading, as our export writes them: a text, a number and a date-time.
QByteArray readingSheet()
{
    // The second XF, index 1, points to format 164, which makes the number in the sheet a
    // date-time. The cell refers to the XF by its index, not to the format by its number.
    const QByteArray globals
        = record(Record::Format, u16(164) + unicodeString("yyyy-MM-dd hh:mm:ss")) + xf(0) + xf(164);
    return oneSheet(label(0, 0, QStringLiteral("Time")) + label(0, 1, QStringLiteral("Unit"))
            + number(1, 0, 45356.338298611111, 1) + label(1, 1, QStringLiteral("\u03bcm"), true),
        globals);
}

QList<QVariantList> readingRows()
{
    return {{QStringLiteral("Time"), QStringLiteral("Unit")},
        {at(2024, 3, 5, 8, 7, 9), QStringLiteral("\u03bcm")}};
}

// The first cell names the sheet that was read; no rows give an empty text, which the firstSheet
// rows use for "none".
QString sheetText(const QList<QVariantList> &rows)
{
    return rows.isEmpty() ? QString() : rows.first().first().toString();
}

// An SST record holding `count` strings, followed by CONTINUE records: the pieces are their data.
QByteArray stringTable(quint32 count, const QList<QByteArray> &pieces)
{
    // The count is written twice, as the number of references and as that of distinct strings. It
    // is not checked against the pieces, so a test can announce more strings than it supplies.
    // There must be at least one piece.
    QByteArray records = record(Record::Sst, u32(count) + u32(count) + pieces.first());
    for (int i = 1; i < pieces.size(); ++i)
        records += record(Record::Continue, pieces.at(i));
    return records;
}
} // namespace

// The tests put together BIFF records, wrap them in a sheet, a stream and a compound file, and
// compare the rows XlsReader returns. Damage is done on the finished bytes. For refused input the
// tests check two things: the call fails, and the list of rows comes back empty.
class TestXlsReader : public QObject
{
    Q_OBJECT

private slots:
    void cellRecords();
    void cellRecordsSplitByContinue_data();
    void cellRecordsSplitByContinue();
    void textsRepeatedDownAColumn();
    void usedRange_data();
    void usedRange();
    void dates_data();
    void dates();
    void firstSheet_data();
    void firstSheet();
    void sharedStrings_data();
    void sharedStrings();
    void refused_data();
    void refused();
    void fixedBudget_data();
    void fixedBudget();
    void damagedCompoundFile_data();
    void damagedCompoundFile();
    void compoundFileLayouts_data();
    void compoundFileLayouts();
    void randomDamage_data();
    void randomDamage();
};

void TestXlsReader::cellRecords()
{
    const quint32 richRk = 0x4062C000 | 1; // 150.0 as the upper half of a double, divided by 100
    // In an RK value bit 1 marks an integer in the upper 30 bits and bit 0 a division by 100: (7
    // << 2) | 2 is 7 and (1234 << 2) | 3 is 12.34. Without bit 1 the rest is the upper half of a
    // double, as 0x3FE00000 for 0.5. A formula whose result ends in 0xFFFF holds no number: its
    // first byte says text (0, in a STRING record that follows), boolean (1), error (2) or empty
    // text (3).
    const QByteArray cells
        = record(Record::Dimensions, u32(0) + u32(100) + u16(0) + u16(10) + u16(0))
        + label(0, 0, QStringLiteral("label"))
        + record(Record::RString,
            cell(0, 1) + unicodeString(QStringLiteral("rich \u03bc"), true) + u16(1) + u32(0))
        + labelSst(0, 2, 0) + number(1, 0, 2.5)
        + record(Record::Rk, cell(1, 1) + u32(quint32(7 << 2) | 2))
        + record(Record::Rk, cell(1, 2) + u32(quint32(1234 << 2) | 3))
        + record(Record::MulRk,
            u16(2) + u16(0) + u16(0) + u32(quint32(qint32(-3) * 4) | 2) + u16(0) + u32(0x3FE00000)
                + u16(0) + u32(richRk) + u16(2))
        + record(Record::Formula, cell(3, 0) + f64(4.25) + u16(0) + u32(0) + u16(0))
        + record(Record::Formula,
            cell(3, 1) + u8(0) + QByteArray(5, '\0') + u16(0xFFFF) + u16(0) + u32(0) + u16(0))
        + record(0x04BC, QByteArray(10, '\0')) // a shared formula between formula and its text
        + record(Record::String, unicodeString(QStringLiteral("formula text")))
        + record(Record::Formula,
            cell(3, 2) + u8(1) + u8(0) + u8(1) + QByteArray(3, '\0') + u16(0xFFFF) + u16(0) + u32(0)
                + u16(0))
        + record(Record::Formula,
            cell(4, 0) + u8(2) + u8(0) + u8(0x07) + QByteArray(3, '\0') + u16(0xFFFF) + u16(0)
                + u32(0) + u16(0))
        + record(Record::BoolErr, cell(4, 1) + u8(0) + u8(0))
        + record(Record::BoolErr, cell(4, 2) + u8(0x2A) + u8(1))
        + record(Record::Formula,
            cell(5, 0) + u8(3) + QByteArray(5, '\0') + u16(0xFFFF) + u16(0) + u32(0) + u16(0))
        // Formatted but empty cells lie outside the used range.
        + record(Record::Blank, cell(7, 4))
        + record(Record::MulBlank, u16(8) + u16(0) + u16(0) + u16(0) + u16(1))
        // An embedded chart brings a substream of its own, whose records are no cells.
        + bof(0x0020) + label(20, 20, QStringLiteral("chart title")) + record(Record::Eof);
    const QByteArray strings = stringTable(1, {unicodeString(QStringLiteral("shared"))});

    QList<QVariantList> rows;
    QVERIFY(read(oneSheet(cells, QByteArray(), strings), &rows));
    // Six rows of three columns, although DIMENSIONS announces 100 by 10: the range comes from the
    // cells with a value. The blanks in rows 7 and 8 and the chart title at row 20 do not widen
    // it, and the gaps in the last row are filled with null values.
    const QList<QVariantList> expected = {
        {QStringLiteral("label"), QStringLiteral("rich \u03bc"), QStringLiteral("shared")},
        {2.5, 7.0, 12.34},
        {-3.0, 0.5, 1.5},
        {4.25, QStringLiteral("formula text"), true},
        {QStringLiteral("#DIV/0!"), false, QStringLiteral("#N/A")},
        {QLatin1String(""), QVariant(), QVariant()},
    };
    QCOMPARE(rows, expected);
    // Comparing the rows does not settle the types, since QVariant can convert one number type to
    // another. An integer 7 or a 1 in place of true could otherwise go unnoticed.
    QCOMPARE(rows.at(1).at(1).userType(), int(QMetaType::Double));
    QCOMPARE(rows.at(3).at(2).userType(), int(QMetaType::Bool));
    // An empty text is a value, unlike an empty cell.
    QVERIFY(!rows.at(5).at(0).isNull());
    // Guards the difference from the other side: a cell nobody wrote must stay null and not become
    // an empty text.
    QVERIFY(rows.at(5).at(1).isNull());
}

void TestXlsReader::cellRecordsSplitByContinue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");

    // Each row's data starts with the six bytes for row, column and XF, so the splits fall inside
    // the position as well as inside the value.
    QTest::newRow("LABELSST") << int(Record::LabelSst) << cell(1, 2) + u32(0);
    QTest::newRow("NUMBER") << int(Record::Number) << cell(1, 2) + f64(-12.75);
    QTest::newRow("RK") << int(Record::Rk) << cell(1, 2) + u32(quint32(1234 << 2) | 3);
    QTest::newRow("BOOLERR, error") << int(Record::BoolErr) << cell(1, 2) + u8(0x07) + u8(1);
    QTest::newRow("BOOLERR, boolean") << int(Record::BoolErr) << cell(1, 2) + u8(1) + u8(0);
}

// A cell record whose data goes on in a CONTINUE record, split after every byte, reads as whole.
void TestXlsReader::cellRecordsSplitByContinue()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);

    const QByteArray strings = stringTable(1, {unicodeString(QStringLiteral("shared"))});
    // A value in A1 makes the used range start there. Without it the tested cell at row 1, column
    // 2 would be the whole range, and would be found at 0, 0.
    const QByteArray before = number(0, 0, 1.0);
    QList<QVariantList> whole;
    QVERIFY(read(oneSheet(before + record(quint16(type), data), QByteArray(), strings), &whole));
    QCOMPARE(whole.size(), 2);
    // Makes sure that the unsplit record gave a value; otherwise the loop could compare one
    // missing cell with another and pass.
    QVERIFY(!whole.at(1).at(2).isNull());
    // Runs from 1 to size - 1, so neither part is ever empty. The 14 bytes of a NUMBER record give
    // 13 splits.
    for (int split = 1; split < data.size(); ++split) {
        const QByteArray cells = before + record(quint16(type), data.left(split))
            + record(Record::Continue, data.mid(split));
        QList<QVariantList> rows;
        QVERIFY(read(oneSheet(cells, QByteArray(), strings), &rows));
        QCOMPARE(rows, whole);
    }
}

// Each row is handed over in the same list, a cell's text left in place where the row above had
// the same one: every change from one row to the next must still show.
void TestXlsReader::textsRepeatedDownAColumn()
{
    const QByteArray strings = stringTable(
        2, {unicodeString(QStringLiteral("\u03bcm"), true) + unicodeString(QStringLiteral("mil"))});
    // The rows go through the changes that matter: the same texts again, a text replaced by
    // another or by a number, a text after a number, a cell left out, and the same text once from
    // the shared table and once from a LABEL record.
    const QByteArray cells = labelSst(0, 0, 0) + labelSst(0, 1, 1) + labelSst(1, 0, 0)
        + labelSst(1, 1, 1) + labelSst(2, 0, 1) + number(2, 1, 2.0) + labelSst(3, 0, 1)
        + labelSst(3, 1, 1) + label(4, 1, QStringLiteral("mil")) + labelSst(5, 0, 0)
        + label(5, 1, QStringLiteral("mil")) + labelSst(6, 0, 0) + labelSst(6, 1, 1);
    QList<QVariantList> rows;
    QVERIFY(read(oneSheet(cells, QByteArray(), strings), &rows));
    const QString um = QStringLiteral("\u03bcm");
    const QString mil = QStringLiteral("mil");
    const QList<QVariantList> expected
        = {{um, mil}, {um, mil}, {mil, 2.0}, {mil, mil}, {QVariant(), mil}, {um, mil}, {um, mil}};
    QCOMPARE(rows, expected);
    // Row 4 has no cell in column 0. The "mil" of row 3 must be gone from the reused list, not
    // show through.
    QVERIFY(rows.at(4).at(0).isNull());
}

void TestXlsReader::usedRange_data()
{
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QPoint>("one"); // where the value 1 lands: row and column, from 0

    // The cells at (4, 3) and (2, 1) span rows 2 to 4 and columns 1 to 3. The range is 3 by 3, and
    // the value 1 lands at (4 - 2, 3 - 1), in spite of a DIMENSIONS record that covers a single
    // cell.
    QTest::newRow("away from A1, DIMENSIONS too small")
        << record(Record::Dimensions, u32(0) + u32(1) + u16(0) + u16(1) + u16(0))
            + number(4, 3, 1.0) + number(2, 1, 2.0)
        << 3 << 3 << QPoint(2, 2);
    // The sheet ends at row index 65535 and column index 255. A lone cell there is a range of one
    // by one, not one that starts at A1.
    QTest::newRow("one cell, the last") << number(65535, 255, 1.0) << 1 << 1 << QPoint(0, 0);
    QTest::newRow("blank cells only") << record(Record::Blank, cell(0, 0)) << 0 << 0 << QPoint();
    QTest::newRow("no cells") << QByteArray() << 0 << 0 << QPoint();
    QTest::newRow("the same cell twice: the later wins")
        << number(0, 0, 2.0) + number(0, 0, 1.0) << 1 << 1 << QPoint(0, 0);
    // A used range of a million cells fits the memory even a tiny file may take.
    QTest::newRow("a million cells, two of them used")
        << number(0, 0, 2.0) + number(4095, 255, 1.0) << 4096 << 256 << QPoint(4095, 255);
}

void TestXlsReader::usedRange()
{
    QFETCH(QByteArray, cells);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QPoint, one);

    QList<QVariantList> read;
    // The local list hides the helper of the same name, hence the scope operator.
    QVERIFY(::read(oneSheet(cells), &read));
    QCOMPARE(read.size(), rows);
    for (const QVariantList &row : read)
        QCOMPARE(row.size(), columns);
    int ones = 0;
    for (const QVariantList &row : read)
        ones += int(row.count(QVariant(1.0)));
    // Counting shows that the value 1 turns up nowhere else, which the check of its position below
    // would miss. In the row with a cell written twice it also shows that the later value took the
    // place of the first.
    QCOMPARE(ones, rows > 0 ? 1 : 0);
    if (rows > 0)
        QCOMPARE(read.at(one.x()).at(one.y()), QVariant(1.0));
}

void TestXlsReader::dates_data()
{
    QTest::addColumn<QString>("format"); // a format of the file's own, or empty
    // Used only when the format text is empty; rows with a text of their own pass 0 here.
    QTest::addColumn<int>("builtIn"); // else a built-in format
    QTest::addColumn<bool>("from1904");
    QTest::addColumn<double>("serial");
    QTest::addColumn<QVariant>("value");

    const double reading = 45356.338298611111; // 2024-03-05 08:07:09
    const QVariant readingTime = at(2024, 3, 5, 8, 7, 9);
    QTest::newRow("built-in date")
        << QString() << 14 << false << 45356.0 << QVariant(at(2024, 3, 5));
    QTest::newRow("built-in date and time") << QString() << 22 << false << reading << readingTime;
    // A serial below 1 has no day of its own and lands on 1899-12-30: 0.5 is noon of that day.
    QTest::newRow("built-in time alone")
        << QString() << 21 << false << 0.5 << QVariant(at(1899, 12, 30, 12));
    QTest::newRow("built-in elapsed time")
        << QString() << 46 << false << 0.25 << QVariant(at(1899, 12, 30, 6));
    QTest::newRow("built-in 0.00") << QString() << 2 << false << reading << QVariant(reading);
    QTest::newRow("built-in text") << QString() << 49 << false << reading << QVariant(reading);
    QTest::newRow("our export's format")
        << "yyyy-MM-dd hh:mm:ss" << 0 << false << reading << readingTime;
    QTest::newRow("day first") << "d/m/yy" << 0 << false << reading << QVariant(readingTime);
    QTest::newRow("month alone") << "mmmm" << 0 << false << 45356.0 << QVariant(at(2024, 3, 5));
    QTest::newRow("minutes and seconds")
        << "mm:ss" << 0 << false << 0.75 << QVariant(at(1899, 12, 30, 18));
    QTest::newRow("elapsed hours") << "[h]" << 0 << false << 0.75 << QVariant(at(1899, 12, 30, 18));
    // A quarter of a second is 0.25 / 86400 of a day. The result must be 250 milliseconds past
    // noon, not rounded to a whole second.
    QTest::newRow("milliseconds kept")
        << "hh:mm:ss.000" << 0 << false << 0.5 + 0.25 / 86400
        << QVariant(QDateTime(QDate(1899, 12, 30), QTime(12, 0, 0, 250)));
    // From here to the General row, letters that would otherwise mean a date part do not count:
    // the d, a, y and s in quotes, the d of [Red], the escaped d and the E of the exponent. [h]
    // above is the opposite case, a bracket that does mean a time.
    QTest::newRow("quoted unit") << "0.00\" days\"" << 0 << false << reading << QVariant(reading);
    QTest::newRow("colour in brackets")
        << "[Red]0.00" << 0 << false << reading << QVariant(reading);
    QTest::newRow("escaped letter") << "\\d0" << 0 << false << reading << QVariant(reading);
    QTest::newRow("exponent") << "0.00E+00" << 0 << false << reading << QVariant(reading);
    QTest::newRow("General") << "General" << 0 << false << reading << QVariant(reading);
    // Excel counts a 29 February 1900 that never was, as serial 60. Days 1 to 60 are therefore
    // counted from 1899-12-31 and later ones from 1899-12-30: 59 is 28 February, while 60 and 61
    // both give 1 March.
    QTest::newRow("first day of 1900")
        << QString() << 14 << false << 1.0 << QVariant(at(1900, 1, 1));
    QTest::newRow("day before the phantom leap day")
        << QString() << 14 << false << 59.0 << QVariant(at(1900, 2, 28));
    QTest::newRow("phantom leap day")
        << QString() << 14 << false << 60.0 << QVariant(at(1900, 3, 1));
    QTest::newRow("day after the phantom leap day")
        << QString() << 14 << false << 61.0 << QVariant(at(1900, 3, 1));
    QTest::newRow("last day") << QString() << 14 << false << 2958465.0
                              << QVariant(at(9999, 12, 31));
    // Past 9999-12-31, and below zero in the row after next, the serial is no date for the reader:
    // the plain number comes back despite the date format.
    QTest::newRow("after the last day")
        << QString() << 14 << false << 2958466.0 << QVariant(2958466.0);
    QTest::newRow("negative") << QString() << 14 << false << -1.0 << QVariant(-1.0);
    QTest::newRow("1904 system, first day")
        << QString() << 14 << true << 0.0 << QVariant(at(1904, 1, 1));
    // The 1904 system starts 1462 days later, so the smaller serial stands for the same moment.
    QTest::newRow("1904 system, reading")
        << QString() << 22 << true << reading - 1462 << readingTime;
    // Noon alone falls on 1899-12-30 here too, so a time without a day reads the same in both
    // systems, although serial 0 with a date format is 1904-01-01.
    QTest::newRow("1904 system, time alone")
        << QString() << 21 << true << 0.5 << QVariant(at(1899, 12, 30, 12));
}

void TestXlsReader::dates()
{
    QFETCH(QString, format);
    QFETCH(int, builtIn);
    QFETCH(bool, from1904);
    QFETCH(double, serial);
    QFETCH(QVariant, value);

    QByteArray globals = record(Record::DateMode, u16(from1904 ? 1 : 0));
    int formatId = builtIn;
    if (!format.isEmpty()) {
        formatId = Biff::FirstCustomFormat;
        globals += record(Record::Format, u16(quint16(formatId)) + unicodeString(format));
    }
    // The cell below uses XF index 1, the one with the format under test; index 0 keeps format 0.
    // The FORMAT record, when there is one, has already been added ahead of both.
    globals += xf(0) + xf(quint16(formatId));
    QList<QVariantList> rows;
    QVERIFY(read(oneSheet(number(0, 0, serial, 1), globals), &rows));
    QCOMPARE(rows.size(), 1);
    // Tells a date from a plain number, the point of the rows whose format only looks like a date.
    QCOMPARE(rows.first().first().userType(), value.userType());
    QCOMPARE(rows.first().first(), value);
}

void TestXlsReader::firstSheet_data()
{
    // x is the state, with 0 visible, 1 hidden and 2 very hidden; y is the type, with 0 worksheet,
    // 1 macro sheet and 2 chart.
    QTest::addColumn<QList<QPoint>>("sheets"); // per sheet: its state and its type
    QTest::addColumn<QList<int>>("streamOrder");
    QTest::addColumn<QString>("read"); // the text of the sheet read, empty when none

    const QPoint worksheet(0, 0);
    const QPoint hidden(1, 0);
    const QPoint veryHidden(2, 0);
    const QPoint macroSheet(0, 1);
    const QPoint chart(0, 2);
    QTest::newRow("three sheets") << QList<QPoint> {worksheet, worksheet, worksheet} << QList<int>()
                                  << "sheet 0";
    // The substreams are stored in an order other than that of the sheet list. The list decides
    // which sheet is first, so "sheet 0" is expected although sheet 2 is stored ahead of it.
    QTest::newRow("sheets stored in another order")
        << QList<QPoint> {worksheet, worksheet, worksheet} << QList<int> {2, 0, 1} << "sheet 0";
    QTest::newRow("first sheet hidden")
        << QList<QPoint> {hidden, worksheet} << QList<int>() << "sheet 1";
    QTest::newRow("first sheet very hidden")
        << QList<QPoint> {veryHidden, worksheet} << QList<int>() << "sheet 1";
    QTest::newRow("chart sheet first")
        << QList<QPoint> {chart, worksheet} << QList<int> {1, 0} << "sheet 1";
    QTest::newRow("macro sheet first")
        << QList<QPoint> {macroSheet, worksheet} << QList<int>() << "sheet 1";
    QTest::newRow("no visible worksheet") << QList<QPoint> {hidden, chart} << QList<int>() << "";
}

void TestXlsReader::firstSheet()
{
    QFETCH(QList<QPoint>, sheets);
    QFETCH(QList<int>, streamOrder);
    QFETCH(QString, read);

    Book book;
    book.streamOrder = streamOrder;
    for (int i = 0; i < sheets.size(); ++i) {
        const QPoint kind = sheets.at(i);
        // The type in the BOF record has to agree with that in the sheet list: 0x0020 for a chart,
        // 0x0040 for a macro sheet and 0x0010 for a worksheet.
        const quint16 substream = kind.y() == 2 ? 0x0020 : kind.y() == 1 ? 0x0040 : 0x0010;
        // Every sheet carries its own index as text, charts and hidden sheets too, so a wrong
        // choice shows which sheet was read.
        book.sheets.append({label(0, 0, QStringLiteral("sheet %1").arg(i)), quint8(kind.x()),
            quint8(kind.y()), substream});
    }
    QList<QVariantList> rows;
    // Success is expected exactly where a text is. A workbook without a visible worksheet has to
    // fail, not to give an empty sheet.
    QCOMPARE(::read(book.stream(), &rows), !read.isEmpty());
    QCOMPARE(sheetText(rows), read);
}

void TestXlsReader::sharedStrings_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("strings");

    const QString mixed = QStringLiteral("abc\u03bc\u03bd");
    // The length 5 counts characters over both records. Characters that go on in a CONTINUE record
    // start with a new flags byte there, 0 for one byte each and 1 for UTF-16, so the encoding may
    // change in mid-string.
    QTest::newRow("one byte per character, then UTF-16 in the CONTINUE record") << stringTable(1,
        {u16(5) + u8(0) + characters(QStringLiteral("abc"), false),
            u8(1) + characters(QStringLiteral("\u03bc\u03bd"), true)}) << QStringList {mixed};
    QTest::newRow("UTF-16, then one byte per character")
        << stringTable(1,
               {u16(5) + u8(1) + characters(QStringLiteral("\u03bc\u03bd"), true),
                   u8(0) + characters(QStringLiteral("abc"), false)})
        << QStringList {QStringLiteral("\u03bc\u03bdabc")};
    // Here the break falls between two strings. The next record opens with the length of "second",
    // and taking its first byte for a flags byte would shift all that follows.
    QTest::newRow("next string at the start of a CONTINUE record, without flags byte")
        << stringTable(
               2, {unicodeString(QStringLiteral("first")), unicodeString(QStringLiteral("second"))})
        << QStringList {"first", "second"};
    // The first record ends right after the length and flags of the string, with none of its
    // characters. The flags byte of the CONTINUE record then holds for all three, although the
    // string itself began as one byte per character.
    QTest::newRow("characters at the start of a CONTINUE record") << stringTable(2,
        {u16(3) + u8(0),
            u8(1) + characters(QStringLiteral("\u03bcm!"), true)
                + unicodeString(QStringLiteral("next"))}) << QStringList {"\u03bcm!", "next"};
    // Runs of rich text, four bytes each, and phonetic data go on without a flags byte.
    QTest::newRow("rich text runs and phonetic data split by CONTINUE records")
        << stringTable(3,
               {u16(4) + u8(0x08) + u16(2) + characters(QStringLiteral("rich"), false)
                       + QByteArray(4, '\x11'),
                   QByteArray(4, '\x11') + u16(8) + u8(0x04) + u32(6)
                       + characters(QStringLiteral("phonetic"), false) + QByteArray(2, '\x22'),
                   QByteArray(4, '\x22') + unicodeString(QStringLiteral("next"))})
        << QStringList {"rich", "phonetic", "next"};
    // 12,100 characters with breaks at 100, 4100 and 7100. The last part holds only the letter c
    // but is stored as UTF-16, so the reader must go by the flags byte, not by the characters.
    QString longText = QString(100, QLatin1Char('a')) + QString(4000, QLatin1Char('b'))
        + QString(3000, QChar(0x03bc)) + QString(5000, QLatin1Char('c'));
    QTest::newRow("one text over three CONTINUE records, switching encoding") << stringTable(1,
        {u16(quint16(longText.size())) + u8(0) + characters(longText.mid(0, 100), false),
            u8(0) + characters(longText.mid(100, 4000), false),
            u8(1) + characters(longText.mid(4100, 3000), true),
            u8(1) + characters(longText.mid(7100), true)}) << QStringList {longText};
    QTest::newRow("empty text") << stringTable(2, {unicodeString(QString()) + unicodeString("x")})
                                << QStringList {"", "x"};
}

void TestXlsReader::sharedStrings()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, strings);

    QByteArray cells;
    // Row i refers to string i. One string read with a wrong length therefore upsets the rows
    // after it as well.
    for (int i = 0; i < strings.size(); ++i)
        cells += labelSst(quint16(i), 0, quint32(i));
    QList<QVariantList> rows;
    QVERIFY(read(oneSheet(cells, QByteArray(), table), &rows));
    QCOMPARE(rows.size(), strings.size());
    for (int i = 0; i < strings.size(); ++i) {
        QCOMPARE(rows.at(i).first().userType(), int(QMetaType::QString));
        // An empty string from the table is still a value, so its cell must not be null.
        QVERIFY(!rows.at(i).first().isNull());
        QCOMPARE(rows.at(i).first().toString(), strings.at(i));
    }
}

void TestXlsReader::refused_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray strings = stringTable(1, {unicodeString(QStringLiteral("shared"))});
    const QByteArray oneCell = label(0, 0, QStringLiteral("x"));
    auto file = [](const QByteArray &stream) { return CompoundFile::withWorkbook(stream); };

    QTest::newRow("protected by a password (LibreOffice)") << fixture("libreoffice-protected.xls");
    QTest::newRow("protected by a password")
        << file(oneSheet(oneCell, record(Record::FilePass, u16(0) + QByteArray(52, '\0'))));
    Book biff5;
    biff5.sheets.append({oneCell});
    QByteArray biff5Stream = biff5.stream();
    // The first record's header takes four bytes, so its version field is at offset 4. The value
    // 0x0500 stands for BIFF5, where BIFF8 has 0x0600.
    biff5Stream.replace(4, 2, u16(0x0500));
    QTest::newRow("BIFF5 workbook") << file(biff5Stream);
    QByteArray bookStream = file(oneSheet(oneCell));
    const int entry = directoryEntryAt(bookStream, 1);
    // The name "Workbook" with its terminator takes 18 bytes in UTF-16. "Book" takes 8, and ten
    // zero bytes wipe the rest; the name length becomes 10, terminator included.
    bookStream.replace(entry, 18, characters(QStringLiteral("Book"), true) + QByteArray(10, '\0'));
    bookStream.replace(entry + CompoundFile::EntryField::NameLength, 2, u16(10));
    QTest::newRow("Book stream of Excel 5") << bookStream;
    QByteArray movedSheet = oneSheet(oneCell);
    // The BOUNDSHEET record follows the BOF record; its data starts with the sheet's offset.
    const int sheetOffset = bof(Biff::GlobalsSubstream).size() + 4;
    // Moves the offset four bytes on, past the header of the sheet's BOF record and into its data.
    // It still lies within the stream, so a check of the range alone would accept it.
    put32(movedSheet, sheetOffset, get32(movedSheet, sheetOffset) + 4);
    QTest::newRow("no BOF record at the sheet's offset") << file(movedSheet);
    put32(movedSheet, sheetOffset, 0x7FFFFFF0);
    QTest::newRow("sheet offset beyond the stream") << file(movedSheet);
    QByteArray noEof = oneSheet(oneCell);
    // The EOF record has no data, so its four header bytes are all of it, and they are the last of
    // the stream.
    noEof.chop(4);
    QTest::newRow("sheet without EOF") << file(noEof);
    QTest::newRow("shared string beyond the table")
        << file(oneSheet(labelSst(0, 0, 1), QByteArray(), strings));
    // Only the first string is used, and it is there, yet the file is refused: the table announces
    // three strings and holds two.
    QTest::newRow("string table shorter than its count") << file(oneSheet(labelSst(0, 0, 0),
        QByteArray(), stringTable(3, {unicodeString("a") + unicodeString("b")})));
    // The first record ends after the low byte of "a", and its high byte comes only behind the
    // flags byte of the next. A break may fall between characters but not within one.
    QTest::newRow("UTF-16 character split by a CONTINUE record") << file(oneSheet(labelSst(0, 0, 0),
        QByteArray(), stringTable(1, {u16(2) + u8(1) + "a", QByteArray("\0\1b\0", 4)})));
    QTest::newRow("column beyond IV") << file(oneSheet(label(0, 256, QStringLiteral("x"))));
    // Starts at column 254 with three values, so the last would be in column 256, one past IV. The
    // record's own last column agrees with that and does not give it away.
    QTest::newRow("MULRK beyond column IV") << file(oneSheet(record(Record::MulRk,
        u16(0) + u16(254) + u16(0) + u32(2) + u16(0) + u32(2) + u16(0) + u32(2) + u16(256))));
    QTest::newRow("cell record one byte too long")
        << file(oneSheet(record(Record::Number, cell(0, 0) + f64(1.0) + "x")));
    // Announces 100 characters where the record has 11 left.
    QTest::newRow("text longer than its record")
        << file(oneSheet(record(Record::Label, cell(0, 0) + u16(100) + u8(0) + "ten chars!")));
    // The header promises 0x2000 bytes and the stream ends after four.
    QTest::newRow("record length past the end of the stream")
        << file(bof(Biff::GlobalsSubstream) + u16(quint16(Record::Sst)) + u16(0x2000) + u32(1));
    // Two cells in opposite corners span 65,536 by 256 cells. The file is tiny and the range is
    // what makes it too large; the next row, with 8192 by 256, is twice the range that
    // usedRange_data still expects to be read.
    QTest::newRow("a sparse used range of 16 million cells")
        << file(oneSheet(number(0, 0, 1.0) + number(65535, 255, 1.0)));
    QTest::newRow("two million cells, two of them used")
        << file(oneSheet(number(0, 0, 1.0) + number(8191, 255, 1.0)));
}

void TestXlsReader::refused()
{
    QFETCH(QByteArray, file);
    QVERIFY(!file.isEmpty());
    // Starts with a row in the list, so the check below shows that a failed read clears what the
    // caller passed in.
    QList<QVariantList> rows = {{1.0}};
    QVERIFY(!XlsReader::readFirstSheetOf(file, &rows));
    QVERIFY(rows.isEmpty());
}

void TestXlsReader::fixedBudget_data()
{
    QTest::addColumn<QByteArray>("file");
    // The part of the memory limit that does not depend on the size of the file; what the file's
    // own bytes allow is added to it.
    QTest::addColumn<qint64>("fixedBudget");
    QTest::addColumn<bool>("readable");

    // 65,536 cells take about 4 MiB, far more than 64 bytes a byte of the file.
    const QByteArray range
        = CompoundFile::withWorkbook(oneSheet(number(0, 0, 1.0) + number(8191, 7, 2.0)));
    const QByteArray oneCell = CompoundFile::withWorkbook(oneSheet(number(0, 0, 1.0)));
    QTest::newRow("65,536 cells, 64 MiB") << range << XlsReader::FixedBudget << true;
    QTest::newRow("65,536 cells, 1 MiB") << range << (qint64(1) << 20) << false;
    QTest::newRow("one cell, 1 MiB") << oneCell << (qint64(1) << 20) << true;
    // With nothing fixed, only the share that grows with the file is left, and it must be enough
    // for a small sheet.
    QTest::newRow("one cell, nothing fixed") << oneCell << qint64(0) << true;
}

void TestXlsReader::fixedBudget()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, fixedBudget);
    QFETCH(bool, readable);
    QList<QVariantList> rows;
    QCOMPARE(XlsReader::readFirstSheetOf(file, &rows, fixedBudget), readable);
    if (!readable) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.first().first().toDouble(), 1.0);
    // The wide range ends with the value 2. In a sheet of one cell the first and the last cell are
    // the same, hence 1.
    QCOMPARE(rows.last().last().toDouble(), rows.size() == 1 ? 1.0 : 2.0);
}

void TestXlsReader::damagedCompoundFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readable");

    using namespace CompoundFile;
    const QByteArray sheet = oneSheet(label(0, 0, QStringLiteral("x")));
    // The rows below copy this file and change a few fields of the copy. The undamaged row shows
    // that the original reads, so each refusal comes from the change.
    const QByteArray small = withWorkbook(sheet);
    QTest::newRow("undamaged") << small << true;

    QByteArray fatLoop = small;
    const quint32 firstStreamSector
        = get32(small, directoryEntryAt(small, 1) + EntryField::StartSector);
    // Sector 0 holds the FAT, with four bytes a sector. The third sector of the stream is linked
    // back to the first, so following the chain would never end.
    put32(fatLoop, sectorAt(0) + int(firstStreamSector + 2) * 4, firstStreamSector);
    QTest::newRow("FAT chain loops") << fatLoop << false;

    QByteArray directoryLoop = small;
    const quint32 directorySector = get32(small, HeaderField::FirstDirectorySector);
    // The directory's first sector is named as its own successor.
    put32(directoryLoop, sectorAt(0) + int(directorySector) * 4, directorySector);
    QTest::newRow("directory chain loops") << directoryLoop << false;

    QByteArray outside = small;
    put32(outside, directoryEntryAt(small, 1) + EntryField::StartSector, 0x7FFFFF00);
    QTest::newRow("stream starts beyond the file") << outside << false;

    QByteArray longer = small;
    // Claims almost 16 MiB, far more than the chain of sectors or the whole file holds.
    put32(longer, directoryEntryAt(small, 1) + EntryField::Size, 0x00FFFFFF);
    QTest::newRow("stream longer than the file") << longer << false;

    QByteArray treeLoop = small;
    // The root leads to entry 2, that to 3, and 3 back to 2. The Workbook entry is intact, but no
    // link leads to entry 1 any more, so a walk through the tree must both end and come back
    // without it.
    put32(treeLoop, directoryEntryAt(small, 0) + EntryField::Child, 2);
    put32(treeLoop, directoryEntryAt(small, 2) + EntryField::Left, 3);
    put32(treeLoop, directoryEntryAt(small, 3) + EntryField::Right, 2);
    QTest::newRow("directory tree loops, Workbook out of reach") << treeLoop << false;

    QByteArray bigSectors = small;
    // The shift is a power of two, and 12 means 4096 bytes. The version field keeps its old value,
    // which goes only with 512.
    bigSectors.replace(HeaderField::SectorShift, 2, u16(12));
    QTest::newRow("version 3 with 4096-byte sectors") << bigSectors << false;

    // Over 236 FAT sectors need a second DIFAT sector; here the first chains to itself.
    QByteArray padded = sheet;
    // The zeros follow the sheet's EOF record and do not change what is read. They make the stream
    // long enough for a sector of it to serve as a DIFAT sector below.
    padded.append(QByteArray(240 * 512, '\0'));
    QByteArray difatLoop = withWorkbook(padded);
    QTest::newRow("undamaged, padded to 240 sectors") << difatLoop << true;
    // A sector well inside the zero padding, so overwriting it harms neither the records nor the
    // FAT.
    const quint32 loopSector = firstStreamSector + 200;
    // The header lists 109 FAT sectors and a DIFAT sector 127 more, together 236. The 237th forces
    // the reader on to the next DIFAT sector.
    put32(difatLoop, HeaderField::FatSectors, 237);
    put32(difatLoop, HeaderField::FirstDifatSector, loopSector);
    put32(difatLoop, HeaderField::DifatSectors, 2);
    for (int slot = 0; slot < 127; ++slot)
        put32(difatLoop, sectorAt(loopSector) + slot * 4, 0);
    // The last of the 128 slots links to the next DIFAT sector, here to the sector itself. The 127
    // slots before it all name sector 0, the real FAT, so the link is what is wrong in this
    // sector.
    put32(difatLoop, sectorAt(loopSector) + 127 * 4, loopSector);
    QTest::newRow("DIFAT chain loops") << difatLoop << false;

    // LibreOffice keeps a small Workbook stream in the mini stream.
    const QByteArray office = fixture("libreoffice-readings.xls");
    QTest::newRow("undamaged mini stream") << office << true;
    QByteArray miniLoop = office;
    const int miniFat = sectorAt(get32(office, HeaderField::FirstMiniFatSector));
    // For a stream in the mini stream this start counts 64-byte mini sectors, and its chain is in
    // the mini FAT, not in the FAT.
    const quint32 workbookStart
        = get32(office, directoryEntryAt(office, 1) + EntryField::StartSector);
    // The fourth mini sector is linked back to the second, so the loop does not pass through the
    // start; comparing with the first sector alone would not notice it.
    put32(miniLoop, miniFat + int(workbookStart + 3) * 4, workbookStart + 1);
    QTest::newRow("mini FAT chain loops") << miniLoop << false;
    QByteArray miniOutside = office;
    put32(miniOutside, miniFat + int(workbookStart + 3) * 4, 0x00100000);
    QTest::newRow("mini FAT chain leaves the mini stream") << miniOutside << false;
}

void TestXlsReader::damagedCompoundFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, readable);
    QList<QVariantList> rows;
    QCOMPARE(XlsReader::readFirstSheetOf(file, &rows), readable);
    // Success and rows go together: an undamaged file must give a sheet with content, a refused
    // one nothing.
    QCOMPARE(rows.isEmpty(), !readable);
}

void TestXlsReader::compoundFileLayouts_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray stream = readingSheet();
    QTest::newRow("our writer's: 512-byte sectors, padded to 4096 bytes")
        << CompoundFile::withWorkbook(stream);
    // The last argument is the sector size as a power of two, 9 for 512 bytes and 12 for 4096.
    QTest::newRow("512-byte sectors, mini stream") << compoundFile(stream, 9);
    QTest::newRow("4096-byte sectors, mini stream") << compoundFile(stream, 12);
    // Streams under 4096 bytes belong in the mini stream. The 5000 zeros behind the last record
    // lift this one over that limit, so it goes into ordinary sectors.
    QTest::newRow("4096-byte sectors, stream in sectors")
        << compoundFile(stream + QByteArray(5000, '\0'), 12);
}

void TestXlsReader::compoundFileLayouts()
{
    QFETCH(QByteArray, file);
    QList<QVariantList> rows;
    QVERIFY(XlsReader::readFirstSheetOf(file, &rows));
    QCOMPARE(rows, readingRows());
}

void TestXlsReader::randomDamage_data()
{
    // Takes over the same files, so the damage meets ordinary sectors, the mini stream and both
    // sector sizes.
    compoundFileLayouts_data();
}

void TestXlsReader::randomDamage()
{
    QFETCH(QByteArray, file);
    // Any damage ends in an answer: a failure, or a rectangular used range.
    QRandomGenerator random(3861);
    int readable = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray damaged = file;
        // The upper bound is exclusive, so one to seven bytes are overwritten. The same generator
        // draws everything from a fixed seed, which makes a failing round come back on the next
        // run.
        for (int n = random.bounded(1, 8); n > 0; --n)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        // Every tenth round also cuts the file at a random length, which may be 0, so that empty
        // and very short files occur as well.
        if (round % 10 == 0)
            damaged.truncate(random.bounded(damaged.size()));
        QList<QVariantList> rows;
        if (!XlsReader::readFirstSheetOf(damaged, &rows)) {
            QVERIFY(rows.isEmpty());
            continue;
        }
        ++readable;
        // Every row must be as wide as the first. With no rows the loop body does not run, so
        // first() is never called on an empty list.
        for (const QVariantList &row : qAsConst(rows))
            QCOMPARE(row.size(), rows.first().size());
    }
    // Both outcomes have to occur: if no damaged file could be read, the check of the rows would
    // never have run, and if all could, no refusal would have been tested.
    QVERIFY(readable > 0);
    QVERIFY(readable < 1000);
}

QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
