#include "charts/columnpolyline.h"

#include "charts/valuerangeindex.h"

#include <cmath>
#include <limits>

int PlotRows::of(double value) const
{
    if (std::isinf(value))
        return value > 0 ? top : bottom;
    return int(zeroY - yScale * value);
}

namespace {
// Below this many values a column is walked value by value.
const int ShortColumn = 128;

// The first vertex of the column with the smallest and with the largest row, as a walk would
// find them.
void walkColumn(
    const ValueRangeIndex &values, int a, int b, const PlotRows &rows, int *lowest, int *highest)
{
    int lowY = rows.of(values.at(a));
    int highY = lowY;
    *lowest = a;
    *highest = a;
    for (int i = a + 1; i <= b; ++i) {
        const int y = rows.of(values.at(i));
        if (y < lowY) {
            lowY = y;
            *lowest = i;
        }
        if (y > highY) {
            highY = y;
            *highest = i;
        }
    }
}

// The same through the index: the extreme rows from the column's extremes, then the first value
// on each of them.
void searchColumn(
    const ValueRangeIndex &values, int a, int b, const PlotRows &rows, int *lowest, int *highest)
{
    const ValueRangeIndex::Extremes column = values.extremes(a, b);
    const auto lowestRow = [&rows](const ValueRangeIndex::Extremes &e) {
        int y = std::numeric_limits<int>::max();
        if (e.over)
            y = rows.top;
        if (e.finite)
            y = qMin(y, rows.of(e.highest));
        if (e.under)
            y = qMin(y, rows.bottom);
        return y;
    };
    const auto highestRow = [&rows](const ValueRangeIndex::Extremes &e) {
        int y = std::numeric_limits<int>::min();
        if (e.under)
            y = rows.bottom;
        if (e.finite)
            y = qMax(y, rows.of(e.lowest));
        if (e.over)
            y = qMax(y, rows.top);
        return y;
    };
    const int lowY = lowestRow(column);
    const int highY = highestRow(column);
    *lowest = values.findFirst(
        a, b, [&](double v) { return rows.of(v) <= lowY; },
        [&](const ValueRangeIndex::Extremes &e) { return lowestRow(e) <= lowY; });
    *highest = values.findFirst(
        a, b, [&](double v) { return rows.of(v) >= highY; },
        [&](const ValueRangeIndex::Extremes &e) { return highestRow(e) >= highY; });
}
} // namespace

QPolygon columnPolyline(const ValueRangeIndex &values, int first, int last, int left, double xScale,
    const PlotRows &rows)
{
    QPolygon vertices;
    const int count = last - first + 1;
    const auto columnOf = [left, xScale](int k) { return int(left + k * xScale); };
    for (int k = 0; k < count;) {
        const int x = columnOf(k);
        // The last value in this column: estimated from the scale, then put right.
        int end = count - 1;
        if (xScale > 0)
            end = int(qBound(double(k), std::floor((x + 1 - left) / xScale), double(count - 1)));
        while (end > k && columnOf(end) > x)
            --end;
        while (end + 1 < count && columnOf(end + 1) == x)
            ++end;

        const int a = first + k;
        const int b = first + end;
        int lowest = a;
        int highest = a;
        if (b - a < ShortColumn)
            walkColumn(values, a, b, rows, &lowest, &highest);
        else
            searchColumn(values, a, b, rows, &lowest, &highest);
        // In the order the line visits them, each once.
        const int kept[] = {a, qMin(lowest, highest), qMax(lowest, highest), b};
        int previous = -1;
        for (const int index : kept) {
            if (index != previous)
                vertices.append(QPoint(x, rows.of(values.at(index))));
            previous = index;
        }
        k = end + 1;
    }
    return vertices;
}
