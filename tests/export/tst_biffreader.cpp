// Reading the first worksheet of .xls files: the cell records, dates, shared strings split over
// records, the compound file's layouts, and damaged files.
#include "export/biffreader.h"
#include "tests/export/biffbuilder.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtTest>

using namespace BiffBuilder;
using Rows = QList<QVariantList>;

namespace {

// Builds small .xls files in memory and checks the rows that BiffReader::readFirstSheet makes of
// them. The records for the whole workbook, from globals() or made by hand, and the cell records
// of one sheet are joined by workbook() into a stream, which compoundFile() wraps in the sectors
// of a compound file; read() hands the result to the reader. The cell records refer to the
// workbook's records by number, to an XF for the format and to the shared string table for text,
// so the order inside globals() and the indices used in the cells must change together.
const QString Micrometre = QStringLiteral("\u03bcm");
const int DateTimeXf = 16; // the first XF after the 16 plain ones
// These follow the order of the list that globals() gives to xfs(): 164 becomes XF 16, 14 becomes
// 17 and 21 becomes 18.
const int DateXf = 17;
const int TimeXf = 18;

// XFs for "yyyy-MM-dd hh:mm:ss" (a format of the file's own), built-in 14 (a date) and 21 (a
// time), and a shared string table of "Value", "12.5" and "μm".
QByteArray globals(bool from1904 = false)
{
    QByteArray strings;
    // Two counts open the table, first the references to strings, then the distinct strings.
    // readingRows() refers to each of the three once, so both are 3.
    put32(strings, 3);
    put32(strings, 3);
    strings
        += unicode(QStringLiteral("Value")) + unicode(QStringLiteral("12.5")) + unicode(Micrometre);
    QByteArray mode;
    put16(mode, from1904 ? 1 : 0);
    return record(0x0022, mode) + format(164, QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        + xfs({164, 14, 21}) + sst({strings});
}

// A header row, then one reading as our export writes it.
QByteArray readingRows()
{
    // The header has one cell only. The time is days plus a fraction of a day: 45356 is
    // 2024-03-05, and 8 * 3600 + 7 * 60 + 9 = 29229 seconds of 86400 make 08:07:09. "12.5" is
    // stored as a shared string, so it must come back as text and not as a number.
    return labelSst(0, 0, 15, 0) + number(1, 0, 15, 1)
        + number(1, 1, DateTimeXf, 45356 + 29229 / 86400.0) + labelSst(1, 2, 15, 1)
        + labelSst(1, 3, 15, 2);
}

// Rows come back equally wide, so the header's single cell is followed by three invalid variants
// up to the fourth column.
const Rows readingValues {{QStringLiteral("Value"), QVariant(), QVariant(), QVariant()},
    {1.0, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), QStringLiteral("12.5"), Micrometre}};

// Hands back the rows even when the reader fails, which lets damagedFiles() check that a failed
// read leaves none behind.
Rows read(const QByteArray &file, bool *ok = nullptr)
{
    Rows rows;
    const bool result = BiffReader::readFirstSheet(file, &rows);
    if (ok)
        *ok = result;
    return rows;
}

} // namespace

class TestBiffReader : public QObject
{
    Q_OBJECT
private slots:
    void compoundFileLayouts_data();
    void compoundFileLayouts();
    void cellRecords_data();
    void cellRecords();
    void sharedStringsGoOnInContinueRecords();
    void damagedFiles_data();
    void damagedFiles();
    void anyBytesAreSafe();
};

// The same workbook in three wrappings must give the same rows. The sector size is passed as a
// power of two: 9 gives 512 bytes, 12 gives 4096. The last argument decides between a padded
// stream in ordinary sectors and a short one in the mini stream.
void TestBiffReader::compoundFileLayouts_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray stream = workbook(globals(), readingRows());
    QTest::newRow("512-byte sectors, padded as our writer does") << compoundFile(stream, 9, true);
    QTest::newRow("a small workbook in the mini stream") << compoundFile(stream, 9, false);
    QTest::newRow("4096-byte sectors") << compoundFile(stream, 12, true);
}

void TestBiffReader::compoundFileLayouts()
{
    QFETCH(QByteArray, file);
    bool ok = false;
    QCOMPARE(read(file, &ok), readingValues);
    QVERIFY(ok);
}

