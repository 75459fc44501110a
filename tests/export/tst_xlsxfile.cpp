// .xlsx files: what the export writes, as our reader, openpyxl and LibreOffice read it; files of
// other programs; damaged files and zip bombs.
#include "export/readingtable.h"
#include "export/xlsxreader.h"
#include "export/xlsxtablewriter.h"
#include "handmadexlsx.h"
#include "readingitems.h"
#include "sheetdump.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace {
// Runs the table export and the reader against each other and against outside programs. Most write
// checks start from a known item of twelve readings, turn it into a ReadingTable, save that and
// look at the result through our reader, through JSON dumped from openpyxl, or through
// LibreOffice's conversions. The reader is also fed fixtures and hand-built books, given as data
// rows that pair the input with the rows of values expected. The size-limit tests fill a bare
// table instead and look at the saved file directly. What the tests save goes into one temporary
// folder, which is the state they share.
const QString Um = QStringLiteral("\u03bcm");

// T3861_SOURCE_DIR has to be a string literal, because the compiler joins it to the rest of the
// path.
QString fixture(const char *name)
{
    return QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/") + QLatin1String(name);
}

// Year and month are fixed, so at(5, 8, 7, 9, 250) is 2024-03-05 08:07:09.250 in local time.
QDateTime at(int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second, msec));
}

// Indexes count from 0, and on the readings sheet row 0 is the header, so reading n is in row n. A
// sheet, row or column that is not there gives an empty object rather than a crash: its texts then
// read as "" and its numbers as 0.
QJsonObject cellOf(const QJsonArray &sheets, int sheet, int row, int column)
{
    return sheets.at(sheet)
        .toObject()
        .value(QStringLiteral("rows"))
        .toArray()
        .at(row)
        .toArray()
        .at(column)
        .toObject();
}
} // namespace

// Qt Test calls the private slots in the order declared, and a slot named with _data before the
// test of that name, which then runs once for each row added. Helpers belong under plain private,
// or they would be run as tests.
class TestXlsxFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void openpyxlReadsIt_data();
    void openpyxlReadsIt();
    void textsAsTheyAre();
    void libreOfficeReadsIt();
    void otherPrograms_data();
    void otherPrograms();
    void handmade_data();
    void handmade();
    void refused_data();
    void refused();
    void mostReadings();
    void tooManyReadings();
    void failedSave();

private:
    // Gives the path of the saved file, or an empty string if the save failed, so a caller can
    // tell a failed write from a failed read.
    QString written(const QString &unit);

    // Deleted with all its contents when the test object goes.
    QTemporaryDir dir;
};

// If this fails, Qt Test runs none of the other tests, so they can rely on the folder.
void TestXlsxFile::initTestCase()
{
    QVERIFY(dir.isValid());
}

QString TestXlsxFile::written(const QString &unit)
{
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(unit);
    // The unit is the file name, so a second call with the same unit saves over the first file.
    // The LibreOffice test relies on the name: "mil" gives mil.xlsx, which is converted to
    // mil.csv.
    const QString fileName = dir.filePath(unit + QStringLiteral(".xlsx"));
    return XlsxTableWriter::write(ReadingTable::of(item.get()), fileName) ? fileName : QString();
}

void TestXlsxFile::roundTrip_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("micrometre item") << Um;
    QTest::newRow("mil item") << QStringLiteral("mil");
}

void TestXlsxFile::roundTrip()
{
    QFETCH(QString, unit);
    const QString fileName = written(unit);
    QVERIFY(!fileName.isEmpty());
    QList<QVariantList> rows;
    QVERIFY(XlsxReader::readFirstSheet(fileName, &rows));
    // Twelve readings and the header.
    QCOMPARE(rows.size(), 13);
    QCOMPARE(rows.at(0),
        (QVariantList {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
            QStringLiteral("Unit"), QStringLiteral("Basis")}));
    QCOMPARE(rows.at(1).at(0), QVariant(1.0));
    // With the header at 0, these are the third and the seventh reading. An over-range reading has
    // a text where the others have a number.
    QCOMPARE(rows.at(3).at(2), QVariant(QStringLiteral("OL")));
    QCOMPARE(rows.at(7).at(2), QVariant(QStringLiteral("-OL")));
    const std::unique_ptr<ItemData> back = ReadingItems::imported(rows);
    // Stops here if the rows could not be imported, before the pointer is followed below.
    QVERIFY(back);
    // The item that was saved is gone by now, so a new one is the yardstick. That works only as
    // long as twelve() gives the same readings each time for the same unit.
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(unit);
    ReadingItems::compare(*item, *back);
}

