// CSV files: what the export writes, and the reader on our own files, on files of other programs
// and on broken ones.
#include "export/csvreader.h"
#include "export/csvtablewriter.h"
#include "export/readingtable.h"
#include "export/safesave.h"
#include "readingitems.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks CSV in both directions: the bytes CsvTableWriter produces from a ReadingTable, and the
// rows CsvReader makes of our own, foreign and broken files. csvOf() collects the writer's pieces
// in memory; the reader turns such bytes into rows of variants and a failedLine, which is 0 for a
// good file, and ReadingItems::imported() turns the rows into an item that can be compared with
// the one exported. The last test writes to disk through SafeSave and checks what remains there
// when writing stops halfway.
const QString Um = QStringLiteral("\u03bcm");

// The writer hands out its output through a callback that answers whether to go on; this one
// accepts each piece. A failed write gives an empty array, which cannot pass for a table, as even
// the header would be missing.
QByteArray csvOf(const ReadingTable &table, int pieceSize = 1 << 20)
{
    QByteArray file;
    const bool written = CsvTableWriter::write(
        table,
        [&file](const QByteArray &piece) {
            file.append(piece);
            return true;
        },
        pieceSize);
    return written ? file : QByteArray();
}

// The folder comes from a macro of the build, a string literal joined to the rest of the path at
// compile time. A file that cannot be opened gives an empty array, which otherPrograms() checks
// before reading.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime at(int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second, msec));
}
} // namespace

class TestCsvFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenBytes();
    void roundTrip_data();
    void roundTrip();
    void read_data();
    void read();
    void failedLine_data();
    void failedLine();
    void otherPrograms_data();
    void otherPrograms();
    void failedWriteKeepsEarlierFile();
};

void TestCsvFile::writtenBytes()
{
    ReadingTable table;
    table.unit = Um;
    // A row is time, value, overload and basis. The four rows cover a plain value, an overload
    // with a basis that needs quoting, a reading without time and basis, and a line break inside a
    // basis.
    table.rows = {{at(5, 8, 7, 9, 5), 12.5, 0, QStringLiteral("Fe")},
        {at(5, 8, 7, 10), 0, 1, QStringLiteral("F\"e,1")}, {QDateTime(), 0, -1, QString()},
        {at(5, 23, 59, 59, 999), 1250, 0, QStringLiteral("two\nlines")}};
    // The file starts with the UTF-8 byte order mark, and \xCE\xBC is the μ. Rows end in CRLF,
    // while the line break within quotes stays a bare LF. An overload replaces its value with OL
    // or -OL, a missing time or basis leaves its field empty, and the quote in F"e,1 is doubled.
    QCOMPARE(csvOf(table),
        QByteArray("\xEF\xBB\xBFNo.,Time,Value,Unit,Basis\r\n"
                   "1,2024-03-05T08:07:09.005,12.5,\xCE\xBCm,Fe\r\n"
                   "2,2024-03-05T08:07:10.000,OL,\xCE\xBCm,\"F\"\"e,1\"\r\n"
                   "3,,-OL,\xCE\xBCm,\r\n"
                   "4,2024-03-05T23:59:59.999,1250,\xCE\xBCm,\"two\nlines\"\r\n"));
}

void TestCsvFile::roundTrip_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("micrometre item") << Um << (1 << 20);
    QTest::newRow("mil item") << QStringLiteral("mil") << (1 << 20);
    // A row such as "1,2024-03-05T08:07:09.000,12.5,μm,Fe" takes 39 bytes with its line end, as
    // the μ needs two, so pieces of 40 bytes make the writer call back again and again. The joined
    // result must read like one written at once.
    QTest::newRow("written in pieces of a row") << Um << 40;
}

