#include "inspection/histogramclasses.h"

#include <QList>
#include <QPair>
#include <algorithm>
#include <limits>

QVector<double> HistogramClasses::fixedBounds()
{
    return {std::numeric_limits<double>::lowest(), 0, 200, 400, 600, 800, 1000, 1250,
        std::numeric_limits<double>::max()};
}

QVector<double> HistogramClasses::bounds(const InspectionSettings &settings, bool micrometre)
{
    const QList<QPair<QString, double>> lines = settings.limitLines();
    if (!settings.isActive() || !settings.automaticClasses || lines.isEmpty())
        return fixedBounds();
    const double perUnit = micrometre ? 1.0 : InspectionSettings::micrometresPerMil();
    double lo = std::numeric_limits<double>::max();
    double hi = 0.0;
    for (const auto &line : lines) {
        lo = std::min(lo, line.second / perUnit);
        hi = std::max(hi, line.second / perUnit);
    }
    // Without a maximum the readings lie above the limits: the classes reach half as far again.
    if (!settings.hasMaximum())
        hi *= 1.5;
    // Four classes from the lowest to the highest limit, one below and one above.
    const double width = (hi - lo) / 4.0;
    QVector<double> bounds {std::numeric_limits<double>::lowest(), 0.0};
    for (double edge :
        {lo - width, lo, lo + width, lo + 2 * width, lo + 3 * width, hi, hi + width}) {
        if (edge > bounds.last() + width * 1e-6)
            bounds.append(edge);
    }
    bounds.append(std::numeric_limits<double>::max());
    return bounds;
}
