#ifndef XLSREADER_H
#define XLSREADER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

class RowSink;

// Reads the first worksheet of Excel 97-2003 (.xls, BIFF8) workbooks.
//
// We read them ourselves, with the writer's compound-file and record code, rather than through
// FreeXL: FreeXL turns every date cell into text by walking day by day from 1900, which takes
// over two seconds for a sheet of 65,535 dated rows; it trusts the record lengths of the file, so
// that one damaged byte made it crash (it had to run in a child process); and it misread texts
// that run over several CONTINUE records. Every length here is checked against the data it
// claims, so that any bytes end in a result or in false.
namespace XlsReader {

// The used range of the first worksheet in the sheet order that is visible (chart sheets and
// hidden sheets are passed over): from its first to its last row and column that hold a value,
// as rows of cell values: numbers as double, texts as QString, date-time, date and time cells as
// QDateTime (a time alone on 1899-12-30), booleans as bool, error values as their text ("#N/A"),
// empty cells as null variants. False when the file cannot be read as a workbook: no BIFF8
// workbook, password protected, or damaged; and when reading it would take more memory than 64
// bytes for each byte of the file and 64 MiB besides (a used range of a whole sheet with a few
// cells in it, a string table of millions of empty strings), or more than the machine has left.
bool readFirstSheet(const QString &fileName, QList<QVariantList> *rows);

// The part of that memory that does not grow with the file.
constexpr qint64 FixedBudget = qint64(64) << 20;

// The same for the contents of a file, with `fixedBudget` in place of the 64 MiB: the fuzzer
// lowers it, so that a small file that the budget lets through costs it little.
bool readFirstSheetOf(
    const QByteArray &file, QList<QVariantList> *rows, qint64 fixedBudget = FixedBudget);

// The same rows handed over one at a time, each only once the whole sheet has been read and
// paid for; when it returns false, rows handed over before (memory ran out while handing them
// over) are to be dropped.
bool readFirstSheet(const QString &fileName, RowSink *sink);
bool readFirstSheetOf(const QByteArray &file, RowSink *sink, qint64 fixedBudget = FixedBudget);

} // namespace XlsReader

#endif // XLSREADER_H
