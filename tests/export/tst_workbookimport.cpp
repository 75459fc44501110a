// Reading workbooks we did not write, and damaged ones.
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "testreadings.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString fixture(const char *name)
{
    return QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/") + QLatin1String(name);
}

// An unreadable file gives the same empty array as an empty one, so a missing fixture shows up
// only where a test looks at the size, as randomDamage does before its first round.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

const QVariantList Header = {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
    QStringLiteral("Unit"), QStringLiteral("Basis")};
const QString Micrometre = QStringLiteral("\u03bcm");
} // namespace

// The class reads real files through Workbook and then, for intact ones, through ImportRows.
// initTestCase makes one export of our own, and the data functions derive damaged copies from its
// bytes; Qt Test runs initTestCase before any data function, so those bytes are ready by then.
class TestWorkbookImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foreignWorkbooks_data();
    void foreignWorkbooks();
    void damagedFiles_data();
    void damagedFiles();
    void randomDamage_data();
    void randomDamage();

private:
    QString write(const QByteArray &bytes);

    QTemporaryDir dir;
    // Bytes of the workbook saved in initTestCase. The data functions copy them before changing
    // anything, so each row starts from the undamaged file.
    QByteArray exported;
    // Counts the files written so far and numbers their names, so every call of write gets a name
    // of its own in the shared directory.
    int written = 0;
};

void TestWorkbookImport::initTestCase()
{
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    for (DmmData *reading : TestReadings::twelve(Micrometre))
        item.appendReading(reading, false);
    item.setUnit(Micrometre);
    DataModel table;
    table.setItem(&item);
    table.setReadings(item.readings());
    Workbook book;
    QVERIFY(TableSheet::fill(book.firstSheet(), table));
    table.clear();
    const QString fileName = dir.filePath(QStringLiteral("exported.xls"));
    QVERIFY(book.saveAs(fileName));
    exported = contents(fileName);
    // The damage rows write at fixed offsets and cut off up to half the file, which says something
    // only about a workbook of real size.
    QVERIFY(exported.size() > 4096);
}

QString TestWorkbookImport::write(const QByteArray &bytes)
{
    const QString fileName = dir.filePath(QStringLiteral("damaged%1.xls").arg(++written));
    QFile file(fileName);
    // QVERIFY returns without a value and so cannot stand in a function returning a QString;
    // qFatal ends the run instead. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

void TestWorkbookImport::foreignWorkbooks_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<QVariantList>>("rows");
    // One text per reading, without the header: the value as the item shows it after the import. A
    // number 2.0 comes out as "2", and the leading spaces of an over-range text stay.
    QTest::addColumn<QStringList>("valueTexts");

    QTest::newRow("xlwt, first of two sheets")
        << fixture("xlwt-readings.xls")
        << QList<QVariantList>{
               Header,
               {1.0, at(2024, 3, 5, 8, 7, 9), QStringLiteral("12.5"), Micrometre,
                   QStringLiteral("Fe")},
               {2.0, at(2024, 3, 5, 8, 7, 10), 2.0, QStringLiteral("mil"), QStringLiteral("NFe")},
               {3.0, at(2024, 3, 5, 23, 59, 59), QStringLiteral("   -OL"), Micrometre,
                   QStringLiteral("Fe")},
           }
        << QStringList{"12.5", "2", "   -OL"};
    QTest::newRow("LibreOffice, table away from A1, workbook in the mini stream")
        << fixture("libreoffice-readings.xls")
        << QList<QVariantList>{
               Header,
               {1.0, at(2024, 3, 5, 8, 7, 9), 33.3, Micrometre, QStringLiteral("Fe")},
               {2.0, at(2024, 3, 6, 0, 0, 0), QStringLiteral("    OL"), QStringLiteral("mil"),
                   QStringLiteral("NFe")},
           }
        << QStringList{"33.3", "    OL"};
}

