#ifndef TABLECOPY_H
#define TABLECOPY_H

#include <QList>
#include <QString>

class QAbstractItemModel;

// Rows of a table as spreadsheet programs paste them: the display texts of every column,
// separated by tabs, one line per row.
namespace TableCopy {

// The rows in table order, each once, whatever order they were selected in; tabs and line
// breaks inside a text become blanks so that they cannot split a cell.
QString text(const QAbstractItemModel &table, QList<int> rows);

} // namespace TableCopy

#endif // TABLECOPY_H
