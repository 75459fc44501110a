// Hostile .xls files through the import as the window runs it (the file's format, its rows, the
// readings made of them), each in a child process whose address space may grow by 64 bytes for
// each byte of the file and 64 MiB besides: the most an import may take. A file the import
// cannot afford must be refused, never abort the program. The files are made here: the largest
// are tens of megabytes. Under AddressSanitizer, whose shadow memory and quarantine no
// address-space limit can tell from the heap, the children run without the limit and the cases
// check the outcome alone.
#include "device/dmmdata.h"
#include "export/rowreadings.h"
#include "export/tableimport.h"
#include "export/workbook.h"
#include "tests/fuzz/workbookshapes.h"
#include "tests/support/addresssanitizer.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 MiB = qint64(1) << 20;
// What the child reports instead of a number of readings when the import refuses the file.
constexpr qint64 Refused = -1;

// The child's answer: readings imported (or Refused) and its peak resident memory.
struct Outcome
{
    qint64 readings = 0;
    qint64 peakKiB = 0;
};

// Lets the process take `allowance` more bytes of address space than it has; under
// AddressSanitizer it takes what it needs.
bool limitAddressSpace(qint64 allowance)
{
#if defined(T3861_ASAN)
    Q_UNUSED(allowance);
    return true;
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const qint64 now = statm.readLine().split(' ').first().toLongLong() * sysconf(_SC_PAGESIZE);
    const rlimit space = {rlim_t(now + allowance), rlim_t(now + allowance)};
    return setrlimit(RLIMIT_AS, &space) == 0;
#endif
}

// The import of the file in a child process allowed `allowance` more bytes of address space.
bool importInChild(const QString &fileName, qint64 allowance, Outcome *outcome)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(channel[0]);
        // An abort ends the child at once: Qt Test's handler would try to print a stack trace.
        for (const int fault : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            signal(fault, SIG_DFL);
        if (!limitAddressSpace(allowance))
            _exit(2);
        // As the Import command reads it: each row turned into a reading as it comes.
        RowReadings rows;
        const TableImport::Result file
            = TableImport::read(fileName, TableImport::formatOf(fileName), &rows);
        Outcome result;
        result.readings = Refused;
        if (file.opened) {
            const QList<DmmData *> readings = rows.takeReadings();
            result.readings = readings.size();
            qDeleteAll(readings);
        }
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        result.peakKiB = usage.ru_maxrss;
        const bool written = write(channel[1], &result, sizeof result) == sizeof result;
        // No exit handlers: the parent's, copied by fork, are not the child's to run.
        _exit(written ? 0 : 3);
    }
    close(channel[1]);
    const bool read = ::read(channel[0], outcome, sizeof *outcome) == sizeof *outcome;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qWarning("the child ended with status %d", status);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sheet of our export of that many readings.
QByteArray exportedReadings(int readings)
{
    Workbook book;
    Worksheet &sheet = book.firstSheet();
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Time"),
        QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Basis")};
    for (int column = 0; column < headers.size(); ++column)
        sheet.setCell(1, column + 1, headers.at(column));
    const QString last = QString::number(readings + 1);
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    sheet.setNumberFormat(QStringLiteral("B2:B") + last, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    sheet.setNumberFormat(QStringLiteral("C2:E") + last, QStringLiteral("@"));
    sheet.setValues(QStringLiteral("A2:E") + last, readings, 5, [&](int row, int column) {
        switch (column) {
        case 0:
            return QVariant(row + 1);
        case 1:
            return QVariant(start.addSecs(row * 10));
        case 2:
            return QVariant(QString::number(100 + row % 50));
        case 3:
            return QVariant(QStringLiteral("\u03bcm"));
        default:
            return QVariant(QStringLiteral("Fe"));
        }
    });
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("readings.xls"));
    QFile file(name);
    return book.saveAs(name) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whole rows of 256 MULRK numbers, then one number in the sheet's last cell: the used range is
// the whole sheet, and in the numbers there are more than one in 64 of its cells.
QByteArray sparseSheet(int fullRows)
{
    using namespace WorkbookShapes;
    QByteArray cells;
    for (int row = 0; row < fullRows; ++row)
        cells += mulRk(quint16(row), 0, SheetColumns);
    cells += Handmade::number(SheetRows - 1, SheetColumns - 1, 1.0);
    return CompoundFile::withWorkbook(Handmade::oneSheet(cells));
}

// The same 64 rows of MULRK numbers given again and again, `times` times.
QByteArray repeatedCells(int times)
{
    using namespace WorkbookShapes;
    QByteArray rows;
    for (int row = 0; row < 64; ++row)
        rows += mulRk(quint16(row), 0, SheetColumns);
    return CompoundFile::withWorkbook(Handmade::oneSheet(rows.repeated(times)));
}

} // namespace

class HostileWorkbooksTest : public QObject
{
    Q_OBJECT

private slots:
    void underTheLimit_data();
    void underTheLimit();
};

void HostileWorkbooksTest::underTheLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("zeros"); // else a file of that many zero bytes, with no disk blocks
    QTest::addColumn<qint64>("perByte"); // the address space allowed per byte of the file
    QTest::addColumn<qint64>("readings"); // or Refused

    // 2^31 strings claimed, 2.4 million empty ones given: refused where the table ends.
    QTest::newRow("string table claiming 2^31 strings, 7 MB")
        << CompoundFile::withWorkbook(Handmade::oneSheet(Handmade::labelSst(0, 0, 7), QByteArray(),
               WorkbookShapes::stringTable(0x80000000u, 2'400'000)))
        << qint64(0) << qint64(64) << Refused;
    // 1,400 rows of numbers make it past the sparseness a used range may have; laid out, the
    // 16.7 million cells would take over 600 MB.
    QTest::newRow("a used range of the whole sheet, 2.2 MB")
        << sparseSheet(1400) << qint64(0) << qint64(64) << Refused;
    // Four million cell records into 16,384 cells: the memory follows the cells, not the
    // records, so a tighter limit holds.
    QTest::newRow("the same cells given 250 times, 24 MB, at 4 bytes a byte")
        << repeatedCells(250) << qint64(0) << qint64(4) << qint64(0);
    // Refused on its first bytes: less than the file's size is allowed.
    QTest::newRow("100 MB of zeros, with no more than 64 MiB")
        << QByteArray() << qint64(100 * MiB) << qint64(0) << Refused;
    QTest::newRow("our export of 65,535 readings")
        << exportedReadings(65535) << qint64(0) << qint64(64) << qint64(65535);
}

void HostileWorkbooksTest::underTheLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, zeros);
    QFETCH(qint64, perByte);
    QFETCH(qint64, readings);

    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("hostile.xls")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    if (zeros > 0)
        QVERIFY(out.resize(zeros));
    else
        QCOMPARE(out.write(file), qint64(file.size()));
    out.close();
    file.clear();

    const qint64 size = out.size();
    Outcome outcome;
    QVERIFY(importInChild(out.fileName(), perByte * size + 64 * MiB, &outcome));
    QCOMPARE(outcome.readings, readings);
    qInfo("%.1f MB: peak %lld MiB resident in the child", size / 1e6, outcome.peakKiB / 1024);
}

QTEST_GUILESS_MAIN(HostileWorkbooksTest)
#include "tst_hostileworkbooks.moc"
