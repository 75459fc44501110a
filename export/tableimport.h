#ifndef TABLEIMPORT_H
#define TABLEIMPORT_H

#include "export/tableformat.h"

#include <QList>
#include <QString>
#include <QVariantList>

class RowSink;

// Reading the rows of an imported file, whatever its format, for the import's row conversion.
namespace TableImport {

struct Result
{
    // False when the file cannot be read as a table at all.
    bool opened = false;
    // The first sheet's used range, or the CSV file's records.
    QList<QVariantList> rows;
    // The line of a CSV record that could not be read, 0 when there was none; `rows` then holds
    // the records before it.
    int failedLine = 0;
};

// From the file's first bytes and its name; from the name alone for what is no regular file.
TableFormat::Format formatOf(const QString &fileName);

// Not opened for what is no regular file (a FIFO, a device, a folder).
Result read(const QString &fileName, TableFormat::Format format);

// The same, the rows handed over one at a time instead of kept in `rows`. When the file is not
// opened, rows handed over before (memory ran out while handing them over) are to be dropped.
Result read(const QString &fileName, TableFormat::Format format, RowSink *sink);

} // namespace TableImport

#endif // TABLEIMPORT_H
