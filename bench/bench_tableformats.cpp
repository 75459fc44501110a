// The .xlsx and CSV files of a reading table: writing and reading 65,535 rows (beside
// python3-openpyxl doing the same in the same run) and 1,000,000 rows.
#include "bench/benchsupport.h"
#include "export/csvreader.h"
#include "export/csvtablewriter.h"
#include "export/readingtable.h"
#include "export/xlsxreader.h"
#include "export/xlsxtablewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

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

void xlsxWrite(benchmark::State &state, int rows)
{
    const ReadingTable table = tableOf(rows);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.xlsx"));
    for (auto _ : state) {
        if (!XlsxTableWriter::write(table, fileName)) {
            state.SkipWithError("the workbook was not written");
            break;
        }
    }
    state.counters["file_MB"] = QFileInfo(fileName).size() / 1e6;
    Bench::reportPeakMemory(state);
}

void xlsxRead(benchmark::State &state, int rows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.xlsx"));
    if (!XlsxTableWriter::write(tableOf(rows), fileName)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    for (auto _ : state) {
        QList<QVariantList> read;
        if (!XlsxReader::readFirstSheet(fileName, &read) || read.size() != rows + 1) {
            state.SkipWithError("the workbook was not read back whole");
            break;
        }
    }
    Bench::reportPeakMemory(state);
}

// openpyxl's own figure for the same work, without the interpreter's start-up.
bool openpyxl(benchmark::State &state, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
        QStringList {QStringLiteral(T3861_SOURCE_DIR "/bench/openpyxl_table.py")} + arguments);
    bool isNumber = false;
    const double seconds = process.waitForFinished(600000) && process.exitCode() == 0
        ? process.readAllStandardOutput().trimmed().toDouble(&isNumber)
        : 0;
    if (!isNumber) {
        state.SkipWithError("openpyxl did not run (python3-openpyxl installed?)");
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
}

void openpyxlWrite(benchmark::State &state, int rows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.xlsx"));
    for (auto _ : state) {
        if (!openpyxl(state, {QStringLiteral("write"), fileName, QString::number(rows)}))
            break;
    }
}

void openpyxlRead(benchmark::State &state, int rows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.xlsx"));
    if (!XlsxTableWriter::write(tableOf(rows), fileName)) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    for (auto _ : state) {
        if (!openpyxl(state, {QStringLiteral("read"), fileName}))
            break;
    }
}

void csvWrite(benchmark::State &state, int rows)
{
    const ReadingTable table = tableOf(rows);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.csv"));
    for (auto _ : state) {
        if (!CsvTableWriter::save(table, fileName)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["file_MB"] = QFileInfo(fileName).size() / 1e6;
    Bench::reportPeakMemory(state);
}

// Reading the file and parsing it into rows of cell values.
void csvRead(benchmark::State &state, int rows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("readings.csv"));
    if (!CsvTableWriter::save(tableOf(rows), fileName)) {
        state.SkipWithError("the file was not written");
        return;
    }
    for (auto _ : state) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)
            || CsvReader::read(file.readAll()).rows.size() != rows + 1) {
            state.SkipWithError("the file was not read back whole");
            break;
        }
    }
    Bench::reportPeakMemory(state);
}

benchmark::internal::Benchmark *timed(benchmark::internal::Benchmark *benchmark, int repetitions)
{
    return benchmark->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly()
        ->Unit(benchmark::kMillisecond);
}

int registerAll()
{
    timed(benchmark::RegisterBenchmark("xlsx_write/65535", xlsxWrite, 65535), 5)->UseRealTime();
    timed(benchmark::RegisterBenchmark("xlsx_read/65535", xlsxRead, 65535), 5)->UseRealTime();
    timed(benchmark::RegisterBenchmark("openpyxl_write/65535", openpyxlWrite, 65535), 3)
        ->UseManualTime();
    timed(benchmark::RegisterBenchmark("openpyxl_read/65535", openpyxlRead, 65535), 3)
        ->UseManualTime();
    timed(benchmark::RegisterBenchmark("xlsx_write/1000000", xlsxWrite, 1000000), 3)->UseRealTime();
    timed(benchmark::RegisterBenchmark("csv_write/1000000", csvWrite, 1000000), 3)->UseRealTime();
    timed(benchmark::RegisterBenchmark("csv_read/1000000", csvRead, 1000000), 3)->UseRealTime();
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
