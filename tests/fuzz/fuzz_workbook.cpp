// Arbitrary bytes as an .xls file through the workbook reader, and the rows it gives through the
// import's conversion into readings, as the Import command does. Seeds: the fixtures of
// tests/export/fixtures, a small export of our writer, and handmade-records.xls, one of each cell
// record the reader knows in a 1904 workbook of three sheets (made with
// tests/export/handmadebook.h).
#include "export/xlsreader.h"
#include "importedrows.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    QList<QVariantList> rows;
    ImportedRows::convertRead(XlsReader::readFirstSheetOf(file, &rows), rows);
    return 0;
}