void TestBiffReader::cellRecords_data()
{
    QTest::addColumn<QByteArray>("globalRecords");
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<Rows>("rows");

    const QByteArray plain = globals();
    // The low two bits of an RK value are flags: 2 marks an integer, 1 a division by 100. The
    // number itself sits above them, so 42 is shifted by two and joined with 2; the next row uses
    // 3, which turns 1234 into 12.34.
    QTest::newRow("RK integer and hundredths")
        << plain << rk(0, 0, 15, quint32(42 << 2) | 2) << Rows {{42.0}};
    QTest::newRow("RK hundredths")
        << plain << rk(0, 0, 15, quint32(1234 << 2) | 3) << Rows {{12.34}};
    // Of the cell header only the row and the first column are kept, four bytes, because MULRK
    // repeats the XF in front of each value.
    QByteArray mulRk = cellHeader(0, 1, 15).left(4);
    for (const int n : {7, 8, 9}) {
        put16(mulRk, 15);
        put32(mulRk, quint32(n << 2) | 2);
    }
    // The record ends with its last column. Columns 1 to 3 match the three values, and the
    // expected row has no gap in front since column 0 is unused.
    put16(mulRk, 3);
    QTest::newRow("MULRK over three columns")
        << plain << record(0x00BD, mulRk) << Rows {{7.0, 8.0, 9.0}};
    QTest::newRow("LABEL with its own text")
        << plain << label(0, 0, QStringLiteral("   -OL")) << Rows {{QStringLiteral("   -OL")}};
    QByteArray formulaNumber = cellHeader(0, 0, 15);
    putDouble(formulaNumber, 2.5);
    formulaNumber.append(8, '\0'); // options, chain, no formula tokens
    QByteArray formulaText = cellHeader(0, 1, 15);
    // 0xFFFF in the last two of the eight result bytes says that the result is no number; the text
    // then follows in a STRING record (0x0207). The length is given because the bytes start with
    // zeros, at which a plain C string would end.
    formulaText.append("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8);
    formulaText.append(8, '\0');
    QTest::newRow("FORMULA results, a number and a text") << plain
                                                          << record(0x0006, formulaNumber)
            + record(0x0006, formulaText) + record(0x0207, unicode(QStringLiteral("Fe")))
                                                          << Rows {{2.5, QStringLiteral("Fe")}};
    // The second byte tells an error (1) from a boolean (0). The error cell in column 1 does not
    // widen the row either, so a single value is expected.
    QTest::newRow("BOOLERR: a boolean counts as a number, an error as nothing")
        << plain
        << record(0x0205, cellHeader(0, 0, 15) + QByteArray("\x01\x00", 2))
            + record(0x0205, cellHeader(0, 1, 15) + QByteArray("\x07\x01", 2))
        << Rows {{1.0}};
    // Without a time the result is midnight; without a date, serial 0.5 is noon on day 0,
    // 1899-12-30.
    QTest::newRow("a date alone and a time alone")
        << plain << number(0, 0, DateXf, 45356) + number(0, 1, TimeXf, 0.5)
        << Rows {{QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
               QDateTime(QDate(1899, 12, 30), QTime(12, 0))}};
    // Counting 59 days from 1899-12-30 gives 27 February. Serials of this range lie before the 29
    // February 1900 that the format wrongly counts, so they need one day more.
    QTest::newRow("a date before March 1900 skips the phantom 29 February")
        << plain << number(0, 0, DateXf, 59) << Rows {{QDateTime(QDate(1900, 2, 28), QTime(0, 0))}};
    // Day 0 is 1904-01-01 here, so serial 1 is the second of January.
    QTest::newRow("the 1904 date system") << globals(true) << number(0, 0, DateXf, 1)
                                          << Rows {{QDateTime(QDate(1904, 1, 2), QTime(0, 0))}};
    QTest::newRow("a date cell out of the calendar stays a number")
        << plain << number(0, 0, DateTimeXf, -3) << Rows {{-3.0}};
    // Values at row 3, column 2 and at row 5, column 4 span three rows by three columns; what lies
    // between is filled with invalid variants.
    QTest::newRow("the used range starts where the first value is")
        << plain << number(3, 2, 15, 1) + number(5, 4, 15, 2)
        << Rows {{1.0, QVariant(), QVariant()}, {QVariant(), QVariant(), QVariant()},
               {QVariant(), QVariant(), 2.0}};
    // The table holds three strings, so index 99 has no text. The cell is dropped without failing
    // the read, and the row begins with the 5 in column 1.
    QTest::newRow("a string index past the table is left out")
        << plain << labelSst(0, 0, 15, 99) + number(0, 1, 15, 5) << Rows {{5.0}};
    // No cells is a valid answer, no rows with success, unlike the damaged files, which give no
    // rows and false.
    QTest::newRow("an empty sheet") << plain << QByteArray() << Rows {};
}

void TestBiffReader::cellRecords()
{
    QFETCH(QByteArray, globalRecords);
    QFETCH(QByteArray, cells);
    QFETCH(Rows, rows);
    bool ok = false;
    QCOMPARE(read(compoundFile(workbook(globalRecords, cells), 9, true), &ok), rows);
    QVERIFY(ok);
}

void TestBiffReader::sharedStringsGoOnInContinueRecords()
{
    // "Thickness" starts in Latin-1 in the SST record and goes on in UTF-16 in a CONTINUE
    // record; "μm", with a formatting run, crosses into a third record before its run.
    QByteArray first;
    put32(first, 2);
    put32(first, 2);
    // The length counts the characters of the whole string, nine, although only five of them fit
    // in this record.
    put16(first, 9);
    first.append('\0');
    first.append("Thick");
    // A string cut between characters goes on with a new flag byte in the next record: 1 means two
    // bytes for each character, whatever the first part used.
    QByteArray second("\x01", 1);
    for (const QChar c : QStringLiteral("ness"))
        put16(second, c.unicode());
    put16(second, 2);
    // Flag 8 announces formatting runs and flag 1 two-byte characters. The number of runs follows
    // at once, in front of the text.
    second.append('\x09');
    put16(second, 1);
    put16(second, Micrometre.at(0).unicode());
    QByteArray third("\x01", 1);
    put16(third, QChar('m').unicode());
    // One formatting run takes four bytes after the characters. It has to be stepped over and must
    // not end up in the text.
    third.append(4, '\0');

    const QByteArray globalRecords = xfs({}) + sst({first, second, third});
    const QByteArray cells = labelSst(0, 0, 15, 0) + labelSst(0, 1, 15, 1);
    bool ok = false;
    // The extra parentheses keep the commas within the braces from being taken for separators of
    // the macro's arguments.
    QCOMPARE(read(compoundFile(workbook(globalRecords, cells), 9, true), &ok),
        (Rows {{QStringLiteral("Thickness"), Micrometre}}));
    QVERIFY(ok);
}

void TestBiffReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = compoundFile(workbook(globals(), readingRows()), 9, true);

    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("a text file") << QByteArray("No.,Time,Value\n1,2024-03-05,12.5\n");
    // A compound file's header takes 512 bytes, so 300 do not even complete it.
    QTest::newRow("cut inside the header") << good.left(300);
    QTest::newRow("cut inside the workbook") << good.left(good.size() - 2000);
    QByteArray selfChained;
    put32(selfChained, 1);
    QByteArray loop = good;
    // 512 skips the header, and 4 the first entry of the sector table behind it. Entry 1 then
    // names sector 1 as its own successor, and following the chain without a limit would never
    // end.
    loop.replace(512 + 4, 4, selfChained); // the directory sector chains to itself
    QTest::newRow("a sector chain that loops") << loop;
    QByteArray biff5 = compoundFile(workbook(globals(), readingRows()), 9, true);
    // The search finds the first BOF record, the one of the workbook's globals. Its version is
    // 0x0600 with the low byte first, so changing the byte at offset 5 makes it 0x0500.
    const int bof = biff5.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06", 6));
    biff5[bof + 5] = 0x05;
    QTest::newRow("an older BIFF version") << biff5;
    // A NUMBER record has six bytes of header and eight of value; the "x" makes it 15 instead of
    // 14.
    QTest::newRow("a cell record of the wrong length") << compoundFile(
        workbook(globals(), record(0x0203, cellHeader(0, 0, 15) + "12345678x")), 9, true);
    QByteArray endless = workbook(globals(), readingRows());
    endless.chop(4); // the sheet's EOF record
    QTest::newRow("a sheet without its end") << compoundFile(endless, 9, true);
    // Two values in opposite corners would need 65536 * 256 = 16777216 cells, so the reader must
    // refuse the sheet instead of filling in the gaps.
    QTest::newRow("cells scattered over more than a sheet can lay out") << compoundFile(
        workbook(globals(), number(0, 0, 15, 1) + number(65535, 255, 15, 2)), 9, true);
}

void TestBiffReader::damagedFiles()
{
    QFETCH(QByteArray, file);
    bool ok = true;
    QVERIFY(read(file, &ok).isEmpty());
    QVERIFY(!ok);
}

void TestBiffReader::anyBytesAreSafe()
{
    // Damage a good file at random places; every answer is fine as long as there is one.
    const QByteArray good = compoundFile(workbook(globals(), readingRows()), 9, false);
    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    QRandomGenerator random(3861);
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray file = good;
        // One to seven bytes are overwritten, since the upper bound is excluded; a place may be
        // hit twice or get the value it had.
        for (int n = random.bounded(1, 8); n > 0; --n)
            file[random.bounded(file.size())] = char(random.bounded(256));
        // Each tenth round also cuts the file, to any length from nothing to one byte less than
        // the whole.
        if (round % 10 == 0)
            file.truncate(random.bounded(file.size()));
        Rows rows;
        readable += BiffReader::readFirstSheet(file, &rows) ? 1 : 0;
    }
    // If no damaged file could be read any more, the rounds would show little beyond early
    // refusals.
    QVERIFY(readable > 0);
}

QTEST_MAIN(TestBiffReader)
#include "tst_biffreader.moc"
