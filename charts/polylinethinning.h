#ifndef POLYLINETHINNING_H
#define POLYLINETHINNING_H

#include <QPolygon>

// A polyline with far more vertices than pixel columns, such as a chart of thousands of readings,
// mostly runs up and down inside single columns. Within one column the run's segments, being
// joined, cover the column from its lowest to its highest vertex whatever their order, so
// keeping the first, the lowest, the highest and the last vertex of every run of one column draws
// the very same pixels with an aliased one-pixel pen, at a few vertices per column.
QPolygon thinnedPolyline(const QPolygon &vertices);

#endif // POLYLINETHINNING_H
