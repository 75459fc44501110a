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
    // Two classes between the lowest and the highest limit, two below and two above; a single
    // limit gets classes a quarter of its value wide.
    double width = (hi - lo) / 2.0;
    if (width <= lo * 1e-6) {
        width = lo / 4.0;
        hi = lo + 2.0 * width;
    }
    QVector<double> bounds {std::numeric_limits<double>::lowest(), 0.0};
    for (double edge :
        {lo - 2 * width, lo - width, lo, lo + width, hi, hi + width, hi + 2 * width}) {
        if (edge > bounds.last() + width * 1e-6)
            bounds.append(edge);
    }
    bounds.append(std::numeric_limits<double>::max());
    return bounds;
}
