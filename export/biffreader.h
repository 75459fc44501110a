#ifndef BIFFREADER_H
#define BIFFREADER_H

#include <QByteArray>
#include <QList>
#include <QVariantList>

// Reads the first worksheet of an Excel 97-2003 workbook (.xls: BIFF8 records in an OLE2
// compound file) straight from the file's bytes.
//
// Our own because FreeXL, the reader Debian offers, takes seconds on a sheet of 65,535 dated
// rows (it converts every date cell day by day) and can crash on damaged files. It reads what
// our writer writes and what spreadsheet programs write: compound files of either sector size,
// with or without a mini stream, and the cell records NUMBER, RK, MULRK, LABELSST, LABEL, BOOLERR
// and FORMULA (its cached result). Any bytes at all are safe to hand it.
namespace BiffReader {

// The used range of the first worksheet, from its first to its last row and column that hold a
// value, as rows of cell values: numbers as double, texts as QString, cells formatted as a date
// or time as QDateTime (a time alone on 1899-12-30), empty cells as null variants. False when
// the bytes are no workbook it can read.
bool readFirstSheet(const QByteArray &file, QList<QVariantList> *rows);

} // namespace BiffReader

#endif // BIFFREADER_H
