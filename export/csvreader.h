#ifndef CSVREADER_H
#define CSVREADER_H

#include <QByteArray>
#include <QList>
#include <QVariantList>

class RowSink;

// Reads CSV files into rows of cell values, the way a spreadsheet program opens them.
//
// Ours: the format is small (RFC 4180), and the import needs what no CSV parser among the
// Debian packages for Qt gives: the line of a record it cannot read, numbers with decimal commas
// beside ";" separators, and date-times as date-times.
namespace CsvReader {

struct Result
{
    // The used range, as a worksheet's: from the first to the last row and column holding a
    // value, each row as wide. Numbers as double; date-times ("yyyy-MM-dd hh:mm:ss" or with a
    // "T", with or without milliseconds, or "dd.MM.yyyy hh:mm:ss"; a date alone is its midnight)
    // as QDateTime; empty fields as null variants; other fields as text.
    QList<QVariantList> rows;
    // 0 when the whole file was read; otherwise the line (from 1) of the record that could not be
    // read, and `rows` holds the records before it.
    int failedLine = 0;
};

// UTF-8 with or without a byte order mark. Fields are separated by commas, or by semicolons
// when the first record holds more of those; with semicolons a decimal comma is what makes a
// number.
Result read(const QByteArray &file);

// The same rows handed over one at a time; returns the failed line.
int read(const QByteArray &file, RowSink *sink);

} // namespace CsvReader

#endif // CSVREADER_H
