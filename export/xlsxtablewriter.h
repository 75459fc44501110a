#ifndef XLSXTABLEWRITER_H
#define XLSXTABLEWRITER_H

#include <QString>

class ReadingTable;

// The reading table as an Excel workbook (.xlsx), written row by row so that memory stays small
// however long the table: the header row, then per reading its number, its time as a date-time
// shown "yyyy-MM-dd hh:mm:ss", its value as a number shown with the item's decimals ("OL" and
// "-OL" as text), the unit and the basis; a second sheet "Summary" holds the summary lines.
namespace XlsxTableWriter {

// Rows below the header a worksheet holds.
constexpr int MaxReadings = 1048575;

// Whole or not at all: false, and an earlier file left as it was, when the table has more than
// MaxReadings rows or anything cannot be written.
bool write(const ReadingTable &table, const QString &fileName);

} // namespace XlsxTableWriter

#endif // XLSXTABLEWRITER_H
