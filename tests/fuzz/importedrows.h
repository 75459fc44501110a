#ifndef IMPORTEDROWS_H
#define IMPORTEDROWS_H

// What the fuzzers of the import's readers do with the rows a reader gives: check them, then
// convert them into readings as the Import command does.

#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/itemdata.h"

#include <QList>
#include <QVariantList>
#include <cstdlib>

namespace ImportedRows {

// The used range is a rectangle; it goes through the conversion and the item's statistics.
inline void convert(const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        if (row.size() != rows.first().size() || row.isEmpty())
            std::abort();
    }
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    ImportRows::appendReadings(&item, rows);
    if (!item.readings().isEmpty())
        item.setUnit(item.readings().last()->unit());
    item.updateStatistics();
}

// A workbook reader's answer: no rows when it could not read the file.
inline void convertRead(bool read, const QList<QVariantList> &rows)
{
    if (!read) {
        if (!rows.isEmpty())
            std::abort();
        return;
    }
    convert(rows);
}

} // namespace ImportedRows

#endif // IMPORTEDROWS_H
