// Writing the reading table to a workbook and importing it back, with 10,000 and 65,535 rows
// (the most an .xls sheet holds besides the header): the workbook layer's classes directly, and
// the import through the window's Import command.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "device/dmmdata.h"
#include "export/rowreadings.h"
#include "export/tableimport.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "items/itemdata.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

namespace {

// A window whose active item holds `rows` readings, and the workbook the export writes of it.
struct Fixture
{
    explicit Fixture(int rows)
        : window(Bench::TableTab)
        , fileName(dir.filePath(QStringLiteral("readings.xls")))
    {
        window.fillMeasureItem(rows);
    }
    const QAbstractItemModel &table() const
    {
        return *WindowTest::find<QTableView>(window.window, "tv")->model();
    }
    bool write() const
    {
        Workbook book;
        return TableSheet::fill(book.firstSheet(), table()) && book.saveAs(fileName);
    }

    QTemporaryDir dir;
    Bench::BenchWindow window;
    QString fileName;
};

void workbookWrite(benchmark::State &state, int rows)
{
    Fixture fixture(rows);
    for (auto _ : state) {
        if (!fixture.write()) {
            state.SkipWithError("the workbook was not written");
            break;
        }
    }
    state.counters["file_MB"] = QFileInfo(fixture.fileName).size() / 1e6;
    Bench::keepFile(QStringLiteral("workbook_write/%1").arg(rows), fixture.fileName);
    Bench::reportPeakMemory(state);
}

// Reading the workbook as the import does, its rows turned one at a time into the readings of a
// new item.
void workbookRead(benchmark::State &state, int rows)
{
    Fixture fixture(rows);
    if (!fixture.write()) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    for (auto _ : state) {
        RowReadings readings;
        ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
        if (!TableImport::read(fixture.fileName, TableFormat::Format::Xls, &readings).opened
            || !readings.problem().isEmpty()) {
            state.SkipWithError("the workbook was not read back whole");
            break;
        }
        item.appendReadings(readings.takeReadings());
        if (item.readings().size() != rows) {
            state.SkipWithError("the workbook was not read back whole");
            break;
        }
    }
    Bench::keepFile(QStringLiteral("workbook_read/%1").arg(rows), fixture.fileName);
    Bench::reportPeakMemory(state);
}

// The Import command, up to its message: a new item filled, its statistics and the three views
// rebuilt. The file dialog and the message box are answered at once, from a 10 ms poll.
void importCommand(benchmark::State &state, int rows)
{
    Fixture fixture(rows);
    if (!fixture.write()) {
        state.SkipWithError("the workbook was not written");
        return;
    }
    for (auto _ : state) {
        QString message;
        WindowTest::whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            WindowTest::answerMessageBox(QMessageBox::Ok, &message);
            dialog->selectFile(fixture.fileName);
            static_cast<QDialog *>(dialog)->accept();
        });
        fixture.window.action("actionImport")->trigger();
        Bench::settle();
        if (!message.contains(QLatin1String("successfully"))) {
            state.SkipWithError("the import did not succeed");
            break;
        }
    }
    Bench::reportPeakMemory(state);
}

int registerAll()
{
    for (const int rows : {10000, 65535}) {
        const std::string size = std::to_string(rows);
        Bench::timed(
            benchmark::RegisterBenchmark(("workbook_write/" + size).c_str(), workbookWrite, rows),
            1, 5, Bench::Clock::Wall);
        Bench::timed(
            benchmark::RegisterBenchmark(("workbook_read/" + size).c_str(), workbookRead, rows), 1,
            5, Bench::Clock::Wall);
    }
    Bench::timed(benchmark::RegisterBenchmark("import_command/65535", importCommand, 65535), 1, 3,
        Bench::Clock::Wall);
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
