#ifndef XLSREADER_H
#define XLSREADER_H

#include <QList>
#include <QString>
#include <QVariantList>

// Reads .xls workbooks (Excel 97-2003 and older) through FreeXL.
namespace XlsReader {

// The used range of the first worksheet: from its first to its last row and column that hold
// a value, as rows of cell values: numbers as double, texts as QString, date-time, date and time
// cells as QDateTime (a time alone on 1899-12-30), empty cells as null variants. False when the
// file cannot be read as a workbook.
bool readFirstSheet(const QString &fileName, QList<QVariantList> *rows);

} // namespace XlsReader

#endif // XLSREADER_H
