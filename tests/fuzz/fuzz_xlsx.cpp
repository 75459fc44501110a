// Arbitrary bytes as an .xlsx file through our reader, and the rows it gives through the import's
// conversion into readings, as the Import command does. Seeds: the .xlsx fixtures of
// tests/export/fixtures (LibreOffice, openpyxl), a small export of our writer, and
// handmade-stored.xlsx, the LibreOffice fixture zipped again with its parts stored without
// compression (Python's zipfile, ZIP_STORED), so that mutations reach the XML.
#include "export/xlsxreader.h"
#include "importedrows.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    ImportedRows::CheckedRows rows;
    ImportedRows::convertRead(XlsxReader::readFirstSheetOf(file, &rows), rows);
    return 0;
}
