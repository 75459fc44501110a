// Arbitrary bytes as a CSV file through our reader, and the rows it gives through the import's
// conversion into readings, as the Import command does. Seeds: the CSV fixtures of
// tests/export/fixtures (LibreOffice, with commas and with semicolons and decimal commas), a
// small export of our writer, and handmade files with quotes, line breaks inside quotes, a byte
// order mark and a broken quote.
#include "export/csvreader.h"
#include "importedrows.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    ImportedRows::CheckedRows rows;
    const int failedLine = CsvReader::read(file, &rows);
    // A failed line lies within the file.
    if (failedLine < 0 || failedLine > file.count('\n') + file.count('\r') + 1)
        std::abort();
    ImportedRows::convert(rows);
    return 0;
}
