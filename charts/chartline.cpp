#include "charts/dmmchart.h"
#include "charts/polylinethinning.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

ChartLine::ChartLine(const QColor &color, DMMChart *owner)
    : color(color)
    , owner(owner)
{ }

ChartLine::~ChartLine()
{
    qDeleteAll(points);
}

// The screen offsets describe the deleted points, so they go too.
void ChartLine::deletePoints()
{
    qDeleteAll(points);
    points.clear();
    screenPoints.clear();
}

// Both ends start at 0, so the range always contains 0. Over-range points (infinite values) stand
// at the plot's edges and do not stretch it.
void ChartLine::calcRange()
{
    min = 0;
    max = 0;
    for (int i = owner->firstVisible; i <= owner->lastVisible; ++i) {
        const double value = points.at(i)->value;
        if (std::isinf(value))
            continue;
        if (value > max)
            max = value;
        if (value <= min)
            min = value;
    }
}

void ChartLine::calcScreenPoints()
{
    screenPoints.clear();
    const int count = owner->lastVisible - owner->firstVisible + 1;
    for (int k = 0; k < count; ++k)
        screenPoints.append(int(k * xScale + 0.5));
}

void ChartLine::draw(QPainter &painter) const
{
    if (points.isEmpty())
        return;
    painter.setPen(QPen(color, 1, Qt::SolidLine));
    const int zeroY = owner->zeroLineY();
    QPolygon vertices;
    for (int k = 0, i = owner->firstVisible; i <= owner->lastVisible && i < points.size();
         ++k, ++i) {
        vertices.append(QPoint(
            int(owner->plotRect.x() + k * xScale), owner->pixelRow(points.at(i)->value, zeroY)));
    }
    painter.drawPolyline(thinnedPolyline(vertices));
}
