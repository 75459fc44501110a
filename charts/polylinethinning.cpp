/*
 * Splits the polyline into runs of neighbouring vertices with equal x and copies at most four
 * vertices of each run.
 */
#include "charts/polylinethinning.h"

QPolygon thinnedPolyline(const QPolygon &vertices)
{
    QPolygon thinned;
    const int count = vertices.size();
    int first = 0;
    while (first < count) {
        const int x = vertices.at(first).x();
        int last = first;
        int lowest = first;
        int highest = first;
        while (last + 1 < count && vertices.at(last + 1).x() == x) {
            ++last;
            if (vertices.at(last).y() < vertices.at(lowest).y())
                lowest = last;
            if (vertices.at(last).y() > vertices.at(highest).y())
                highest = last;
        }
        // In the order the line visits them, each once.
        const int kept[] = {first, qMin(lowest, highest), qMax(lowest, highest), last};
        // The kept indices never decrease, so repeats are neighbours and one comparison drops
        // them: a run with y 5, 9, 2, 7, 4 keeps 5, 9, 2, 4.
        int previous = -1;
        for (const int index : kept) {
            if (index != previous)
                thinned.append(vertices.at(index));
            previous = index;
        }
        first = last + 1;
    }
    return thinned;
}
