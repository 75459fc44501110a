/*
 * Takes in readings one at a time and keeps the figures a judgement needs. Only readings that are
 * neither excluded nor out of range enter the sum, the extremes and the counts per limit. Limits
 * named at construction are answered from those counts, others by walking the values, and both
 * ways compare alike.
 */
#include "inspection/inspectiontally.h"

#include <algorithm>

namespace {
constexpr double tolerance = 1e-6;
} // namespace

InspectionTally::InspectionTally(
    double roughnessUm, const QVector<double> &lowerLimits, const QVector<double> &upperLimits)
    : m_roughnessUm(roughnessUm)
    , m_lowerLimits(lowerLimits)
    , m_belowCounts(lowerLimits.size(), 0)
    , m_upperLimits(upperLimits)
    , m_aboveCounts(upperLimits.size(), 0)
{ }

void InspectionTally::add(const InspectionReading &reading)
{
    // Tested first, so an excluded reading that was also over range counts only as excluded.
    if (reading.excluded) {
        ++m_excluded;
        return;
    }
    if (reading.overRange > 0) {
        ++m_overRange;
        return;
    }
    if (reading.overRange < 0) {
        ++m_underRange;
        return;
    }
    const double value = reading.um - m_roughnessUm;
    // The first value sets both extremes, as their initial 0 was never measured.
    if (m_values.isEmpty()) {
        m_minimum = value;
        m_maximum = value;
    } else {
        m_minimum = std::min(m_minimum, value);
        m_maximum = std::max(m_maximum, value);
    }
    m_values.append(value);
    m_sum += value;
    for (int i = 0; i < m_lowerLimits.size(); ++i)
        m_belowCounts[i] += below(value, m_lowerLimits.at(i)) ? 1 : 0;
    for (int i = 0; i < m_upperLimits.size(); ++i)
        m_aboveCounts[i] += above(value, m_upperLimits.at(i)) ? 1 : 0;
}

int InspectionTally::countBelow(double limit) const
{
    // Found only if exactly equal. A limit that differs by rounding is counted over the values
    // instead.
    const int kept = m_lowerLimits.indexOf(limit);
    if (kept >= 0)
        return m_belowCounts.at(kept);
    return int(std::count_if(
        m_values.cbegin(), m_values.cend(), [limit](double v) { return below(v, limit); }));
}

int InspectionTally::countAbove(double limit) const
{
    const int kept = m_upperLimits.indexOf(limit);
    if (kept >= 0)
        return m_aboveCounts.at(kept);
    return int(std::count_if(
        m_values.cbegin(), m_values.cend(), [limit](double v) { return above(v, limit); }));
}

bool InspectionTally::below(double value, double limit)
{
    // With a limit of 100, a value of 99.9999995 is not below it.
    return value < limit - tolerance;
}

bool InspectionTally::above(double value, double limit)
{
    return value > limit + tolerance;
}
