#ifndef IMPORTROWS_H
#define IMPORTROWS_H

#include <QList>
#include <QString>
#include <QVariantList>

class DmmData;
class ItemData;
class QAbstractItemModel;

// Turning the rows of an imported worksheet into the readings of a new item.
namespace ImportRows {

// "Import%1", numbered one past the count of tree nodes (top-level nodes and their children)
// whose item's name starts with "Import".
QString itemName(const QAbstractItemModel &tree);

// One sheet row (row number, time, value text, unit, basis) as a new reading without parent;
// null when the row has fewer than five cells.
DmmData *toReading(const QVariantList &row);

// Appends every row after the header row to the item, without updating its statistics. Stops
// at the first row that does not convert, keeping the rows before it, and then returns false.
bool appendReadings(ItemData *item, const QList<QVariantList> &rows);

} // namespace ImportRows

#endif // IMPORTROWS_H
