#ifndef HISTOGRAMCLASSES_H
#define HISTOGRAMCLASSES_H

#include "inspection/inspectionsettings.h"

#include <QVector>

// The class bounds of the histogram, in the item's unit: the eight fixed classes, or, for an
// inspection that asks for it, classes around its limits so that a narrow band of thickness
// is not one bar. The first class is open below and ends at 0; the last is open above.
class HistogramClasses final
{
public:
    static QVector<double> fixedBounds();
    static QVector<double> bounds(const InspectionSettings &settings, bool micrometre);
};

#endif // HISTOGRAMCLASSES_H
