/*
 * Shows readings as a flat table without owning them: the list holds pointers, the unit is asked
 * from the item whenever a cell is read, and colours and tooltips come from the marks. Rows come
 * and go between the begin and end calls that views rely on to stay in step. setItem() only
 * changes where the unit comes from, so a switch of item also needs clear() and setReadings().
 */
#include "items/datamodel.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/readingmarks.h"

#include <QBrush>
#include <QColor>

namespace {
// The order here is the order on screen. ColumnCount has to stay last, since its number is the
// number of columns.
enum Column { NumberColumn, TimeColumn, ValueColumn, UnitColumn, BasisColumn, ColumnCount };
const int CellAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

DataModel::DataModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

int DataModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a cell has no rows below it.
    return parent.isValid() ? 0 : m_readings.size();
}

int DataModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant DataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return CellAlignment;
    // Marks are asked by row, whatever the column, so a mark covers the whole row. Without marks
    // these roles end in an empty variant, which leaves the view its own look.
    if (m_marks && (role == Qt::ForegroundRole || role == Qt::ToolTipRole))
        return mark(index.row(), role);
    if (role == DateTimeRole && index.column() == TimeColumn)
        return m_readings.at(index.row())->time();
    if (role != Qt::DisplayRole)
        return QVariant();

    const DmmData *reading = m_readings.at(index.row());
    // The texts are made on request in the item's present unit, so none is stored that a change of
    // unit would make stale. Without an item the unit is empty.
    const QString unit = m_item ? m_item->unit() : QString();
    switch (index.column()) {
    case NumberColumn:
        return index.row() + 1;
    case TimeColumn:
        return reading->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case ValueColumn:
        return Thickness::valueText(*reading, Thickness::isMicrometre(unit));
    case UnitColumn:
        return unit;
    case BasisColumn:
        return reading->basis();
    }
    return QVariant();
}

QVariant DataModel::mark(int row, int role) const
{
    const QString reason = m_marks->exclusionReason(row);
    // Exclusion comes before the limits: an excluded reading that is also outside them shows grey
    // with its reason, not red. An empty reason means the reading is not excluded.
    if (!reason.isEmpty()) {
        if (role == Qt::ToolTipRole)
            return tr("Excluded: %1").arg(reason);
        return QBrush(QColor(Qt::gray));
    }
    if (!m_marks->isOutsideLimits(row))
        return QVariant();
    if (role == Qt::ToolTipRole)
        return tr("Outside the limits");
    return QBrush(QColor(Qt::red));
}

void DataModel::setMarks(const ReadingMarks *marks)
{
    m_marks = marks;
    marksChanged();
}

void DataModel::marksChanged()
{
    // An empty table has no corner cells to name. With three readings the range runs from cell (0,
    // 0) to (2, 4), and naming the two roles tells views that the texts are unchanged.
    if (!m_readings.isEmpty())
        emit dataChanged(index(0, 0), index(m_readings.size() - 1, ColumnCount - 1),
            {Qt::ForegroundRole, Qt::ToolTipRole});
}

QVariant DataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case NumberColumn:
        return tr("NO.");
    case TimeColumn:
        return tr("Time");
    case ValueColumn:
        return tr("Value");
    case UnitColumn:
        return tr("Unit");
    case BasisColumn:
        return tr("Basis");
    }
    return QVariant();
}

bool DataModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range reaching past the last row is refused whole rather than cut short.
    if (row < 0 || count <= 0 || row >= m_readings.size() || count > m_readings.size() - row)
        return false;
    // The announced last row is inclusive, while the end given to erase() is not: removing 3 rows
    // from row 2 announces rows 2 to 4 and erases up to, but not including, 5.
    beginRemoveRows(parent, row, row + count - 1);
    // Only the pointers leave the table; the readings stay with their item.
    m_readings.erase(m_readings.begin() + row, m_readings.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags DataModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index);
}

void DataModel::setItem(ItemData *item)
{
    m_item = item;
}

int DataModel::appendReading(DmmData *reading)
{
    // The size before appending is the new row's index: with five readings the new one is row 5,
    // and 6 is returned.
    const int row = m_readings.size();
    beginInsertRows(QModelIndex(), row, row);
    m_readings.append(reading);
    endInsertRows();
    return m_readings.size();
}

int DataModel::setReadings(const QList<DmmData *> &readings)
{
    if (readings.isEmpty())
        return m_readings.size();
    const int first = m_readings.size();
    beginInsertRows(QModelIndex(), first, first + readings.size() - 1);
    // Callers clear first; appending keeps the announced rows true even when they do not. A
    // copy of its own with room for the live readings to come: a list shared with the item, or
    // one just full, would be copied whole by the next appended reading.
    m_readings.reserve(first + readings.size() + readings.size() / 4 + 1024);
    // For 1000 readings put into an empty table the room reserved is 1000 + 250 + 1024 = 2274
    // places, so over a thousand live readings fit before the list has to grow.
    m_readings += readings;
    endInsertRows();
    return m_readings.size();
}

void DataModel::clear()
{
    // Without rows the range would be 0 to -1, which beginRemoveRows() does not allow.
    if (m_readings.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_readings.size() - 1);
    m_readings.clear();
    endRemoveRows();
}
