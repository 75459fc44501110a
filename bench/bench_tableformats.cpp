// The .xlsx and CSV files of a reading table: writing and reading 65,535 rows (which
// `scripts/bench --compare` sets beside python3-openpyxl on the same file) and 1,000,000 rows.
#include "bench/benchsupport.h"
#include "export/csvtablewriter.h"
#include "export/readingtable.h"
#include "export/rowsink.h"
#include "export/tableimport.h"
#include "export/xlsxtablewriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A file format of the reading table: its suffix, its writer and the import's reading of it.
struct TableFile
{
    const char *suffix;
    TableFormat::Format format;
    bool (*write)(const ReadingTable &table, const QString &fileName);
};

const TableFile Xlsx {"xlsx", TableFormat::Format::Xlsx, XlsxTableWriter::write};
const TableFile Csv {"csv", TableFormat::Format::Csv, CsvTableWriter::save};

ReadingTable tableOf(int rows)
{
    ReadingTable table;
    table.itemName = QStringLiteral("Measure1");
    table.unit = QStringLiteral("\u03bcm");
    table.rows.reserve(rows);
    const QDateTime first(QDate(2024, 3, 5), QTime(8, 7, 9));
    for (int i = 0; i < rows; ++i) {
        ReadingRow row;
        row.time = first.addMSecs(qint64(i) * 1000 + i % 1000);
        row.value = 100.0 + (i * 37) % 900 / 10.0;
        row.overRange = i % 97 == 0 ? 1 : 0;
        row.basis = QStringLiteral("Fe");
        table.rows.append(row);
    }
    return table;
}

QString benchmarkName(const char *what, const TableFile &file, int rows)
{
    return QStringLiteral("%1_%2/%3")
        .arg(QLatin1String(file.suffix), QLatin1String(what))
        .arg(rows);
}

void writeTable(benchmark::State &state, const TableFile &file, int rows)
{
    const ReadingTable table = tableOf(rows);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.") + file.suffix);
    for (auto _ : state) {
        if (!file.write(table, fileName)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["file_MB"] = QFileInfo(fileName).size() / 1e6;
    Bench::keepFile(benchmarkName("write", file, rows), fileName);
    Bench::reportPeakMemory(state);
}

// Counts the rows handed over, as wide as the first.
class RowCount final : public RowSink
{
public:
    void takeRow(const QVariantList &cells) override
    {
        if (rows == 0 || cells.size() == width)
            ++rows;
        width = cells.size();
    }

    int rows = 0;
    int width = 0;
};

// The import's reading of the file, up to the rows of cell values handed over one at a time
// (without the conversion into readings, which workbook_read includes).
void readTable(benchmark::State &state, const TableFile &file, int rows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.") + file.suffix);
    if (!file.write(tableOf(rows), fileName)) {
        state.SkipWithError("the file was not written");
        return;
    }
    for (auto _ : state) {
        RowCount count;
        const TableImport::Result read = TableImport::read(fileName, file.format, &count);
        if (!read.opened || count.rows != rows + 1) {
            state.SkipWithError("the file was not read back whole");
            break;
        }
    }
    Bench::keepFile(benchmarkName("read", file, rows), fileName);
    Bench::reportPeakMemory(state);
}

void add(const char *name, void (*run)(benchmark::State &, const TableFile &, int),
    const TableFile &file, int rows, int repetitions)
{
    Bench::timed(
        benchmark::RegisterBenchmark(name, run, file, rows), 1, repetitions, Bench::Clock::Wall);
}

int registerAll()
{
    add("xlsx_write/65535", writeTable, Xlsx, 65535, 5);
    add("xlsx_read/65535", readTable, Xlsx, 65535, 5);
    add("xlsx_write/1000000", writeTable, Xlsx, 1000000, 3);
    add("csv_write/1000000", writeTable, Csv, 1000000, 3);
    add("csv_read/1000000", readTable, Csv, 1000000, 3);
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
