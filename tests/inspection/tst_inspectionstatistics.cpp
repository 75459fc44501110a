/*
 * Checks the statistics that InspectionEvaluator::evaluate() derives from a list of readings,
 * first as numbers and then as the lines of text made from them. The numeric rows mostly share
 * five readings with mean 120, so a change in limits, roughness or left-out readings shows in just
 * the figures it should touch. The text rows run evaluate() and statisticsTexts() on the same
 * evaluator, which fixes the unit, the rounding and which lines appear.
 */
#include "inspection/inspectionevaluator.h"
#include "tests/inspection/inspectionreadings.h"

#include <QTest>
#include <cmath>

// Both types are data columns below, and QVariant has to know them for that.
Q_DECLARE_METATYPE(InspectionSettings)
Q_DECLARE_METATYPE(QVector<InspectionReading>)

using namespace Inspected;

namespace {
// A limit of 0 means that there is none, as the row with a minimum only relies on.
InspectionSettings limits(double minimum, double maximum)
{
    InspectionSettings s;
    s.standard = InspectionSettings::Limits;
    s.minimumUm = minimum;
    s.maximumUm = maximum;
    return s;
}

// -1 stands for a figure that is not given.
double figure(const std::optional<double> &value)
{
    // No expected figure in the table is negative, so -1 cannot be mistaken for a real one.
    return value ? *value : -1.0;
}
} // namespace

// The figures of every item: n, mean, standard deviation (n - 1), coefficient of variation,
// minimum, maximum, range and, against limits, Cp and Cpk; over-range and excluded readings
// counted apart.
class TestInspectionStatistics : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void texts_data();
    void texts();
};

void TestInspectionStatistics::figures_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<QVector<InspectionReading>>("readings");
    // n, over range, under range, excluded.
    QTest::addColumn<QVector<int>>("counts");
    // Mean, s, CV %, minimum, maximum, range, Cp, Cpk; -1 where not given.
    QTest::addColumn<QVector<double>>("expected");

    // 100..140 by 10: squares of the deviations 400 + 100 + 0 + 100 + 400 = 1000, s = √250.
    const double s = std::sqrt(250.0);
    const auto five = values({100, 110, 120, 130, 140});
    QTest::newRow("no inspection") << InspectionSettings() << five << QVector<int> {5, 0, 0, 0}
                                   << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, -1, -1};
    // Cp is the width of the limits over six s: (160 - 90) / 6s. Cpk takes the nearer limit over
    // three s: the minimum is 30 away from the mean, the maximum 40.
    QTest::newRow("limits 90-160")
        << limits(90, 160) << five << QVector<int> {5, 0, 0, 0}
        << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, 70 / (6 * s), 30 / (3 * s)};
    // Now the maximum is nearer, 130 - 120 = 10 against 40, so Cpk has to change sides.
    QTest::newRow("limits 80-130: nearer the maximum")
        << limits(80, 130) << five << QVector<int> {5, 0, 0, 0}
        << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, 50 / (6 * s), 10 / (3 * s)};
    // Cp needs both limits, Cpk can do with one: (120 - 90) / 3s.
    QTest::newRow("minimum only: no Cp")
        << limits(90, 0) << five << QVector<int> {5, 0, 0, 0}
        << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, -1, 30 / (3 * s)};
    // The excluded 900 alone would lift the mean from 120 to 250, so unchanged figures prove that
    // it is left out. The over-range readings stand at both ends, so their position must not
    // matter.
    QTest::newRow("over range, under range and excluded stay out")
        << limits(90, 160) << overRange() + five + underRange() + excluded(900) + overRange()
        << QVector<int> {5, 2, 1, 1}
        << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, 70 / (6 * s), 30 / (3 * s)};
    // With n - 1 = 0 there is no standard deviation, and so no coefficient of variation, Cp or
    // Cpk. The range is still given, as 0.
    QTest::newRow("one reading: no spread")
        << limits(90, 160) << values({125}) << QVector<int> {1, 0, 0, 0}
        << QVector<double> {125, -1, -1, 125, 125, 0, -1, -1};
    // Here the deviation exists and is 0. Cp and Cpk would divide by it, so they are not given,
    // while s and the coefficient of variation are reported as 0.
    QTest::newRow("equal readings: no capability")
        << limits(90, 160) << repeated(3, 125) << QVector<int> {3, 0, 0, 0}
        << QVector<double> {125, 0, 0, 125, 125, 0, -1, -1};
    // Without a single counted reading no figure is given, not even a range of 0.
    QTest::newRow("only over range")
        << InspectionSettings() << overRange() + overRange() << QVector<int> {0, 2, 0, 0}
        << QVector<double> {-1, -1, -1, -1, -1, -1, -1, -1};
    // The lower limit is 80 % of 100, so Cp uses 200 - 80 = 120. The mean of 120 is 40 above that
    // limit and 80 below the maximum, so Cpk uses 40.
    QTest::newRow("ISO: capability against 80 % NDFT and maximum")
        <<
        [] {
            InspectionSettings iso;
            iso.standard = InspectionSettings::Iso19840;
            iso.nominalUm = 100;
            iso.maximumUm = 200;
            return iso;
        }()
        << five << QVector<int> {5, 0, 0, 0}
        << QVector<double> {120, s, 100 * s / 120, 100, 140, 40, 120 / (6 * s), 40 / (3 * s)};
    // The subtraction moves the readings, not the limits: mean, minimum and maximum drop by 20
    // while s and range stay. The coefficient of variation rises because the mean is now 100, and
    // Cpk falls to (100 - 90) / 3s.
    QTest::newRow("roughness 20 µm is subtracted")
        <<
        [] {
            InspectionSettings corrected = limits(90, 160);
            corrected.roughnessUm = 20;
            return corrected;
        }()
        << five << QVector<int> {5, 0, 0, 0}
        << QVector<double> {100, s, 100 * s / 100, 80, 120, 40, 70 / (6 * s), 10 / (3 * s)};
}

