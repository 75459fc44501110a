#ifndef IMPORTEDROWS_H
#define IMPORTEDROWS_H

// What the fuzzers of the import's readers do with the rows a reader hands over: check them, then
// convert them into readings as the Import command does.

#include "device/dmmdata.h"
#include "export/rowreadings.h"
#include "items/itemdata.h"

#include <QVariantList>
#include <cstdlib>

namespace ImportedRows {

// The used range is a rectangle; each row goes on to the import's conversion as it comes.
class CheckedRows final : public RowSink
{
public:
    void takeRow(const QVariantList &cells) override
    {
        if (cells.isEmpty() || (m_width >= 0 && cells.size() != m_width))
            std::abort();
        m_width = cells.size();
        readings.takeRow(cells);
    }

    RowReadings readings;

private:
    int m_width = -1;
};

// The readings of the rows through a new item and its statistics.
inline void convert(CheckedRows &rows)
{
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    for (DmmData *reading : rows.readings.takeReadings())
        item.appendReading(reading, false);
    if (!item.readings().isEmpty())
        item.setUnit(item.readings().last()->unit());
    item.updateStatistics();
}

// A workbook reader's answer: no rows handed over when it could not read the file.
inline void convertRead(bool read, CheckedRows &rows)
{
    if (!read) {
        if (rows.readings.rowCount() != 0)
            std::abort();
        return;
    }
    convert(rows);
}

} // namespace ImportedRows

#endif // IMPORTEDROWS_H
