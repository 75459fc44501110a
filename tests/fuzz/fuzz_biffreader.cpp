// Arbitrary bytes as an .xls file through the workbook reader.
#include "export/biffreader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QList<QVariantList> rows;
    BiffReader::readFirstSheet(file, &rows);
    return 0;
}