void TestInspectionStatistics::figures()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(QVector<InspectionReading>, readings);
    QFETCH(QVector<int>, counts);
    QFETCH(QVector<double>, expected);

    const InspectionStatistics st
        = InspectionEvaluator(settings, true).evaluate(readings).statistics;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QVector<int> {st.count, st.overRange, st.underRange, st.excluded}), counts);
    // The order must match that of the expected column, as the two lists are compared by index.
    const QVector<double> found {figure(st.mean), figure(st.stdDev), figure(st.cv),
        figure(st.minimum), figure(st.maximum), figure(st.range), figure(st.cp), figure(st.cpk)};
    for (int i = 0; i < expected.size(); ++i) {
        // An absolute tolerance, because some expected figures are 0, where a relative comparison
        // is of no use.
        if (std::abs(found.at(i) - expected.at(i)) > 1e-9)
            QFAIL(qPrintable(QStringLiteral("figure %1: %2 instead of %3")
                                 .arg(i)
                                 .arg(found.at(i), 0, 'g', 12)
                                 .arg(expected.at(i), 0, 'g', 12)));
    }
}

void TestInspectionStatistics::texts_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<bool>("micrometre");
    QTest::addColumn<QVector<InspectionReading>>("readings");
    QTest::addColumn<QStringList>("lines");

    // s is √250 = 15.81, so 15.8 / 120 gives 13.2 %, Cp 70 / 94.87 = 0.74 and Cpk 30 / 47.43 =
    // 0.63. The last line is a remark without a name, hence the text that begins with a colon.
    QTest::newRow("micrometres with limits")
        << limits(90, 160) << true
        << overRange() + values({100, 110, 120, 130, 140}) + excluded(10) + overRange()
        << QStringList {"Readings: 5 (2 over range, 1 excluded)", "Mean: 120.0 \u03bcm",
               "Standard deviation: 15.8 \u03bcm", "Coefficient of variation: 13.2 %",
               "Minimum: 100.0 \u03bcm", "Maximum: 140.0 \u03bcm", "Range: 40.0 \u03bcm",
               "Cp: 0.74", "Cpk: 0.63", ": Cp and Cpk from fewer than 30 readings are rough"};
    // Two decimals in mil, one in micrometres. For 4 and 6 s is √2 = 1.41, which is 28.3 % of 5.
    // Without limits the Cp and Cpk lines are left out altogether, and so is a count of zero in
    // the brackets.
    QTest::newRow("mil without inspection")
        << InspectionSettings() << false << mils({4.0, 6.0}) + underRange()
        << QStringList {"Readings: 2 (1 under range)", "Mean: 5.00 mil",
               "Standard deviation: 1.41 mil", "Coefficient of variation: 28.3 %",
               "Minimum: 4.00 mil", "Maximum: 6.00 mil", "Range: 2.00 mil"};
    // A figure that is not given is shown as a dash, so the lines stay in place.
    QTest::newRow("no readings") << InspectionSettings() << true << QVector<InspectionReading>()
                                 << QStringList {"Readings: 0", "Mean: \u2013",
                                        "Standard deviation: \u2013",
                                        "Coefficient of variation: \u2013", "Minimum: \u2013",
                                        "Maximum: \u2013", "Range: \u2013"};
}

void TestInspectionStatistics::texts()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(bool, micrometre);
    QFETCH(QVector<InspectionReading>, readings);
    QFETCH(QStringList, lines);

    const InspectionEvaluator evaluator(settings, micrometre);
    QStringList found;
    // Each line is a pair of name and value. Joining them lets one list comparison check the
    // texts, their order and their number.
    for (const auto &line : evaluator.statisticsTexts(evaluator.evaluate(readings).statistics))
        found << line.first + QStringLiteral(": ") + line.second;
    QCOMPARE(found, lines);
}

QTEST_GUILESS_MAIN(TestInspectionStatistics)
#include "tst_inspectionstatistics.moc"
