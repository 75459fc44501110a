#ifndef INSPECTIONREADINGS_H
#define INSPECTIONREADINGS_H

// Readings for the inspection tests, written as the values a test computes by hand.

#include "inspection/inspectionreading.h"

#include <QVector>

namespace Inspected {

inline QVector<InspectionReading> values(const QVector<double> &um)
{
    QVector<InspectionReading> readings;
    for (double v : um)
        readings.append({v, 0, false});
    return readings;
}

inline QVector<InspectionReading> repeated(int count, double um)
{
    return values(QVector<double>(count, um));
}

inline QVector<InspectionReading> overRange()
{
    return {{0.0, 1, false}};
}

inline QVector<InspectionReading> underRange()
{
    return {{0.0, -1, false}};
}

inline QVector<InspectionReading> excluded(double um)
{
    return {{um, 0, true}};
}

// Micrometre readings of values given in mil.
inline QVector<InspectionReading> mils(const QVector<double> &mil)
{
    QVector<double> um;
    for (double v : mil)
        um.append(v * 25.4);
    return values(um);
}

} // namespace Inspected

#endif // INSPECTIONREADINGS_H