void TestXlsxFile::openpyxlReadsIt_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("valueFormat");
    QTest::newRow("micrometre item") << Um << QStringLiteral("0.0");
    QTest::newRow("mil item") << QStringLiteral("mil") << QStringLiteral("0.00");
}

// Every cell of both sheets as openpyxl reads it: numbers as numbers with the item's decimals,
// date-times to the millisecond, "OL" and "-OL" as text.
void TestXlsxFile::openpyxlReadsIt()
{
    QFETCH(QString, unit);
    QFETCH(QString, valueFormat);
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(unit);
    // written() builds an item of its own, so this table is equal to the saved one but not the
    // same object.
    const ReadingTable table = ReadingTable::of(item.get());
    const QJsonArray sheets = SheetDump::openpyxl(written(unit));
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(1).toObject().value(QStringLiteral("title")).toString(),
        QStringLiteral("Summary"));

    const QJsonArray rows = sheets.at(0).toObject().value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), table.rows.size() + 1);
    for (int column = 0; column < 5; ++column) {
        QCOMPARE(cellOf(sheets, 0, 0, column).value(QStringLiteral("value")).toString(),
            ReadingTable::headers().at(column));
    }
    // Counts how often the over-range branch below is taken; without it the test would also pass
    // on readings that never reach that branch.
    int overRange = 0;
    for (int index = 0; index < table.rows.size(); ++index) {
        const ReadingRow &reading = table.rows.at(index);
        const QJsonObject number = cellOf(sheets, 0, index + 1, 0);
        QCOMPARE(number.value(QStringLiteral("type")).toString(), QStringLiteral("n"));
        QCOMPARE(number.value(QStringLiteral("value")).toDouble(), index + 1.0);
        const QJsonObject time = cellOf(sheets, 0, index + 1, 1);
        QCOMPARE(time.value(QStringLiteral("type")).toString(), QStringLiteral("d"));
        // The format shows whole seconds only, while the value behind it keeps the milliseconds.
        QCOMPARE(
            time.value(QStringLiteral("format")).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QDateTime shown = QDateTime::fromString(
            time.value(QStringLiteral("value")).toString(), Qt::ISODateWithMs);
        // A spreadsheet keeps a date-time as a fraction of a day, so rounding on the way there and
        // back may move it by a millisecond.
        QVERIFY2(qAbs(shown.msecsTo(reading.time)) <= 1, qPrintable(shown.toString()));
        const QJsonObject value = cellOf(sheets, 0, index + 1, 2);
        // The sign tells the direction: below zero is "-OL", above zero "OL", and zero means an
        // ordinary number.
        if (reading.overRange) {
            ++overRange;
            QCOMPARE(value.value(QStringLiteral("type")).toString(), QStringLiteral("s"));
            QCOMPARE(value.value(QStringLiteral("value")).toString(),
                reading.overRange < 0 ? QStringLiteral("-OL") : QStringLiteral("OL"));
        } else {
            QCOMPARE(value.value(QStringLiteral("type")).toString(), QStringLiteral("n"));
            // The cell holds the value itself; the format checked next decides only how many
            // decimals are shown.
            QCOMPARE(value.value(QStringLiteral("value")).toDouble(), reading.value);
            QCOMPARE(value.value(QStringLiteral("format")).toString(), valueFormat);
        }
        QCOMPARE(cellOf(sheets, 0, index + 1, 3).value(QStringLiteral("value")).toString(), unit);
        QCOMPARE(cellOf(sheets, 0, index + 1, 4).value(QStringLiteral("value")).toString(),
            reading.basis);
    }
    // Both kinds of over-range reading were among them.
    QCOMPARE(overRange, 2);

    const QJsonArray summary = sheets.at(1).toObject().value(QStringLiteral("rows")).toArray();
    QCOMPARE(summary.size(), table.summary.size());
    for (int row = 0; row < table.summary.size(); ++row) {
        const QVariantList &cells = table.summary.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            const QJsonObject cell = cellOf(sheets, 1, row, column);
            const QVariant &expected = cells.at(column);
            // Int and Double are the types expected as number cells; a summary value of any other
            // type is compared as text.
            if (expected.type() == QVariant::Double || expected.type() == QVariant::Int) {
                QCOMPARE(cell.value(QStringLiteral("type")).toString(), QStringLiteral("n"));
                QCOMPARE(cell.value(QStringLiteral("value")).toDouble(), expected.toDouble());
            } else {
                QCOMPARE(cell.value(QStringLiteral("value")).toString(), expected.toString());
            }
        }
    }
    // The loop above compares the file with the table it was made from, so it would not notice a
    // wrong table. These two fixed values do.
    QCOMPARE(cellOf(sheets, 1, 0, 1).value(QStringLiteral("value")).toString(),
        QStringLiteral("Measure1"));
    QCOMPARE(cellOf(sheets, 1, 1, 1).value(QStringLiteral("value")).toDouble(), 12.0);
}

