// The main window's workbook export and import: .xls, .xlsx and CSV files.
#include "app/widget.h"
#include "ui_widget.h"

#include "device/dmmdata.h"
#include "export/csvtablewriter.h"
#include "export/filechoice.h"
#include "export/importrows.h"
#include "export/readingtable.h"
#include "export/rowreadings.h"
#include "export/tableimport.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "export/xlsxtablewriter.h"
#include "inspection/iteminspection.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>

// The format follows the filter string, which the file dialog gets by pointer and which is read
// back afterwards; the name's suffix is not looked at here. A cancelled dialog ends without a
// message, while every other path ends with exactly one.
void Widget::exportExcel()
{
    QString filter = TableFormat::filter(TableFormat::Format::Xls);
    const QString fileName = fileChoice->saveFileName(this, tr("Export the datas to a excel file."),
        activeItem ? activeItem->name() : QString(), TableFormat::saveFilters(), &filter);
    if (fileName.isEmpty())
        return;
    const TableFormat::Format format = TableFormat::ofFilter(filter);
    if (format == TableFormat::Format::Xls && !Workbook::isAvailable()) {
        QMessageBox::information(this, QString(),
            tr("The datas is exported failed, your computer may not have installed excel."));
        return;
    }

    // Both size limits are checked against this count before anything is written.
    const int readings = dataModel->rowCount();
    const QLocale locale;
    QString reason;
    bool saved = false;
    switch (format) {
    case TableFormat::Format::Xls:
        // One row is held back from the readings: with 65,536 rows to a sheet, 65,535 readings are
        // accepted and one more is refused.
        if (readings > Worksheet::MaxRows - 1) {
            reason = tr("An .xls file holds at most %1 readings, this item has %2. Save it as "
                        ".xlsx or CSV, which hold more.")
                         .arg(locale.toString(Worksheet::MaxRows - 1), locale.toString(readings));
        } else {
            // A failed fill stops the chain before saveAs(), so a file already at that name stays
            // as it was.
            Workbook book;
            saved = TableSheet::fill(book.firstSheet(), *dataModel)
                && book.saveAs(QDir::toNativeSeparators(fileName));
        }
        break;
    case TableFormat::Format::Xlsx:
        if (readings > XlsxTableWriter::MaxReadings) {
            reason = tr("An .xlsx file holds at most %1 readings, this item has %2. Save it as "
                        "CSV, which holds more.")
                         .arg(locale.toString(XlsxTableWriter::MaxReadings),
                             locale.toString(readings));
        } else {
            ReadingTable table = ReadingTable::of(activeItem);
            // Only the .xlsx table gets the inspection's rows added to its summary; the CSV branch
            // saves the table as it comes.
            table.summary += itemInspection->summaryRows();
            saved = XlsxTableWriter::write(table, fileName);
        }
        break;
    case TableFormat::Format::Csv:
        saved = CsvTableWriter::save(ReadingTable::of(activeItem), fileName);
        break;
    }
    // The reason, when there is one, goes below the message's own text.
    QMessageBox::information(this, QString(),
        saved ? tr("The datas is exported successfully.")
              : tr("The datas is exported failed.")
                + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
}

void Widget::importExcel()
{
    const QString fileName = fileChoice->openFileName(
        this, tr("Import the datas from a excel file."), TableFormat::importFilters());
    if (!fileName.isEmpty())
        importWorkbook(fileName);
}

void Widget::importWorkbook(const QString &fileName)
{
    // The format is settled, and a missing .xls support reported, before the item view is
    // disabled, so this early return has nothing to restore.
    const TableFormat::Format format = TableImport::formatOf(fileName);
    if (format == TableFormat::Format::Xls && !Workbook::isAvailable()) {
        QMessageBox::information(this, QString(),
            tr("The datas is imported failed, your computer may not have installed excel."));
        return;
    }

    // Each path below enables the view again before its message box. A new early return from here
    // on has to do so too.
    ui->tvItems->setEnabled(false);
    // Converted row by row before the item is made, so that a sheet without a reading leaves no
    // empty item.
    RowReadings rows;
    const TableImport::Result file = TableImport::read(fileName, format, &rows);
    if (!file.opened) {
        // Rows converted before the failure may already hold readings, which are dropped here
        // since no item will take them.
        rows.discard();
        ui->tvItems->setEnabled(true);
        QMessageBox::information(this, QString(), tr("The datas is imported failed."));
        return;
    }
    QString problem = rows.problem();
    const QList<DmmData *> readings = rows.takeReadings();
    ui->tvItems->setEnabled(true);
    // A problem found in the rows themselves takes precedence over an unreadable line; a
    // failedLine of 0 means there was none.
    if (problem.isEmpty() && file.failedLine > 0)
        problem = tr("Line %1 of the file cannot be read.").arg(file.failedLine);
    // Besides keeping an empty item from being made, this return guarantees that readings.last()
    // below has an element.
    if (readings.isEmpty()) {
        if (problem.isEmpty())
            problem = tr("The sheet holds no reading.");
        QMessageBox::information(
            this, QString(), tr("The datas is imported failed.") + QLatin1Char('\n') + problem);
        return;
    }

    // The calls below work on activeItem and count on it being the item made here.
    newItem(ImportRows::itemName(*itemModel), ItemData::ImportData);
    activeItem->appendReadings(readings);
    // The item takes the unit of the last reading. The local list still holds the pointers after
    // the append, so the readings must stay alive until here.
    activeItem->setUnit(readings.last()->unit());
    activeItem->updateStatistics();
    refreshItemViews();
    // With a problem, the readings converted before it stay in the new item, though the message
    // reports a failure.
    QMessageBox::information(this, QString(),
        problem.isEmpty() ? tr("The datas is imported successfully.")
                          : tr("The datas is imported failed.") + QLatin1Char('\n') + problem);
}
