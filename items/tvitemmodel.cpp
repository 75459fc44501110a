/*
 * Shows a node from the ItemData pointer stored under ItemRole, not from the node's own text, so a
 * renamed item has its new name at the next paint. ActiveRole decides the weight and switches on
 * the orange.
 */
#include "items/tvitemmodel.h"

#include "items/itemdata.h"

#include <QColor>
#include <QFont>

TvItemModel::TvItemModel(QObject *parent)
    : QStandardItemModel(parent)
{ }

QVariant TvItemModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const ItemData *item = QStandardItemModel::data(index, ItemRole).value<ItemData *>();
        return item ? item->name() : QString();
    }
    case Qt::FontRole: {
        QFont font = QStandardItemModel::data(index, role).value<QFont>();
        font.setWeight(
            QStandardItemModel::data(index, ActiveRole).toBool() ? QFont::Bold : QFont::Normal);
        return font;
    }
    case Qt::ForegroundRole:
        if (QStandardItemModel::data(index, ActiveRole).toBool())
            return QColor(QStringLiteral("#d57d00"));
        return QStandardItemModel::data(index, role);
    default:
        return QStandardItemModel::data(index, role);
    }
}

bool TvItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Read through data(), so an edit is compared with the item's name; it must be fetched before
    // the base class stores the value.
    const QVariant before = data(index, Qt::DisplayRole);
    const bool result = QStandardItemModel::setData(index, value, role);
    if (role == Qt::EditRole && value != before)
        emit editDataChanged(index);
    return result;
}
