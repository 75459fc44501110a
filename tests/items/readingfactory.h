#ifndef READINGFACTORY_H
#define READINGFACTORY_H

// Readings for the item tests, built the way the gauge plugins build them.

#include "device/dmmdata.h"
#include "items/itemdata.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Readings {

inline QString micrometre()
{
    return QStringLiteral("\u03bcm");
}

// A reading of `um` micrometres with `mil` as its mil value (given separately, so a test can
// tell which of the two an item used).
inline DmmData *make(double um, double mil, const QDateTime &time = QDateTime(),
    const QString &basis = QStringLiteral("Fe"))
{
    auto *reading = new DmmData;
    reading->setTime(time.isValid() ? time : QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)));
    reading->setValueUm(um);
    reading->setValueMil(mil);
    reading->setTextUm(QString::number(um, 'f', 1));
    reading->setTextMil(QString::number(mil, 'f', 2));
    reading->setUnit(micrometre());
    reading->setBasis(basis);
    return reading;
}

// A reading of `um` micrometres with its true mil value.
inline DmmData *micrometres(double um)
{
    return make(um, um / 25.4);
}

// Appends readings of the given micrometre values, updating the statistics after each one.
inline void append(ItemData *item, const QList<double> &values)
{
    for (double um : values)
        item->appendReading(micrometres(um), true);
}

} // namespace Readings

#endif // READINGFACTORY_H
