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

// One sheet row (row number, time, value text, unit, basis) as a new reading without parent.
// Null when the row does not hold a reading: fewer than five cells, a blank value or unit, a
// unit that is neither micrometres nor mil, or a value that is neither a finite number nor an
// over-range text ("OL" or "-OL", blanks around them
// allowed). `problem`, when given, then says why.
DmmData *toReading(const QVariantList &row, QString *problem = nullptr);

// Whether every cell of the row is empty or blank text.
bool isBlank(const QVariantList &row);

// The readings of every row after the header row, in sheet order; the caller owns them. Blank
// rows at the end are no readings. The conversion stops at the first other row that does not
// hold a reading and keeps the rows before it; `problem` then names that row as the sheet
// numbers it (the header is row 1) and what is wrong with it, and stays empty otherwise.
QList<DmmData *> toReadings(const QList<QVariantList> &rows, QString *problem = nullptr);

// Appends the readings of the rows to the item, without updating its statistics. Returns false
// when the conversion stopped at a row that does not hold a reading.
bool appendReadings(ItemData *item, const QList<QVariantList> &rows, QString *problem = nullptr);

} // namespace ImportRows

#endif // IMPORTROWS_H
