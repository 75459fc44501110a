#ifndef TABLESHEET_H
#define TABLESHEET_H

class QAbstractItemModel;
class Worksheet;

// The reading table as a worksheet: a header row, then one sheet row per table row with the
// table's display texts; times as date-times shown "yyyy-MM-dd hh:mm:ss", value, unit and basis
// as text, columns fitted to their content.
namespace TableSheet {

// False when the table does not fit a sheet (more than 65,535 rows); the sheet is then left
// partly filled and must not be saved.
bool fill(Worksheet &sheet, const QAbstractItemModel &table);

} // namespace TableSheet

#endif // TABLESHEET_H
