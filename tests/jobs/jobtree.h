#ifndef JOBTREE_H
#define JOBTREE_H

// An item tree as the window builds it at start-up, without a window, and readings to put in it.

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QDateTime>
#include <QStandardItem>
#include <cstring>

namespace JobTest {

inline DmmData *reading(double um, const QString &unit = QStringLiteral("\u03bcm"),
    qint64 msecs = 1765000000123, int overRange = 0)
{
    auto *r = new DmmData;
    r->setTime(QDateTime::fromMSecsSinceEpoch(msecs));
    r->setValueUm(um);
    r->setValueMil(um / 25.4);
    r->setTextUm(QString::number(um, 'f', 0));
    r->setTextMil(QString::number(um / 25.4, 'f', 2));
    r->setOverRange(overRange);
    r->setUnit(unit);
    r->setBasis(QStringLiteral("Fe"));
    return r;
}

// Reading number i of a flood: each one different and told apart by its time.
inline DmmData *floodReading(int i)
{
    return reading(20 + i % 1000, QStringLiteral("\u03bcm"), 1765000000000 + i);
}

// Equal to the last bit: NaN equals NaN, 0.0 differs from -0.0.
inline bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameReading(const DmmData *a, const DmmData *b)
{
    return a->time() == b->time() && a->time().isValid() == b->time().isValid()
        && sameDouble(a->valueUm(), b->valueUm()) && sameDouble(a->valueMil(), b->valueMil())
        && a->textUm() == b->textUm() && a->textMil() == b->textMil()
        && a->overRange() == b->overRange() && a->unit() == b->unit() && a->basis() == b->basis();
}

// "Store Data", "Live Data" and the active "Measure1"; the tree's items die with it.
class Tree
{
public:
    Tree()
    {
        model.appendRow(node(new ItemData(QStringLiteral("Store Data"), ItemData::StoreData)));
        live = node(new ItemData(QStringLiteral("Live Data"), ItemData::LiveData));
        model.appendRow(live);
        live->appendRow(node(new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData)));
        live->child(0)->setData(true, ActiveRole);
    }
    ~Tree()
    {
        for (int row = 0; row < live->rowCount(); ++row)
            delete item(live->child(row));
        delete item(model.item(0));
        delete item(live);
    }
    Q_DISABLE_COPY(Tree)

    static QStandardItem *node(ItemData *item)
    {
        auto *n = new QStandardItem(item->name());
        n->setData(QVariant::fromValue(item), ItemRole);
        return n;
    }
    static ItemData *item(const QStandardItem *node)
    {
        return node->data(ItemRole).value<ItemData *>();
    }
    ItemData *store() const { return item(model.item(0)); }
    ItemData *child(int row) const { return item(live->child(row)); }
    ItemData *add(const QString &name, ItemData::DataType type)
    {
        auto *data = new ItemData(name, type);
        live->appendRow(node(data));
        return data;
    }
    // Deletes the item first, as the Delete command does.
    void remove(int row)
    {
        delete child(row);
        live->removeRow(row);
    }

    TvItemModel model;
    QStandardItem *live = nullptr;
};

} // namespace JobTest

#endif // JOBTREE_H