// Texts with markup characters, blanks at either end and other scripts come back as they were.
void TestXlsxFile::textsAsTheyAre()
{
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(Um);
    ReadingTable table = ReadingTable::of(item.get());
    // Between them: markup characters with two blanks at either end, a line break, and a character
    // outside the 16-bit range. That last one takes two QChars, so the third text has size 5: two
    // characters, a blank and a pair.
    const QStringList texts = {QStringLiteral("  <Deck 3> & \"hull\" 'B'  "),
        QStringLiteral("line one\nline two"), QStringLiteral("\u6e2c\u5b9a \U0001F6A2")};
    // Each text goes into a row of its own with its length beside it, so the number shows that the
    // row found is the right one.
    for (const QString &text : texts)
        table.summary.append({text, text.size()});
    // The second reading, hence row 2 of the sheet, column 4, in both checks below.
    table.rows[1].basis = texts.at(0);
    const QString fileName = dir.filePath(QStringLiteral("texts.xlsx"));
    QVERIFY(XlsxTableWriter::write(table, fileName));

    const QJsonArray sheets = SheetDump::openpyxl(fileName);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(cellOf(sheets, 0, 2, 4).value(QStringLiteral("value")).toString(), texts.at(0));
    for (int i = 0; i < texts.size(); ++i) {
        // The texts are the last rows of the summary. Were it 10 rows long with them, the three
        // texts would be in rows 7, 8 and 9.
        const int row = int(table.summary.size()) - int(texts.size()) + i;
        QCOMPARE(cellOf(sheets, 1, row, 0).value(QStringLiteral("value")).toString(), texts.at(i));
        QCOMPARE(cellOf(sheets, 1, row, 1).value(QStringLiteral("value")).toDouble(),
            double(texts.at(i).size()));
    }
    QList<QVariantList> rows;
    QVERIFY(XlsxReader::readFirstSheet(fileName, &rows));
    // This call reads the first sheet only, so of the texts just the one put into the basis can be
    // checked here.
    QCOMPARE(rows.at(2).at(4).toString(), texts.at(0));
}

