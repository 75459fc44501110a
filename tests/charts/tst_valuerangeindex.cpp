// The extremes of any range of a growing list of values, against a walk over the range.
#include "charts/valuerangeindex.h"

#include <QRandomGenerator>
#include <QtTest>
#include <limits>

Q_DECLARE_METATYPE(ValueRangeIndex::Extremes)

namespace {
// The reference answer, both ends included. It classifies values with the same add as the index's
// own result type, so the comparison tests how the index combines values rather than add itself.
ValueRangeIndex::Extremes walked(const QVector<double> &values, int first, int last)
{
    ValueRangeIndex::Extremes result;
    for (int i = first; i <= last; ++i)
        result.add(values.at(i));
    return result;
}

// The lowest and highest are compared only when a finite value was seen, since without one they
// describe nothing.
bool same(const ValueRangeIndex::Extremes &a, const ValueRangeIndex::Extremes &b)
{
    return a.finite == b.finite && a.over == b.over && a.under == b.under
        && (!a.finite || (a.lowest == b.lowest && a.highest == b.highest));
}
} // namespace

class TestValueRangeIndex : public QObject
{
    Q_OBJECT
private slots:
    void extremesOfRanges_data();
    void extremesOfRanges();
    void clearStartsOver();
};

void TestValueRangeIndex::extremesOfRanges_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("outOfRangePercent");
    QTest::newRow("one value") << 1 << 0;
    QTest::newRow("one block and one more") << 65 << 0;
    QTest::newRow("three levels") << 300000 << 0;
    QTest::newRow("over and under the range mixed in") << 20000 << 5;
    QTest::newRow("only over and under the range") << 5000 << 100;
}

// After every growth step, random ranges (ends included) give what a walk over them gives.
void TestValueRangeIndex::extremesOfRanges()
{
    QFETCH(int, count);
    QFETCH(int, outOfRangePercent);
    // Seeding with the row's count makes a failure repeatable.
    QRandomGenerator random(count);
    const double infinity = std::numeric_limits<double>::infinity();
    QVector<double> values;
    ValueRangeIndex index;
    while (values.size() < count) {
        // The first step adds exactly one value, and a later one at most the current size plus
        // one, so large counts are reached in few steps at uneven sizes.
        const int grow = qMin(count - values.size(), 1 + int(random.bounded(values.size() + 1)));
        for (int i = 0; i < grow; ++i) {
            double value = random.bounded(2500.0) - 100;
            // The draw is 0 to 99, so 0 percent never replaces a value and 100 percent always
            // does.
            if (int(random.bounded(100)) < outOfRangePercent)
                value = random.bounded(2) ? infinity : -infinity;
            values.append(value);
            index.append(value);
        }
        QCOMPARE(index.size(), values.size());
        for (int q = 0; q < 40; ++q) {
            // Both ends may be equal, which asks for a single value.
            int first = random.bounded(values.size());
            int last = random.bounded(values.size());
            if (first > last)
                qSwap(first, last);
            QVERIFY2(same(index.extremes(first, last), walked(values, first, last)),
                qPrintable(QStringLiteral("%1..%2 of %3").arg(first).arg(last).arg(values.size())));
        }
        // Random ends seldom hit the whole list, so it is asked for explicitly.
        QVERIFY(same(index.extremes(0, values.size() - 1), walked(values, 0, values.size() - 1)));
    }
}

void TestValueRangeIndex::clearStartsOver()
{
    ValueRangeIndex index;
    for (int i = 0; i < 5000; ++i)
        index.append(i);
    index.clear();
    QCOMPARE(index.size(), 0);
    // Were anything left of the values 0 to 4999, the extremes would not be 3 and 7.
    index.append(7);
    index.append(3);
    const ValueRangeIndex::Extremes both = index.extremes(0, 1);
    QVERIFY(both.finite);
    QCOMPARE(both.lowest, 3.0);
    QCOMPARE(both.highest, 7.0);
}

QTEST_GUILESS_MAIN(TestValueRangeIndex)
#include "tst_valuerangeindex.moc"
