// Arbitrary bytes as an .xlsx file through our reader, and the rows it gives through the import's
// conversion into readings, as the Import command does. Seeds: the .xlsx fixtures of
// tests/export/fixtures (LibreOffice, openpyxl), a small export of our writer, and
// handmade-stored.xlsx, the LibreOffice fixture zipped again with its parts stored without
// compression (Python's zipfile, ZIP_STORED), so that mutations reach the XML.
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "export/xlsxreader.h"
#include "items/itemdata.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    QList<QVariantList> rows;
    if (!XlsxReader::readFirstSheetOf(file, &rows)) {
        if (!rows.isEmpty())
            std::abort();
        return 0;
    }
    // The used range is a rectangle.
    for (const QVariantList &row : rows) {
        if (row.size() != rows.first().size() || row.isEmpty())
            std::abort();
    }
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    ImportRows::appendReadings(&item, rows);
    if (!item.readings().isEmpty())
        item.setUnit(item.readings().last()->unit());
    item.updateStatistics();
    return 0;
}