void TestXlsxFile::libreOfficeReadsIt()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString fileName = written(QStringLiteral("mil"));
    const QString out = dir.filePath(QStringLiteral("office"));
    // Converts the file we wrote into the office folder, each time from the original. The profile
    // of its own keeps the run apart from the user's settings and from a LibreOffice already open.
    // Allows two minutes, and gives false if the program does not start, does not finish or
    // reports an error.
    const auto convert = [&](const QString &filter) {
        QProcess process;
        process.start(office,
            {QStringLiteral("-env:UserInstallation=file://")
                    + dir.filePath(QStringLiteral("profile")),
                QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                QStringLiteral("--outdir"), out, fileName});
        return process.waitForFinished(120000) && process.exitCode() == 0;
    };
    QVERIFY(convert(QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")));
    QFile csv(out + QStringLiteral("/mil.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("No.,Time,Value,Unit,Basis"));
    QCOMPARE(lines.at(1), QStringLiteral("1,2024-03-05 08:07:09,0.49,mil,Fe"));
    QCOMPARE(lines.at(4), QStringLiteral("4,2024-03-05 08:07:12,2.00,mil,NFe"));
    QCOMPARE(lines.at(7), QStringLiteral("7,2024-03-05 08:07:15,-OL,mil,NFe"));

    // Saved again by LibreOffice, the file reads back with every value as it was.
    QVERIFY(convert(QStringLiteral("xlsx:Calc MS Excel 2007 XML")));
    QList<QVariantList> rows;
    // The converted file has the same name as ours but is in the office folder, so this does not
    // read our own file by mistake.
    QVERIFY(XlsxReader::readFirstSheet(out + QStringLiteral("/mil.xlsx"), &rows));
    const std::unique_ptr<ItemData> back = ReadingItems::imported(rows);
    QVERIFY(back);
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(QStringLiteral("mil"));
    ReadingItems::compare(*item, *back);
}

void TestXlsxFile::otherPrograms_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<QVariantList>>("rows");
    const QVariantList header = {QStringLiteral("No."), QStringLiteral("Time"),
        QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Basis")};
    // Expected of both openpyxl fixtures: whichever day a file counts its dates from, the same
    // date-times must come out. Midnight must stay a date-time although its time part is zero, and
    // the blanks before "-OL" must be kept.
    const QList<QVariantList> openpyxl
        = {header, {1.0, at(5, 8, 7, 9, 250), 12.5, Um, QStringLiteral("Fe")},
            {2.0, at(5, 8, 7, 10), 2.0, QStringLiteral("mil"), QStringLiteral("NFe")},
            {3.0, at(6, 0, 0, 0), QStringLiteral("   -OL"), Um, QStringLiteral("Fe")}};
    QTest::newRow("LibreOffice") << fixture("libreoffice-readings.xlsx")
                                 << QList<QVariantList> {header,
                                        {1.0, at(5, 8, 7, 9), 33.3, Um, QStringLiteral("Fe")},
                                        {2.0, at(6, 0, 0, 0), QStringLiteral("    OL"),
                                            QStringLiteral("mil"), QStringLiteral("NFe")}};
    QTest::newRow("openpyxl") << fixture("openpyxl-readings.xlsx") << openpyxl;
    QTest::newRow("openpyxl, dates from 1904") << fixture("openpyxl-1904.xlsx") << openpyxl;
}

void TestXlsxFile::otherPrograms()
{
    QFETCH(QString, fileName);
    QFETCH(QList<QVariantList>, rows);
    QList<QVariantList> read;
    QVERIFY(XlsxReader::readFirstSheet(fileName, &read));
    // Compares the whole list, so a row or a cell too many fails as well.
    QCOMPARE(read, rows);
}

void TestXlsxFile::handmade_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("workbookPr");
    QTest::addColumn<QList<QVariantList>>("rows");
    const QVariant none;
    // The cells begin at B2, yet one row of two values is expected: the empty row above and the
    // empty column to the left are not part of the result.
    QTest::newRow("shared strings, a rich text's phonetic guide left out")
        << QByteArray(
               R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c></row>)")
        << QByteArray() << QList<QVariantList> {{QStringLiteral("No."), Um}};
    // A cell without a reference comes right after the one before it. The cell without a value
    // still takes its place, as an invalid QVariant, and the shorter second row is filled up to
    // the width of the first.
    QTest::newRow("cells without references, one without a value") << QByteArray(
        R"(<row><c><v>1</v></c><c s="1"/><c t="inlineStr"><is><t>x</t></is></c></row><row><c t="b"><v>1</v></c></row>)")
                                                                   << QByteArray()
                                                                   << QList<QVariantList> {
                                                                          {1.0, none,
                                                                              QStringLiteral("x")},
                                                                          {true, none, none}};
    // Only the style tells a date from a number: 45356 is midnight on 2024-03-05 under style 2 and
    // the plain number 45356.0 under style 0. The half in 45356.5 is noon.
    QTest::newRow("date styles, both date systems") << QByteArray(
        R"(<row r="1"><c r="A1" s="1"><v>45356.5</v></c><c r="B1" s="2"><v>45356</v></c><c r="C1" s="0"><v>45356</v></c></row>)")
                                                    << QByteArray()
                                                    << QList<QVariantList> {{at(5, 12, 0, 0),
                                                           at(5, 0, 0, 0), 45356.0}};
    // Day numbers from 1904 are 1462 lower than the usual ones: 43894.5 + 1462 = 45356.5, the same
    // noon as in the row before.
    QTest::newRow("dates from 1904")
        << QByteArray(R"(<row r="1"><c r="A1" s="1"><v>43894.5</v></c></row>)")
        << QByteArray(R"(<workbookPr date1904="true"/>)")
        << QList<QVariantList> {{at(5, 12, 0, 0)}};
    // The formula is not worked out; the result stored beside it counts. An error value comes back
    // as its text.
    QTest::newRow("formula texts and error values") << QByteArray(
        R"(<row r="1"><c r="A1" t="str"><f>A2</f><v>OL</v></c><c r="B1" t="e"><v>#N/A</v></c></row>)")
                                                    << QByteArray()
                                                    << QList<QVariantList> {{QStringLiteral("OL"),
                                                           QStringLiteral("#N/A")}};
    // An empty sheet is no error: reading succeeds and gives no rows.
    QTest::newRow("no cells") << QByteArray() << QByteArray() << QList<QVariantList>();
}

void TestXlsxFile::handmade()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, workbookPr);
    QFETCH(QList<QVariantList>, rows);
    QList<QVariantList> read;
    // Takes the bytes of the file rather than a path, so these books never have to be saved.
    QVERIFY(XlsxReader::readFirstSheetOf(HandmadeXlsx::book(sheetData, workbookPr), &read));
    QCOMPARE(read, rows);
}

