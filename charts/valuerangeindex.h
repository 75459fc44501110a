#ifndef VALUERANGEINDEX_H
#define VALUERANGEINDEX_H

#include <QVector>

// The values of a chart line with their smallest and largest over any range of indexes, found
// in a few dozen steps however long the line is: the chart asks for them once per pixel column
// and once for the range it fits its scale to, so that a paint costs the same at a thousand
// points and at a million. Blocks of 64 values keep their extremes, blocks of 64 blocks theirs,
// and so on; a range is walked block-wise inside and value-wise at its ends. Appending a value
// updates one block per level.
class ValueRangeIndex
{
public:
    // The extremes of a range: its smallest and largest finite value, and whether it holds a
    // value over (+infinity) or under (-infinity) the range.
    struct Extremes
    {
        double lowest = 0;
        double highest = 0;
        bool finite = false;
        bool over = false;
        bool under = false;

        void add(double value);
        void add(const Extremes &other);
    };

    void append(double value);
    void clear();
    int size() const { return m_values.size(); }
    double at(int index) const { return m_values.at(index); }
    // Over the indexes first..last, both included.
    Extremes extremes(int first, int last) const;
    // The first index of first..last whose value passes `passes`, or -1. `blockHolds` tells from
    // a block's extremes whether any of its values passes.
    template<typename Passes, typename BlockHolds>
    int findFirst(int first, int last, Passes passes, BlockHolds blockHolds) const;

private:
    static constexpr int Fan = 64;

    QVector<double> m_values;
    // Level 0 summarises blocks of Fan values, level n blocks of Fan blocks of level n - 1. The
    // top level holds a single block.
    QVector<QVector<Extremes>> m_levels;
};

template<typename Passes, typename BlockHolds>
int ValueRangeIndex::findFirst(int first, int last, Passes passes, BlockHolds blockHolds) const
{
    int i = first;
    // Climbs to the largest aligned block that fits, skips it or descends into it once it holds
    // the answer; after a descent no larger block is needed.
    int highest = m_levels.size() - 1;
    while (i <= last) {
        int level = -1;
        int span = 1;
        while (level < highest && i % (span * Fan) == 0 && i + span * Fan - 1 <= last) {
            span *= Fan;
            ++level;
        }
        if (level < 0) {
            if (passes(m_values.at(i)))
                return i;
            ++i;
        } else if (!blockHolds(m_levels.at(level).at(i / span))) {
            i += span;
        } else {
            last = i + span - 1;
            highest = level - 1;
        }
    }
    return -1;
}

#endif // VALUERANGEINDEX_H
