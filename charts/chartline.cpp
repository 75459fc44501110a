#include "charts/columnpolyline.h"
#include "charts/dmmchart.h"

#include <QPainter>

ChartLine::ChartLine(const QColor &color, DMMChart *owner)
    : color(color)
    , owner(owner)
{ }

ChartLine::~ChartLine()
{
    qDeleteAll(points);
}

void ChartLine::append(ChartPoint *point)
{
    points.append(point);
    values.append(point->value);
}

// The screen offsets describe the deleted points, so they go too.
void ChartLine::deletePoints()
{
    qDeleteAll(points);
    points.clear();
    values.clear();
    visibleCount = 0;
}

// Both ends start at 0, so the range always contains 0. Over-range points (infinite values) stand
// at the plot's edges and do not stretch it.
void ChartLine::calcRange()
{
    min = 0;
    max = 0;
    if (owner->lastVisible < owner->firstVisible)
        return;
    const ValueRangeIndex::Extremes visible
        = values.extremes(owner->firstVisible, owner->lastVisible);
    if (visible.finite) {
        min = qMin(0.0, visible.lowest);
        max = qMax(0.0, visible.highest);
    }
}

int ChartLine::firstScreenPointFrom(int x) const
{
    // The offsets grow with k: a binary search.
    int low = 0;
    int high = screenPointCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (screenPoint(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void ChartLine::draw(QPainter &painter) const
{
    const int last = qMin(owner->lastVisible, points.size() - 1);
    if (points.isEmpty() || last < owner->firstVisible)
        return;
    painter.setPen(QPen(color, 1, Qt::SolidLine));
    const PlotRows rows {
        owner->zeroLineY(), yScale, owner->plotRect.top(), owner->plotRect.bottom()};
    painter.drawPolyline(
        columnPolyline(values, owner->firstVisible, last, owner->plotRect.x(), xScale, rows));
}
