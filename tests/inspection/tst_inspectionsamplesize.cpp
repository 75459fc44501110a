/*
 * Checks two static functions of InspectionEvaluator that turn a surface in square metres into a
 * number of readings or of areas. Each test is a table of surfaces with the expected count, chosen
 * on and just beyond the steps, so an interval closed on the wrong side or a wrong rounding shows
 * up. No evaluator object, settings or readings are involved.
 */
#include "inspection/inspectionevaluator.h"

#include <QTest>

// Allows the enum itself to be a data column, so the rows name the standard instead of a number.
Q_DECLARE_METATYPE(InspectionSettings::Standard)

// How many readings or areas a surface needs, at the boundaries of each rule.
class TestInspectionSampleSize : public QObject
{
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void areas_data();
    void areas();
};

void TestInspectionSampleSize::readings_data()
{
    QTest::addColumn<InspectionSettings::Standard>("standard");
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("required");

    const auto iso = InspectionSettings::Iso19840;
    QTest::newRow("ISO 0.5 m²") << iso << 0.5 << 5;
    QTest::newRow("ISO 1 m²") << iso << 1.0 << 5;
    // Upper bounds belong to the lower step: 1 m² still needs 5 readings, 1.01 m² already 10.
    QTest::newRow("ISO 1.01 m²") << iso << 1.01 << 10;
    QTest::newRow("ISO 3 m²") << iso << 3.0 << 10;
    QTest::newRow("ISO 10 m²") << iso << 10.0 << 15;
    QTest::newRow("ISO 10.5 m²") << iso << 10.5 << 20;
    QTest::newRow("ISO 30 m²") << iso << 30.0 << 20;
    QTest::newRow("ISO 100 m²") << iso << 100.0 << 30;
    QTest::newRow("ISO 100.1 m²: one more hundred started") << iso << 100.1 << 40;
    QTest::newRow("ISO 200 m²") << iso << 200.0 << 40;
    // Above 100 m² each further hundred started adds 10 to the 30: 250 m² has two of them, so 30 +
    // 2 × 10 = 50.
    QTest::newRow("ISO 250 m²") << iso << 250.0 << 50;

    const auto imo = InspectionSettings::ImoPspc;
    QTest::newRow("IMO 1 m²") << imo << 1.0 << 1;
    QTest::newRow("IMO 3 m²") << imo << 3.0 << 1;
    QTest::newRow("IMO 10 m²") << imo << 10.0 << 2;
    QTest::newRow("IMO 30 m²") << imo << 30.0 << 6;
    QTest::newRow("IMO 100 m²") << imo << 100.0 << 20;
    // The IMO rows fit one reading for each 5 m² started: 100.1 / 5 = 20.02 is rounded up to 21.
    QTest::newRow("IMO 100.1 m²") << imo << 100.1 << 21;
    QTest::newRow("IMO 250 m²") << imo << 250.0 << 50;

    // Limits do not look at the surface: even 250 m² needs just one reading.
    QTest::newRow("limits need one reading") << InspectionSettings::Limits << 250.0 << 1;
}

void TestInspectionSampleSize::readings()
{
    QFETCH(InspectionSettings::Standard, standard);
    QFETCH(double, area);
    QFETCH(int, required);
    QCOMPARE(InspectionEvaluator::requiredReadings(standard, area), required);
}

void TestInspectionSampleSize::areas_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<int>("required");

    QTest::newRow("1 m²") << 1.0 << 1;
    QTest::newRow("3 m²") << 3.0 << 1;
    QTest::newRow("10 m²") << 10.0 << 1;
    QTest::newRow("10.5 m²: a second ten started") << 10.5 << 2;
    QTest::newRow("29 m²") << 29.0 << 3;
    QTest::newRow("30 m²") << 30.0 << 3;
    QTest::newRow("100 m²") << 100.0 << 3;
    QTest::newRow("100.1 m²") << 100.1 << 4;
    // One area for each ten started up to 30 m², three up to 100 m², then one more for each
    // hundred started: 250 m² gives 3 + 2 = 5.
    QTest::newRow("250 m²") << 250.0 << 5;
}

void TestInspectionSampleSize::areas()
{
    QFETCH(double, area);
    QFETCH(int, required);
    QCOMPARE(InspectionEvaluator::requiredAreas(area), required);
}

QTEST_GUILESS_MAIN(TestInspectionSampleSize)
#include "tst_inspectionsamplesize.moc"
