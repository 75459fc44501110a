/*
 * Checks the class bounds computed for a histogram from inspection settings and the unit of the
 * item. Each data row gives the settings, the unit and the finite inner bounds expected. The test
 * strips the open ends and the 0 from the result and compares the rest with a small tolerance. The
 * automatic rows share one pattern: four classes between the limits, one more on either side.
 */
#include "inspection/histogramclasses.h"

#include <QTest>
#include <limits>

Q_DECLARE_METATYPE(InspectionSettings)

namespace {
InspectionSettings automatic(InspectionSettings::Standard standard, double nominal, double minimum,
    double maximum, double roughness = 0.0)
{
    InspectionSettings s;
    s.standard = standard;
    s.nominalUm = nominal;
    s.minimumUm = minimum;
    s.maximumUm = maximum;
    s.roughnessUm = roughness;
    s.automaticClasses = true;
    return s;
}
} // namespace

// The histogram's classes: the fixed eight, or classes around an inspection's limits.
class TestHistogramClasses : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
};

void TestHistogramClasses::bounds_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<bool>("micrometre");
    // The finite inner bounds, after the open class ending at 0.
    QTest::addColumn<QVector<double>>("inner");

    // Six inner bounds plus the lowest double, 0 and the highest double make nine bounds, hence
    // eight classes.
    const QVector<double> fixed {200, 400, 600, 800, 1000, 1250};
    QTest::newRow("no inspection") << InspectionSettings() << true << fixed;
    InspectionSettings asked = automatic(InspectionSettings::Limits, 0, 100, 150);
    asked.automaticClasses = false;
    QTest::newRow("limits without automatic classes") << asked << true << fixed;
    // The width is (150 - 100) / 4 = 12.5, and one class is added on each side: 87.5 and 162.5.
    QTest::newRow("limits 100-150 µm: 12.5 µm classes") << automatic(InspectionSettings::Limits, 0,
        100, 150) << true << QVector<double> {87.5, 100, 112.5, 125, 137.5, 150, 162.5};
    // Without a maximum the range runs from 80 % to 150 % of the nominal value: (150 - 80) / 4 =
    // 17.5.
    QTest::newRow("ISO NDFT 100 µm without maximum: 80 to 150")
        << automatic(InspectionSettings::Iso19840, 100, 0, 0) << true
        << QVector<double> {62.5, 80, 97.5, 115, 132.5, 150, 167.5};
    QTest::newRow("ISO NDFT 350 µm, maximum 700 µm") << automatic(InspectionSettings::Iso19840, 350,
        0, 700) << true << QVector<double> {175, 280, 385, 490, 595, 700, 805};
    QTest::newRow("minimum only: up to half as far again") << automatic(InspectionSettings::Limits,
        0, 100, 0) << true << QVector<double> {87.5, 100, 112.5, 125, 137.5, 150, 162.5};
    // The width is 32.5, so a class below 20 would start at -12.5 and is left out.
    QTest::newRow("limits 20-150 µm: no class below 0") << automatic(InspectionSettings::Limits, 0,
        20, 150) << true << QVector<double> {20, 52.5, 85, 117.5, 150, 182.5};
    QTest::newRow("roughness moves the raw limits") << automatic(InspectionSettings::Limits, 0, 100,
        150, 25) << true << QVector<double> {112.5, 125, 137.5, 150, 162.5, 175, 187.5};
    // The limits are set in micrometres, but the bounds come back in mil.
    QTest::newRow("mil item: 4-6 mil") << automatic(InspectionSettings::Limits, 0, 4 * 25.4,
        6 * 25.4) << false << QVector<double> {3.5, 4, 4.5, 5, 5.5, 6, 6.5};
}

void TestHistogramClasses::bounds()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(bool, micrometre);
    QFETCH(QVector<double>, inner);

    const QVector<double> bounds = HistogramClasses::bounds(settings, micrometre);
    QCOMPARE(bounds.first(), std::numeric_limits<double>::lowest());
    QCOMPARE(bounds.at(1), 0.0);
    QCOMPARE(bounds.last(), std::numeric_limits<double>::max());
    // Drops the first two bounds and the last: ten bounds leave seven.
    const QVector<double> found = bounds.mid(2, bounds.size() - 3);
    QCOMPARE(found.size(), inner.size());
    for (int i = 0; i < inner.size(); ++i)
        QVERIFY2(qAbs(found.at(i) - inner.at(i)) < 1e-9,
            qPrintable(QStringLiteral("bound %1: %2").arg(i).arg(found.at(i))));
}

QTEST_GUILESS_MAIN(TestHistogramClasses)
#include "tst_histogramclasses.moc"
