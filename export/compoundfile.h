#ifndef COMPOUNDFILE_H
#define COMPOUNDFILE_H

#include <QByteArray>

// The OLE2 compound file (version 3, 512-byte sectors) that an .xls file is: a root storage
// holding one stream named "Workbook". Written by hand for the same reason as the workbook
// stream itself (see xlswriter.h).
namespace CompoundFile {

// The whole file for the given Workbook stream. A stream shorter than 4096 bytes is padded to
// that size, so that it lives in the file's sectors and no mini stream is needed: readers reject
// a small stream outside the mini stream, and FreeXL mishandles a mini stream for the workbook.
QByteArray withWorkbook(const QByteArray &workbookStream);

} // namespace CompoundFile

#endif // COMPOUNDFILE_H
