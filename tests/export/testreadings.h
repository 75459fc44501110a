#ifndef TESTREADINGS_H
#define TESTREADINGS_H

// Readings as the gauge sends them, for the workbook tests.

#include "device/dmmdata.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace TestReadings {

inline QString micrometre()
{
    return QStringLiteral("\u03bcm");
}

// A reading of `value` in its own unit, or an overload (overRange 1 or -1) without value.
inline DmmData *reading(
    const QDateTime &time, const QString &unit, double value, int overRange, const QString &basis)
{
    auto *reading = new DmmData;
    reading->setTime(time);
    reading->setUnit(unit);
    reading->setBasis(basis);
    reading->setOverRange(overRange);
    if (overRange != 0) {
        const QString text = overRange > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL");
        reading->setTextUm(text);
        reading->setTextMil(text);
        return reading;
    }
    const bool um = unit == micrometre();
    reading->setValueUm(um ? value : value * 25.4);
    reading->setValueMil(um ? value / 25.4 : value);
    reading->setTextUm(QString::number(reading->valueUm(), 'f', 1));
    reading->setTextMil(QString::number(reading->valueMil(), 'f', 2));
    return reading;
}

// Twelve readings a second apart from 2024-03-05 08:07:09: micrometre and mil readings, both
// overloads, the range ends. The last one is in `lastUnit`. The caller owns them.
inline QList<DmmData *> twelve(const QString &lastUnit)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 7, 9));
    const QString um = micrometre();
    const QString mil = QStringLiteral("mil");
    const QString fe = QStringLiteral("Fe");
    const QString nfe = QStringLiteral("NFe");
    return {
        reading(start, um, 12.5, 0, fe),
        reading(start.addSecs(1), um, 1250.0, 0, fe),
        reading(start.addSecs(2), um, 0.0, 1, fe),
        reading(start.addSecs(3), mil, 2.0, 0, nfe),
        reading(start.addSecs(4), um, 0.0, 0, fe),
        reading(start.addSecs(5), mil, 0.49, 0, nfe),
        reading(start.addSecs(6), um, 0.0, -1, nfe),
        reading(start.addSecs(7), um, 33.3, 0, fe),
        reading(start.addSecs(8), mil, 49.21, 0, fe),
        reading(start.addSecs(9), um, 100.0, 0, nfe),
        reading(start.addSecs(10), um, 7.6, 0, fe),
        reading(start.addSecs(11), lastUnit, 3.0, 0, fe),
    };
}

} // namespace TestReadings

#endif // TESTREADINGS_H
