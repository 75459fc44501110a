// Arbitrary bytes as an .xls file through the workbook reader, and the rows it gives through the
// import's conversion into readings, as the Import command does. Seeds: the fixtures of
// tests/export/fixtures, a small export of our writer, and handmade-records.xls, one of each cell
// record the reader knows in a 1904 workbook of three sheets (made with
// tests/export/handmadebook.h).
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "export/xlsreader.h"
#include "items/itemdata.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    QList<QVariantList> rows;
    if (!XlsReader::readFirstSheetOf(file, &rows)) {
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