void TestCsvFile::roundTrip()
{
    QFETCH(QString, unit);
    QFETCH(int, pieceSize);
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(unit);
    const CsvReader::Result read = CsvReader::read(csvOf(ReadingTable::of(item.get()), pieceSize));
    QCOMPARE(read.failedLine, 0);
    // The header and twelve readings.
    QCOMPARE(read.rows.size(), 13);
    QCOMPARE(read.rows.at(0).at(0), QVariant(QStringLiteral("No.")));
    // Unquoted numbers come back as double, the running number in the first column included.
    QCOMPARE(read.rows.at(1).at(0), QVariant(1.0));
    const std::unique_ptr<ItemData> back = ReadingItems::imported(read.rows);
    // Checked first because the next line dereferences it.
    QVERIFY(back);
    ReadingItems::compare(*item, *back);
}

void TestCsvFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QVariantList>>("rows");
    // An invalid variant stands for a field that is empty or absent, as opposed to an empty
    // string.
    const QVariant none;
    const QString a = QStringLiteral("a");
    // The literal is split after the mark because the "a" is a hexadecimal digit too and would
    // otherwise be read as part of \xBF.
    QTest::newRow("byte order mark, CRLF") << QByteArray(
        "\xEF\xBB\xBF"
        "a,b\r\n1,2\r\n") << QList<QVariantList> {{a, QStringLiteral("b")}, {1.0, 2.0}};
    QTest::newRow("LF, no line break at the end")
        << QByteArray("a,b\n1,2") << QList<QVariantList> {{a, QStringLiteral("b")}, {1.0, 2.0}};
    QTest::newRow("quotes doubled, separator and line break inside")
        << QByteArray("\"x \"\"y\"\", z\",\"1\n2\"\r\n")
        << QList<QVariantList> {{QStringLiteral("x \"y\", z"), QStringLiteral("1\n2")}};
    // Quotes mark a field as text, so the same characters give a string in the first column and a
    // number in the second.
    QTest::newRow("a quoted number stays text")
        << QByteArray("\"12.5\",12.5") << QList<QVariantList> {{QStringLiteral("12.5"), 12.5}};
    // Between semicolons the comma is the decimal sign: 12,5 becomes 12.5 and -0,25 becomes -0.25,
    // whereas 1.5 with a point stays text.
    QTest::newRow("semicolons with decimal commas")
        << QByteArray("a;b;c\n12,5;-0,25;1.5\n")
        << QList<QVariantList> {
               {a, QStringLiteral("b"), QStringLiteral("c")}, {12.5, -0.25, QStringLiteral("1.5")}};
    // The "1" is filled up to the three columns of the header. The lines after it, blank or with
    // separators only, make no rows.
    QTest::newRow("short rows padded, blank lines at the end left out")
        << QByteArray("a,b,c\n1\n\n,,\n\n")
        << QList<QVariantList> {{a, QStringLiteral("b"), QStringLiteral("c")}, {1.0, none, none}};
    // Four lines of three columns shrink to two rows of one column, since the outer ones hold
    // nothing.
    QTest::newRow("empty rows and columns around the table left out")
        << QByteArray(",,\n,a,\n,1,\n,,\n") << QList<QVariantList> {{a}, {1.0}};
    // With points the day comes first, so 05.03.2024 is the fifth of March. Missing seconds count
    // as 0, and a date alone means midnight.
    QTest::newRow("date-times") << QByteArray(
        "2024-03-05T08:07:09.123,2024-03-05 08:07:09,05.03.2024 08:07,2024-03-06\n")
                                << QList<QVariantList> {{at(5, 8, 7, 9, 123), at(5, 8, 7, 9),
                                       at(5, 8, 7, 0), at(6, 0, 0, 0)}};
    // Number parsers commonly accept "inf" and "nan", so these need to be kept out on purpose. The
    // two dates fail on month 13 and on an hour of one digit.
    QTest::newRow("what only looks like a number or date is text")
        << QByteArray("inf,nan,1e,2024-13-05 08:07:09,2024-03-05 8:07:09,12.5.1\n")
        << QList<QVariantList> {{QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("1e"),
               QStringLiteral("2024-13-05 08:07:09"), QStringLiteral("2024-03-05 8:07:09"),
               QStringLiteral("12.5.1")}};
    QTest::newRow("empty file") << QByteArray() << QList<QVariantList>();
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF") << QList<QVariantList>();
}

void TestCsvFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QVariantList>, rows);
    const CsvReader::Result read = CsvReader::read(file);
    QCOMPARE(read.failedLine, 0);
    QCOMPARE(read.rows, rows);
}

void TestCsvFile::failedLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("rowsBefore");
    // The open quote swallows the rest of the file, but the line reported is the third, where it
    // began, and not the last one.
    QTest::newRow("quote never closed") << QByteArray("a,b\n1,2\n3,\"4\n5,6\n") << 3 << 2;
    QTest::newRow("text after the closing quote") << QByteArray("a\n\"1\"x\n") << 2 << 1;
    QTest::newRow("quote inside an unquoted field") << QByteArray("a\r\nb\r\n1\"2\r\n") << 3 << 2;
    QTest::newRow("line breaks inside quotes counted")
        << QByteArray("a,b\n\"1\n\n\",2\n3,\"4\"5\n") << 5 << 2;
}

void TestCsvFile::failedLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, rowsBefore);
    const CsvReader::Result read = CsvReader::read(file);
    QCOMPARE(read.failedLine, line);
    // Rows completed before the fault are kept, and the faulty one is not among them.
    QCOMPARE(read.rows.size(), rowsBefore);
}

void TestCsvFile::otherPrograms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("LibreOffice, comma") << fixture("libreoffice-readings.csv");
    QTest::newRow("LibreOffice, semicolon and decimal comma")
        << fixture("libreoffice-semicolon.csv");
}

void TestCsvFile::otherPrograms()
{
    QFETCH(QByteArray, file);
    // An empty file reads without a failed line, so a missing fixture would otherwise show up only
    // later and less clearly.
    QVERIFY(!file.isEmpty());
    const CsvReader::Result read = CsvReader::read(file);
    QCOMPARE(read.failedLine, 0);
    const std::unique_ptr<ItemData> item = ReadingItems::imported(read.rows);
    QVERIFY(item);
    // Both fixtures must yield the same two readings, whichever separator and decimal sign they
    // use.
    QCOMPARE(item->readings().size(), 2);
    const DmmData *first = item->readings().at(0);
    QCOMPARE(first->time(), at(5, 8, 7, 9));
    QCOMPARE(first->valueUm(), 33.3);
    QCOMPARE(first->unit(), Um);
    QCOMPARE(first->basis(), QStringLiteral("Fe"));
    const DmmData *second = item->readings().at(1);
    QCOMPARE(second->time(), at(6, 0, 0, 0));
    QCOMPARE(second->overRange(), 1);
    QCOMPARE(second->basis(), QStringLiteral("NFe"));
}

void TestCsvFile::failedWriteKeepsEarlierFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.csv"));
    {
        QFile earlier(fileName);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    const std::unique_ptr<ItemData> item = ReadingItems::twelve(Um);
    int pieces = 0;
    // The callback takes two pieces and refuses the third, so the save breaks off after part of
    // the new content has been written.
    QVERIFY(!SafeSave::write(fileName, [&](QIODevice *file) {
        return CsvTableWriter::write(
            ReadingTable::of(item.get()),
            [&](const QByteArray &piece) {
                return ++pieces < 3 && SafeSave::writeAll(file, piece);
            },
            40);
    }));
    // Exactly three calls also show that the writer stops at the first refusal.
    QCOMPARE(pieces, 3);
    QFile kept(fileName);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));

    // The folder "missing" does not exist, and the save has to report that as a failure.
    QVERIFY(!CsvTableWriter::save(
        ReadingTable::of(item.get()), dir.filePath(QStringLiteral("missing/readings.csv"))));
    QVERIFY(CsvTableWriter::save(ReadingTable::of(item.get()), fileName));
    // An open QFile cannot be opened a second time, so it is closed before the replaced file is
    // read.
    kept.close();
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().startsWith("\xEF\xBB\xBFNo.,"));
}

// No widgets are involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
