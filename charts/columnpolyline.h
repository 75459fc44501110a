#ifndef COLUMNPOLYLINE_H
#define COLUMNPOLYLINE_H

#include <QPolygon>

class ValueRangeIndex;

// Where the chart draws a value: the pixel row of a finite value, the plot's top edge for one
// over the range (+infinity) and its bottom edge for one under it (-infinity).
struct PlotRows
{
    int zeroY;
    double yScale;
    int top;
    int bottom;

    int of(double value) const;
};

// The chart's line through the values first..last of a line, value first + k at column
// int(left + k * xScale), to be drawn with an aliased one-pixel pen. With more values than
// columns the line runs up and down inside each column, and those joined segments cover the
// column from its highest to its lowest vertex; so of each column it keeps the first vertex, its
// first highest and first lowest in the order the line visits them, and its last, which draw the
// line's pixels (up to the odd joint pixel the stroker leaves out of a long run) at a few vertices
// per column. The index finds those in a column of any length in a few dozen steps, so the
// polyline costs the same at a thousand values and at a million.
QPolygon columnPolyline(const ValueRangeIndex &values, int first, int last, int left, double xScale,
    const PlotRows &rows);

#endif // COLUMNPOLYLINE_H
