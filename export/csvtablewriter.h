#ifndef CSVTABLEWRITER_H
#define CSVTABLEWRITER_H

#include <QByteArray>
#include <QString>
#include <functional>

class ReadingTable;

// The reading table as CSV (RFC 4180): UTF-8 with a byte order mark, so that spreadsheet
// programs pick the encoding; commas between fields, CRLF after each record; the header row, then
// per reading its number, its time in ISO 8601 with milliseconds, its value as a number with "."
// decimals ("OL" and "-OL" over the range), the unit and the basis.
namespace CsvTableWriter {

// The whole file; the rows below are written in pieces of about `pieceSize` bytes, each handed
// to `write`, which returns false to stop.
bool write(const ReadingTable &table, const std::function<bool(const QByteArray &)> &write,
    int pieceSize = 1 << 20);

// Whole or not at all: false, and an earlier file left as it was, when anything cannot be
// written.
bool save(const ReadingTable &table, const QString &fileName);

// A field quoted where RFC 4180 asks for it (a separator, a quote, a line break).
QByteArray field(const QString &text, char separator = ',');

} // namespace CsvTableWriter

#endif // CSVTABLEWRITER_H
