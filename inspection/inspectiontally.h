#ifndef INSPECTIONTALLY_H
#define INSPECTIONTALLY_H

#include "inspection/inspectionreading.h"

#include <QVector>

// The judged values of an item's readings (roughness correction subtracted) and what a
// judgement counts of them: the readings apart, the sum in arrival order, the extremes and the
// values below or above each limit the settings name. Kept up as readings arrive, so that judging
// a large item anew does not walk all its readings for each figure; the results are those of
// counting over all of them.
class InspectionTally final
{
public:
    explicit InspectionTally(double roughnessUm = 0.0, const QVector<double> &lowerLimits = {},
        const QVector<double> &upperLimits = {});

    void add(const InspectionReading &reading);
    void reserve(int readings) { m_values.reserve(readings); }

    // The judged values of the readings not excluded and in range, in arrival order.
    const QVector<double> &values() const { return m_values; }
    int overRange() const { return m_overRange; }
    int underRange() const { return m_underRange; }
    int excluded() const { return m_excluded; }
    // Every reading that counts in a share: the values and those over or under the range.
    int total() const { return m_values.size() + m_overRange + m_underRange; }
    // Of the values, added in arrival order; the extremes only where there are values.
    double sum() const { return m_sum; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // Values below `limit` and above it, beyond rounding.
    int countBelow(double limit) const;
    int countAbove(double limit) const;

    // Limits and readings meet within rounding: 80 % of 125 µm is 100 µm, however it is computed.
    static bool below(double value, double limit);
    static bool above(double value, double limit);

private:
    double m_roughnessUm;
    QVector<double> m_values;
    int m_overRange = 0;
    int m_underRange = 0;
    int m_excluded = 0;
    double m_sum = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    QVector<double> m_lowerLimits;
    QVector<int> m_belowCounts;
    QVector<double> m_upperLimits;
    QVector<int> m_aboveCounts;
};

#endif // INSPECTIONTALLY_H