void TestWorkbookImport::foreignWorkbooks()
{
    QFETCH(QString, fileName);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QStringList, valueTexts);

    Workbook book;
    QVERIFY(book.open(fileName));
    const QList<QVariantList> read = book.usedRangeValues();
    QCOMPARE(read.size(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(read.at(row).size(), rows.at(row).size());
        for (int column = 0; column < rows.at(row).size(); ++column) {
            const QVariant &cell = read.at(row).at(column);
            const QVariant &expected = rows.at(row).at(column);
            // The type is compared first because QVariant can convert numbers when it compares: an
            // integer 2 would pass for the expected 2.0.
            QCOMPARE(cell.userType(), expected.userType());
            QCOMPARE(cell, expected);
        }
    }

    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    QVERIFY(ImportRows::appendReadings(&item, read));
    const QList<DmmData *> readings = item.readings();
    QCOMPARE(readings.size(), valueTexts.size());
    for (int i = 0; i < readings.size(); ++i) {
        const DmmData *reading = readings.at(i);
        const bool um = reading->unit() == Micrometre;
        // An over-range reading is checked by its micrometre text whatever its unit; others by the
        // text of their own unit. The second LibreOffice row, in mil, takes the first branch and
        // gives "    OL".
        const QString text = reading->overRange() != 0 ? reading->textUm()
            : um                                       ? reading->textUm()
                                                       : reading->textMil();
        QCOMPARE(text, valueTexts.at(i));
        // Row 0 of the expected rows is the header, so reading i belongs to row i + 1.
        QCOMPARE(reading->time(), rows.at(i + 1).at(1).toDateTime());
    }
}

void TestWorkbookImport::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray file = exported;
    // Overwrites as many bytes as it is given, so the file keeps its size and the offsets found
    // below stay valid in every copy.
    auto changed = [&file](int at, const QByteArray &bytes) {
        QByteArray damaged = file;
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    // FreeXL 1.0.6, our earlier reader, crashed on each of the two record lengths below.
    const int dimensions = file.indexOf(QByteArray::fromHex("00020e00"));
    // Type 0x027E and length 10, both little-endian, open an RK record. The low byte of the length
    // is therefore two bytes after the match.
    const int rk = file.indexOf(QByteArray::fromHex("7e020a00"));
    QVERIFY(dimensions > 0 && rk > 0);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text file") << QByteArray("No.,Time,Value,Unit,Basis\n1,2024-03-05,12.5\n");
    QTest::newRow("header only") << file.left(512);
    QTest::newRow("cut in the workbook stream") << file.left(file.size() / 2);
    QTest::newRow("directory sector missing") << file.left(file.size() - 512);
    QTest::newRow("one byte short") << file.left(file.size() - 1);
    QTest::newRow("broken signature") << changed(0, QByteArray::fromHex("00"));
    QTest::newRow("directory beyond the end") << changed(48, QByteArray::fromHex("ffffff7f"));
    // Turns the length 14 into 0x00CF, or 207, so the record claims bytes of the records after it.
    // The RK row does the same, from 10 to 0x77, or 119.
    QTest::newRow("overlong DIMENSIONS record")
        << changed(dimensions + 2, QByteArray::fromHex("cf"));
    QTest::newRow("overlong RK record") << changed(rk + 2, QByteArray::fromHex("77"));
    QTest::newRow("LibreOffice file cut in half")
        << contents(fixture("libreoffice-readings.xls")).left(3072);
}

void TestWorkbookImport::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    Workbook book;
    QVERIFY(!book.open(write(bytes)));
    // A failed open must also leave no cells behind that a caller could take for an empty but
    // valid sheet.
    QVERIFY(book.usedRangeValues().isEmpty());
}

void TestWorkbookImport::randomDamage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("our export") << exported;
    QTest::newRow("xlwt file") << contents(fixture("xlwt-readings.xls"));
    QTest::newRow("LibreOffice file, workbook in the mini stream")
        << contents(fixture("libreoffice-readings.xls"));
}

void TestWorkbookImport::randomDamage()
{
    QFETCH(QByteArray, file);
    QVERIFY(!file.isEmpty());
    // Whatever a few damaged bytes do, reading ends: with a failure, or with a rectangular used
    // range.
    QRandomGenerator random(3861);
    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = file;
        // One to four bytes are overwritten. A position can be drawn twice, or get the value it
        // already had, so a round may leave the file as it was; the fixed seed makes every run
        // draw the same rounds.
        const int count = 1 + random.bounded(4);
        for (int i = 0; i < count; ++i)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        Workbook book;
        if (!book.open(write(bytes))) {
            ++failures;
            continue;
        }
        const QList<QVariantList> rows = book.usedRangeValues();
        for (const QVariantList &row : rows)
            QCOMPARE(row.size(), rows.first().size());
    }
    // Without a single failure the damage would never have reached anything the reader checks, and
    // the loop would prove nothing.
    QVERIFY(failures > 0);
}

QTEST_GUILESS_MAIN(TestWorkbookImport)
#include "tst_workbookimport.moc"
