#ifndef XLSWRITER_H
#define XLSWRITER_H

#include <QByteArray>
#include <functional>

class QIODevice;
class Worksheet;

// The Workbook stream of an Excel 97-2003 (.xls, BIFF8) file holding one worksheet.
//
// We write it ourselves because Debian ships no maintained C or C++ library that writes .xls
// files (FreeXL only reads them). The records are the small set that Excel's own files start
// with and that FreeXL, xlrd and LibreOffice read: the workbook globals (fonts, number formats,
// cell formats, the sheet's position, the shared string table) and the sheet (column widths,
// extent, cells, window).
namespace XlsWriter {

QByteArray workbookStream(const Worksheet &sheet);

// The same stream written to `out` piece by piece, without holding it whole: `sized` is told its
// length first, so that what goes before it in the file can be written. False when `sized` or a
// write fails.
bool writeWorkbookStream(
    const Worksheet &sheet, QIODevice *out, const std::function<bool(qint64 size)> &sized);

} // namespace XlsWriter

#endif // XLSWRITER_H
