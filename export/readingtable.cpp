/*
 * Copies an item's readings and statistics into plain rows and summary lines, in the unit the item
 * shows. of() fills the table in one pass, while headers() and overRangeText() give the fixed
 * texts that go with it. The rows hold values and no pointers to the readings they came from.
 */
#include "export/readingtable.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"

#include <QStringList>

namespace {
// A statistic as a number, or its text when it is none (" OL", "-OL").
QVariant statisticValue(const QString &text)
{
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? QVariant(number) : QVariant(text.trimmed());
}
} // namespace

QStringList ReadingTable::headers()
{
    return {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
        QStringLiteral("Unit"), QStringLiteral("Basis")};
}

QString ReadingTable::overRangeText(int overRange)
{
    // Zero gives "OL" too, so ask only for a row whose overRange is not 0.
    return overRange < 0 ? QStringLiteral("-OL") : QStringLiteral("OL");
}

ReadingTable ReadingTable::of(const ItemData *itemPointer)
{
    ReadingTable table;
    if (!itemPointer)
        return table;
    const ItemData &item = *itemPointer;
    table.itemName = item.name();
    table.unit = item.unit();
    const bool micrometre = item.isMicrometre();
    // One decimal for micrometres, as in 25.4, two for the other unit, as in 1.00.
    table.decimals = micrometre ? 1 : 2;
    const QList<DmmData *> readings = item.readings();
    table.rows.reserve(readings.size());
    for (const DmmData *reading : readings) {
        ReadingRow row;
        row.time = reading->time();
        row.overRange = reading->overRange();
        row.basis = reading->basis();
        // The number the table shows; the stored value where the text is none.
        bool isNumber = false;
        const QString text = micrometre ? reading->textUm() : reading->textMil();
        row.value = text.trimmed().toDouble(&isNumber);
        if (!isNumber)
            row.value = micrometre ? reading->valueUm() : reading->valueMil();
        table.rows.append(row);
    }

    // File content, like the header row: not translated.
    const ItemStatistics *statistics = item.statistics();
    table.summary
        = {{QStringLiteral("Item"), item.name()}, {QStringLiteral("Readings"), statistics->num},
            {QStringLiteral("Average"), statisticValue(statistics->avg)},
            {QStringLiteral("Minimum"), statisticValue(statistics->min)},
            {QStringLiteral("Maximum"), statisticValue(statistics->max)},
            {QStringLiteral("Unit"), item.unit()}};
    return table;
}
