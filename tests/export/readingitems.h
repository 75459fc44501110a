#ifndef READINGITEMS_H
#define READINGITEMS_H

// Items of test readings for the .xlsx and CSV tests, and the comparison of a round trip.

#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/itemdata.h"
#include "testreadings.h"

#include <QtTest>
#include <memory>

namespace ReadingItems {

// The twelve test readings, the first time with milliseconds, in an item shown in `unit`.
inline std::unique_ptr<ItemData> twelve(const QString &unit)
{
    auto item = std::make_unique<ItemData>(QStringLiteral("Measure1"), ItemData::MeasureData);
    QList<DmmData *> readings = TestReadings::twelve(unit);
    readings.first()->setTime(readings.first()->time().addMSecs(123));
    for (DmmData *reading : readings)
        item->appendReading(reading, true);
    item->setUnit(unit);
    item->updateStatistics();
    return item;
}

// Imports the rows into a new item; null when the conversion failed.
inline std::unique_ptr<ItemData> imported(const QList<QVariantList> &rows)
{
    auto item = std::make_unique<ItemData>(QStringLiteral("Import1"), ItemData::ImportData);
    if (!ImportRows::appendReadings(item.get(), rows))
        return nullptr;
    return item;
}

// Every reading came back as the table showed it: time to the millisecond, the value in the
// item's unit, over-range state, unit and basis.
inline void compare(const ItemData &original, const ItemData &back)
{
    QCOMPARE(back.readings().size(), original.readings().size());
    const bool um = original.isMicrometre();
    for (int i = 0; i < original.readings().size(); ++i) {
        const DmmData *a = original.readings().at(i);
        const DmmData *b = back.readings().at(i);
        QCOMPARE(b->time(), a->time());
        QCOMPARE(b->overRange(), a->overRange());
        if (a->overRange() == 0) {
            const double shown = (um ? a->textUm() : a->textMil()).toDouble();
            QCOMPARE(um ? b->valueUm() : b->valueMil(), shown);
        } else {
            QCOMPARE(b->textUm(), a->textUm());
        }
        QCOMPARE(b->unit(), original.unit());
        QCOMPARE(b->basis(), a->basis());
    }
}

} // namespace ReadingItems

#endif // READINGITEMS_H
