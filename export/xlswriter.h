#ifndef XLSWRITER_H
#define XLSWRITER_H

#include <QByteArray>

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

} // namespace XlsWriter

#endif // XLSWRITER_H