void TestXlsxFile::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QFile ours(written(Um));
    QVERIFY(ours.open(QIODevice::ReadOnly));
    const QByteArray file = ours.readAll();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no zip") << QByteArray("PK\x03\x04 not a zip at all");
    QTest::newRow("cut at a third") << file.left(file.size() / 3);
    // A zip ends with the record that leads to its directory. That record is at least 22 bytes
    // long, so 10 bytes less leave it incomplete while the entries before it are whole.
    QTest::newRow("cut before the directory's end") << file.left(file.size() - 10);
    QTest::newRow("a zip without a workbook")
        << HandmadeXlsx::zipOf({{QStringLiteral("readme.txt"), QByteArray("hello")}});
    // The cell is never closed.
    QTest::newRow("broken XML") << HandmadeXlsx::book(R"(<row r="1"><c r="A1"><v>1</v></row>)");
    QTest::newRow("a shared string that is not there")
        << HandmadeXlsx::book(R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)");
    // The last column of a sheet is XFD, the 16384th; XFE is one further.
    QTest::newRow("a cell past the last column")
        << HandmadeXlsx::book(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)");
    QTest::newRow("a cell in another row than its own")
        << HandmadeXlsx::book(R"(<row r="1"><c r="A2"><v>1</v></c></row>)");
    QTest::newRow("a number that is none")
        << HandmadeXlsx::book(R"(<row r="1"><c r="A1"><v>x</v></c></row>)");
    // Tiny as a file, but the rectangle from A1 to XFD1048576 has 1048576 x 16384 cells, about 17
    // thousand million. Filling the gaps with empty values would use up the memory, so the reader
    // has to refuse it.
    QTest::newRow("two cells a sheet apart") << HandmadeXlsx::book(
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)");
    // 64 MiB of blanks inflate from about 64 KiB: past any sane ratio.
    QTest::newRow("zip bomb") << HandmadeXlsx::book(QByteArray(64 << 20, ' '));
}

void TestXlsxFile::refused()
{
    QFETCH(QByteArray, file);
    QList<QVariantList> rows = {{1.0}};
    QVERIFY(!XlsxReader::readFirstSheetOf(file, &rows));
}

