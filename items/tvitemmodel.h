#ifndef TVITEMMODEL_H
#define TVITEMMODEL_H

#include <QStandardItemModel>

// Roles of the item tree's nodes.
enum TreeRole {
    ActiveRole = Qt::UserRole + 1, // bool: the node of the active item
    ItemRole = Qt::UserRole + 2, // ItemData*: the node's item
};

// The item tree. A node shows its item's name, and the active item's node is bold and orange.
class TvItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit TvItemModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void editDataChanged(const QModelIndex &index);
};

#endif // TVITEMMODEL_H
