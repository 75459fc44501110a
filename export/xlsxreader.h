#ifndef XLSXREADER_H
#define XLSXREADER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

class RowSink;

// Reads the first worksheet of Excel workbooks (.xlsx, Office Open XML).
//
// Ours, on QuaZip and QXmlStreamReader: among the Debian packages for Qt none reads .xlsx, and
// the import needs only the values of one sheet. The worksheet's cells, most of the file, go
// through our own scanner (export/xlsxsheetscanner.h), QXmlStreamReader where it declines. Every
// entry is inflated in pieces and parsed as it comes, bounded by its compressed size (100 times at
// most, 1 GiB in all), so that a zip bomb ends in false instead of taking the machine's memory.
namespace XlsxReader {

// Inflated bytes an entry may grow to per compressed byte, and all entries together.
constexpr qint64 MaxRatio = 100;
constexpr qint64 MaxInflated = qint64(1) << 30;

// The used range of the first visible worksheet, as XlsReader gives it: numbers as double,
// shared, inline and formula texts as QString, cells with a date or time number format as
// QDateTime (both date systems), booleans as bool, error values as their text, empty cells as
// null variants. False when the file is no readable workbook, is damaged, inflates past the
// bounds, or spans a used range of over a million cells that holds values in fewer than one in
// 64 of them; `rows` is then empty.
bool readFirstSheet(const QString &fileName, QList<QVariantList> *rows);

// The same for the contents of a file.
bool readFirstSheetOf(const QByteArray &file, QList<QVariantList> *rows);

// The same rows handed over one at a time, each only once the whole sheet has been read.
bool readFirstSheet(const QString &fileName, RowSink *sink);

// Which parser reads the worksheet: our scanner, with QXmlStreamReader wherever the scanner meets
// what it does not take; or QXmlStreamReader alone, which the tests compare the scanner with.
enum class SheetParser { Scanner, QXmlStreamReaderOnly };
bool readFirstSheetOf(const QByteArray &file, QList<QVariantList> *rows, SheetParser parser);
bool readFirstSheetOf(
    const QByteArray &file, RowSink *sink, SheetParser parser = SheetParser::Scanner);

} // namespace XlsxReader

#endif // XLSXREADER_H
