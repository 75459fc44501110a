#include "export/importrows.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <cmath>

namespace {
const double MicrometresPerMil = 25.4;

bool isImport(const QModelIndex &node)
{
    const ItemData *item = node.data(ItemRole).value<ItemData *>();
    return item && item->name().startsWith(QLatin1String("Import"));
}
} // namespace

QString ImportRows::itemName(const QAbstractItemModel &tree)
{
    int number = 1;
    for (int row = 0; row < tree.rowCount(); ++row) {
        const QModelIndex group = tree.index(row, 0);
        if (isImport(group))
            ++number;
        for (int child = 0; child < tree.rowCount(group); ++child) {
            if (isImport(tree.index(child, 0, group)))
                ++number;
        }
    }
    return QStringLiteral("Import%1").arg(number);
}

DmmData *ImportRows::toReading(const QVariantList &row)
{
    if (row.size() < 5)
        return nullptr;
    auto *reading = new DmmData;
    const QString value = row.at(2).toString();
    const QString unit = row.at(3).toString();
    if (value.contains(QLatin1Char('L'))) {
        const bool below = value.contains(QLatin1Char('-'));
        const QString text = below ? QStringLiteral("   -OL") : QStringLiteral("    OL");
        reading->setValueUm(0.0);
        reading->setValueMil(0.0);
        reading->setTextUm(text);
        reading->setTextMil(text);
        reading->setOverRange(below ? -1 : 1);
    } else {
        double number = value.toDouble();
        // Infinity and NaN are no thickness and no view can draw them: like a value too large
        // for the other unit, they count as no number.
        if (!std::isfinite(number) || !std::isfinite(number * MicrometresPerMil))
            number = 0.0;
        if (unit.toLower() == ItemData::micrometre()) {
            reading->setValueUm(number);
            reading->setValueMil(number / MicrometresPerMil);
            reading->setTextUm(value);
            reading->setTextMil(QString::number(number / MicrometresPerMil, 'f', 2));
        } else {
            reading->setValueMil(number);
            reading->setValueUm(number * MicrometresPerMil);
            reading->setTextMil(value);
            reading->setTextUm(QString::number(number * MicrometresPerMil, 'f', 0));
        }
        reading->setOverRange(0);
    }
    reading->setTime(row.at(1).toDateTime());
    reading->setUnit(unit);
    reading->setBasis(row.at(4).toString());
    return reading;
}

bool ImportRows::appendReadings(ItemData *item, const QList<QVariantList> &rows)
{
    for (int row = 1; row < rows.size(); ++row) {
        DmmData *reading = toReading(rows.at(row));
        if (!reading)
            return false;
        item->appendReading(reading, false);
    }
    return true;
}
