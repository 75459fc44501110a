#ifndef JOBBATCH_H
#define JOBBATCH_H

#include "items/itemdata.h"

#include <QList>
#include <QString>

class DmmData;

// One item as its row in the job file.
struct JobItemRow
{
    qint64 id = 0;
    int position = 0;
    QString name;
    int type = 0;
    QString unit;
    bool active = false;

    bool operator==(const JobItemRow &other) const
    {
        return id == other.id && position == other.position && name == other.name
            && type == other.type && unit == other.unit && active == other.active;
    }
    bool operator!=(const JobItemRow &other) const { return !(*this == other); }
};

// Readings first ... first + count - 1 of an item, numbered from `first` on in the file. The
// list is the item's own (shared, not copied); the readings stay the item's.
struct JobReadingRun
{
    qint64 itemId = 0;
    QList<DmmData *> readings;
    int first = 0;
    int count = 0;
};

// A value kept for the job (itemId 0), for an item (seq -1) or for one reading of an item. A null
// value removes the key.
struct JobValue
{
    qint64 itemId = 0;
    int seq = -1;
    QString key;
    QString value;
};

// Everything one transaction brings to the file, applied in this order: item rows, cleared items,
// readings, values, removed items.
struct JobBatch
{
    QList<JobItemRow> items;
    QList<qint64> clearedItems;
    QList<JobReadingRun> readings;
    QList<JobValue> values;
    QList<qint64> removedItems;

    bool isEmpty() const
    {
        return items.isEmpty() && clearedItems.isEmpty() && readings.isEmpty() && values.isEmpty()
            && removedItems.isEmpty();
    }
};

#endif // JOBBATCH_H
