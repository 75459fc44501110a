/*
 * Answers lowest and highest queries over a range of appended values without reading them all.
 * Values are summarised in blocks of Fan, those blocks in blocks of Fan again, up to a single top
 * block. Appending updates one block per level, and a query climbs the same levels, reading only
 * the ragged ends of its range at each.
 */
#include "charts/valuerangeindex.h"

#include <cmath>

void ValueRangeIndex::Extremes::add(double value)
{
    // Infinities only set a flag and NaN is ignored, so lowest and highest mean something only
    // once finite is true.
    if (std::isinf(value)) {
        (value > 0 ? over : under) = true;
    } else if (!std::isnan(value)) {
        lowest = finite ? qMin(lowest, value) : value;
        highest = finite ? qMax(highest, value) : value;
        finite = true;
    }
}

void ValueRangeIndex::Extremes::add(const Extremes &other)
{
    if (other.finite) {
        lowest = finite ? qMin(lowest, other.lowest) : other.lowest;
        highest = finite ? qMax(highest, other.highest) : other.highest;
        finite = true;
    }
    over = over || other.over;
    under = under || other.under;
}

void ValueRangeIndex::append(double value)
{
    m_values.append(value);
    Extremes single;
    single.add(value);
    int index = m_values.size() - 1;
    for (QVector<Extremes> &level : m_levels) {
        index /= Fan;
        if (index == level.size())
            level.append(single);
        else
            level[index].add(single);
    }
    // The top block outgrown: a new level above it, summarising the one below.
    const int topSize = m_levels.isEmpty() ? m_values.size() : m_levels.last().size();
    // The top level must end as one block, so this runs when it has just grown to two.
    if (topSize > 1) {
        Extremes all;
        if (m_levels.isEmpty()) {
            for (const double v : qAsConst(m_values))
                all.add(v);
        } else {
            for (const Extremes &block : qAsConst(m_levels.last()))
                all.add(block);
        }
        m_levels.append(QVector<Extremes> {all});
    }
}

void ValueRangeIndex::clear()
{
    m_values.clear();
    m_levels.clear();
}

ValueRangeIndex::Extremes ValueRangeIndex::extremes(int first, int last) const
{
    Extremes result;
    // Half-open [lo, hi) at the current level; level -1 are the values themselves.
    int lo = first;
    int hi = last + 1;
    const auto scan = [&](int level, int from, int to) {
        for (int i = from; i < to; ++i) {
            if (level < 0)
                result.add(m_values.at(i));
            else
                result.add(m_levels.at(level).at(i));
        }
    };
    for (int level = -1; lo < hi; ++level) {
        // Were Fan 4, [3, 14) would give up 1 and down 3: items 3, 12 and 13 are read here, blocks
        // 1 and 2 one level up.
        const int up = (lo + Fan - 1) / Fan;
        const int down = hi / Fan;
        // With no whole block inside, the edge scans below would read outside the range, so the
        // rest is read directly.
        if (level + 1 >= m_levels.size() || up >= down) {
            scan(level, lo, hi);
            break;
        }
        scan(level, lo, up * Fan);
        scan(level, down * Fan, hi);
        lo = up;
        hi = down;
    }
    return result;
}