// A table of as many readings as a sheet holds is written whole, its last row included. The
// sheet's XML is looked at piece by piece: read into rows of values it would take half a
// gigabyte.
void TestXlsxFile::mostReadings()
{
    ReadingTable table;
    table.rows.reserve(XlsxTableWriter::MaxReadings);
    // Blank readings will do, as it is the number of rows that matters; only the last gets
    // contents to be recognised by.
    for (int row = 0; row < XlsxTableWriter::MaxReadings; ++row)
        table.rows.append(ReadingRow());
    table.rows.last().value = 2.5;
    table.rows.last().basis = QStringLiteral("Fe");
    const QString fileName = dir.filePath(QStringLiteral("most.xlsx"));
    QVERIFY(XlsxTableWriter::write(table, fileName));

    QuaZip zip(fileName);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    // The entry has to be chosen before the QuaZipFile is opened, since that reads the zip's
    // current file.
    QVERIFY(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
    QuaZipFile sheet(&zip);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QByteArray rowEnd = "</row>";
    QByteArray previous;
    QByteArray piece;
    qint64 rows = 0;
    while (!sheet.atEnd()) {
        // The end of the piece before, so that a row end split between pieces counts.
        previous = piece;
        // Carries over 5 bytes, one less than "</row>" has. A row end cut in two is thus
        // completed, as with "</ro" and "w>", while a whole one is never carried over and counted
        // twice.
        piece = previous.right(rowEnd.size() - 1) + sheet.read(1 << 20);
        QVERIFY(!piece.isEmpty());
        rows += piece.count(rowEnd);
        // True in the first pass only: the sheet's extent has to come within the first MiB.
        if (previous.isEmpty())
            QVERIFY(piece.contains(R"(<dimension ref="A1:E1048576"/>)"));
    }
    // The header is a row too, which makes 1048576, the most a sheet can have.
    QCOMPARE(rows, qint64(XlsxTableWriter::MaxReadings) + 1);
    const QByteArray end = previous + piece;
    const QByteArray lastRow = end.mid(end.lastIndexOf("<row "));
    // Reading 1048575 is in row 1048576, one further down because of the header. What follows the
    // row is still in the text, so only its beginning and single cells are compared.
    QVERIFY2(lastRow.startsWith(R"(<row r="1048576"><c r="A1048576"><v>1048575</v></c>)"),
        lastRow.constData());
    QVERIFY2(lastRow.contains(R"(<c r="C1048576" s="2"><v>2.5</v></c>)"), lastRow.constData());
    // The basis is a shared string; its index is left open here.
    QVERIFY2(lastRow.contains(R"(<c r="E1048576" t="s">)"), lastRow.constData());
}

void TestXlsxFile::tooManyReadings()
{
    ReadingTable table;
    table.rows.reserve(XlsxTableWriter::MaxReadings + 1);
    // Runs up to and including MaxReadings, one reading more than fits: with the header that would
    // be 1048577 rows.
    for (int row = 0; row <= XlsxTableWriter::MaxReadings; ++row)
        table.rows.append(ReadingRow());
    const QString fileName = dir.filePath(QStringLiteral("too-many.xlsx"));
    QVERIFY(!XlsxTableWriter::write(table, fileName));
    // A refused table must not leave a file behind, not even an empty or half-written one.
    QVERIFY(!QFileInfo::exists(fileName));
}

void TestXlsxFile::failedSave()
{
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(Um);
    // The folder "missing" does not exist, and writing must fail rather than create it.
    QVERIFY(!XlsxTableWriter::write(
        ReadingTable::of(item.get()), dir.filePath(QStringLiteral("missing/readings.xlsx"))));
    const QString folder = dir.filePath(QStringLiteral("folder.xlsx"));
    // A folder already has the name of the file to be saved. The save must fail and leave the
    // folder in place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    QVERIFY(!XlsxTableWriter::write(ReadingTable::of(item.get()), folder));
    QVERIFY(QFileInfo(folder).isDir());
}

// Starts a QCoreApplication without a GUI, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestXlsxFile)
#include "tst_xlsxfile.moc"
