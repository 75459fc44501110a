#ifndef XLSREADER_H
#define XLSREADER_H

#include <QList>
#include <QString>
#include <QVariantList>

// Reads .xls workbooks (Excel 97-2003 and older) through FreeXL.
//
// FreeXL 1.0.6 trusts the record lengths of the file: one damaged byte can make it crash or
// read wildly. On Unix it therefore runs in a child process, and a child that crashes, hangs or
// fails counts as an unreadable file. It also misreads texts that run over more than one
// CONTINUE record of the string table (beyond about 8,200 characters): it then opens the file
// without a handle, which counts as unreadable, or returns a damaged text. No text of a reading
// table comes near that length.
namespace XlsReader {

// The used range of the first worksheet: from its first to its last row and column that hold
// a value, as rows of cell values: numbers as double, texts as QString, date-time, date and time
// cells as QDateTime (a time alone on 1899-12-30), empty cells as null variants. False when the
// file cannot be read as a workbook.
bool readFirstSheet(const QString &fileName, QList<QVariantList> *rows);

} // namespace XlsReader

#endif // XLSREADER_H
