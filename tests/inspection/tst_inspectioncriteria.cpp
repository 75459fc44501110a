/*
 * Runs the inspection evaluator on small hand-computed samples and checks verdicts, displayed
 * figures and summary texts. Builder functions make the settings for each standard, and the
 * reading helpers are joined with + to form a sample. The data rows carry both to the test
 * functions, which evaluate them in one call and compare the result. Criteria are identified by
 * their position, so the order in which the evaluator lists them is part of what the rows fix.
 */
#include "inspection/inspectionevaluator.h"
#include "tests/inspection/inspectionreadings.h"

#include <QTest>

// QTest::addColumn() and QFETCH pass values through QVariant, which needs these types registered.
Q_DECLARE_METATYPE(InspectionSettings)
Q_DECLARE_METATYPE(QVector<InspectionReading>)

using namespace Inspected;

namespace {
// A maximum of 0 means none: the maximum criterion then does not appear, and the row has four
// letters instead of five. The roughness is subtracted from each reading before it is judged.
InspectionSettings iso(double ndft, double area, double maximum = 0.0, double roughness = 0.0)
{
    InspectionSettings s;
    s.standard = InspectionSettings::Iso19840;
    s.nominalUm = ndft;
    s.areaM2 = area;
    s.maximumUm = maximum;
    s.roughnessUm = roughness;
    return s;
}

// The nominal value is fixed at 320 µm, so the rows work with 288 µm as the 90 % limit.
InspectionSettings imo(double area, double maximum = 0.0)
{
    InspectionSettings s;
    s.standard = InspectionSettings::ImoPspc;
    s.nominalUm = 320.0;
    s.areaM2 = area;
    s.maximumUm = maximum;
    return s;
}

InspectionSettings limits(double minimum, double maximum)
{
    InspectionSettings s;
    s.standard = InspectionSettings::Limits;
    s.minimumUm = minimum;
    s.maximumUm = maximum;
    return s;
}

// 100–150 µm, three readings a spot, five spots an area.
InspectionSettings sspc(double area, int level = 3)
{
    // Readings per spot and spots per area are not set here. The expected texts below rely on the
    // defaults of InspectionSettings being 3 and 5, so changing those defaults breaks the SSPC
    // rows.
    InspectionSettings s;
    s.standard = InspectionSettings::SspcPa2;
    s.minimumUm = 100.0;
    s.maximumUm = 150.0;
    s.areaM2 = area;
    s.sspcLevel = level;
    return s;
}

// One spot of three readings per mean given.
QVector<InspectionReading> spots(const QVector<double> &means)
{
    // The three readings are equal, so the spot's mean is exactly the value given and a row can
    // aim at a spot limit directly.
    QVector<InspectionReading> readings;
    for (double m : means)
        readings += values({m, m, m});
    return readings;
}

// The verdicts as letters, one per criterion: P(ass), F(ail), I(ncomplete).
QString letters(const InspectionResult &result)
{
    QString text;
    // The verdict's number is used as an index into "PFI", which works only while Pass, Fail and
    // Incomplete are 0, 1 and 2 in that order.
    for (const InspectionCriterion &c : result.criteria)
        text += QStringLiteral("PFI").at(c.verdict);
    return text;
}
} // namespace

// Worked examples of every standard: passes, each criterion failing alone, incomplete
// samples with what is still needed, exclusions, roughness correction and over-range readings.
class TestInspectionCriteria : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void figures_data();
    void figures();
    void summaryInWords_data();
    void summaryInWords();
    void noStandardJudgesNothing();
};

void TestInspectionCriteria::verdicts_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<QVector<InspectionReading>>("readings");
    // One letter per criterion in the order shown, then the overall verdict.
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("overall");
    QTest::addColumn<QString>("stillNeeded");

    // ISO 19840, NDFT 100 µm: count, mean, every reading ≥ 80 µm, [80, 100) under 20 %, maximum.
    QTest::newRow("ISO pass") << iso(100, 1) << values({100, 110, 120, 105, 130}) << "PPPP"
                              << "P"
                              << "";
    // The mean is (9 × 100 + 80) / 10 = 98. The reading of 80 still meets the 80 % limit, and one
    // reading in ten is under 20 %, so nothing else fails.
    QTest::newRow("ISO mean 98 below NDFT alone")
        << iso(100, 3) << repeated(9, 100) + values({80}) << "PFPP"
        << "F"
        << "";
    // 79 lies below the band from 80 to 100, so it fails the third criterion without counting for
    // the fourth.
    QTest::newRow("ISO one reading 79 below 80 % alone")
        << iso(100, 3) << values({79}) + repeated(9, 130) << "PPFP"
        << "F"
        << "";
    // Two of ten is exactly 20 %, and the limit is strict, so this fails while the mean of 114
    // passes.
    QTest::newRow("ISO 2 of 10 between 80 % and NDFT is not fewer than 20 %")
        << iso(100, 3) << values({90, 90}) + repeated(8, 120) << "PPPF"
        << "F"
        << "";
    QTest::newRow("ISO 1 of 10 between 80 % and NDFT")
        << iso(100, 3) << values({90}) + repeated(9, 120) << "PPPP"
        << "P"
        << "";
    QTest::newRow("ISO 301 above maximum 300 alone")
        << iso(100, 1, 300) << values({100, 110, 120, 130, 301}) << "PPPPF"
        << "F"
        << "";
    QTest::newRow("ISO over-range reading is above the maximum")
        << iso(100, 1, 300) << values({100, 110, 120, 130, 140}) + overRange() << "PPPPF"
        << "F"
        << "";
    // The stored value of an under-range reading is 0 but must stay out of the mean: with it the
    // mean would be 500 / 6 = 83.3 and the second letter would be F.
    QTest::newRow("ISO under-range reading is below 80 %")
        << iso(100, 1) << repeated(5, 100) + underRange() << "PPFP"
        << "F"
        << "";
    // Six readings are given but only four have a value, so one of the five required is still
    // open.
    QTest::newRow("ISO over-range readings do not count as readings")
        << iso(100, 1) << repeated(4, 120) + overRange() + overRange() << "IIII"
        << "I"
        << "1 more reading";
    QTest::newRow("ISO 8 of 20 readings for 25 m²") << iso(100, 25) << repeated(8, 120) << "IIII"
                                                    << "I"
                                                    << "12 more readings";
    // More readings can raise the mean of 95 but cannot undo the 70, so that criterion fails at
    // once. One failure decides the overall verdict even though the sample is incomplete.
    QTest::newRow("ISO incomplete but a reading already below 80 %")
        << iso(100, 25) << values({120, 70}) << "IIFI"
        << "F"
        << "18 more readings";
    QTest::newRow("ISO no readings") << iso(100, 1) << QVector<InspectionReading>() << "IIII"
                                     << "I"
                                     << "5 more readings";
    QTest::newRow("ISO excluded reading is not judged")
        << iso(100, 1) << values({100, 110}) + excluded(50) + values({120, 105, 130}) << "PPPP"
        << "P"
        << "";
    QTest::newRow("ISO excluded reading does not count")
        << iso(100, 1) << repeated(4, 120) + excluded(120) << "IIII"
        << "I"
        << "1 more reading";
    QTest::newRow("ISO raw readings pass")
        << iso(100, 1) << values({120, 125, 130, 125, 125}) << "PPPP"
        << "P"
        << "";
    // Corrected, the readings are 95, 100, 105, 100 and 100. The mean is exactly 100 and passes,
    // but one of five is 20 % and fails the strict limit.
    QTest::newRow("ISO roughness 25 µm: 95 of 95..105 is 20 % between")
        << iso(100, 1, 0, 25) << values({120, 125, 130, 125, 125}) << "PPPF"
        << "F"
        << "";
    // Every corrected reading is 99, so all five also lie between 80 and 100 and the fourth
    // criterion fails together with the mean.
    QTest::newRow("ISO roughness 25 µm: mean 99 below NDFT")
        << iso(100, 1, 0, 25) << values({124, 124, 124, 124, 124}) << "PFPF"
        << "F"
        << "";
    QTest::newRow("ISO mil item: NDFT 5 mil")
        << iso(5 * 25.4, 1) << mils({5.0, 5.5, 6.0, 5.2, 6.5}) << "PPPP"
        << "P"
        << "";
    // 80 % of 5 mil is 4.0 mil, so 3.9 fails, while the mean of 5.62 mil passes.
    QTest::newRow("ISO mil item: 3.9 mil below 80 % of 5 mil")
        << iso(5 * 25.4, 1) << mils({3.9, 5.5, 6.0, 6.2, 6.5}) << "PPFP"
        << "F"
        << "";

    // IMO PSPC 90/10, NDFT 320 µm, 50 m²: 10 readings.
    QTest::newRow("IMO pass with one reading at 300")
        << imo(50) << repeated(9, 330) + values({300}) << "PPP"
        << "P"
        << "";
    QTest::newRow("IMO 8 of 10 reach NDFT alone")
        << imo(50) << repeated(8, 330) + values({300, 300}) << "PFP"
        << "F"
        << "";
    QTest::newRow("IMO 287 below 90 % of NDFT alone")
        << imo(50) << repeated(9, 330) + values({287}) << "PPF"
        << "F"
        << "";
    QTest::newRow("IMO 288 is 90 % of NDFT") << imo(50) << repeated(9, 330) + values({288}) << "PPP"
                                             << "P"
                                             << "";
    QTest::newRow("IMO 1001 above maximum 1000 alone")
        << imo(50, 1000) << repeated(9, 330) + values({1001}) << "PPPF"
        << "F"
        << "";
    QTest::newRow("IMO 7 of 10 readings") << imo(50) << repeated(7, 330) << "III"
                                          << "I"
                                          << "3 more readings";

    // Limits 100–150 µm.
    QTest::newRow("limits pass at both ends")
        << limits(100, 150) << values({100, 150, 125}) << "PPP"
        << "P"
        << "";
    QTest::newRow("limits 99.9 below minimum alone")
        << limits(100, 150) << values({99.9, 120, 130}) << "PFP"
        << "F"
        << "";
    QTest::newRow("limits 150.1 above maximum alone")
        << limits(100, 150) << values({120, 150.1, 130}) << "PPF"
        << "F"
        << "";
    QTest::newRow("limits without readings")
        << limits(100, 150) << QVector<InspectionReading>() << "III"
        << "I"
        << "1 more reading";
    // A maximum of 0 drops its criterion, so 900 passes and only two letters remain.
    QTest::newRow("limits minimum only") << limits(100, 0) << values({100, 900}) << "PP"
                                         << "P"
                                         << "";

    // SSPC-PA 2, 100–150 µm, 3 readings a spot, 5 spots an area: count, area means, spots.
    QTest::newRow("SSPC pass") << sspc(10) << spots({110, 120, 125, 130, 140}) << "PPP"
                               << "P"
                               << "";
    // Level 3 lets spots range from 80 to 180, so spots of 95 pass although their area mean misses
    // the minimum of 100.
    QTest::newRow("SSPC area mean 95 below minimum alone")
        << sspc(10) << spots({95, 95, 95, 95, 95}) << "PFP"
        << "F"
        << "";
    QTest::newRow("SSPC area mean 151 above maximum alone")
        << sspc(10) << spots({151, 151, 151, 151, 151}) << "PFP"
        << "F"
        << "";
    // The spot's mean is 232 / 3 = 77.3, below 80. The area mean of (77.3 + 4 × 135) / 5 = 123.5
    // stays within the limits.
    QTest::newRow("SSPC spot 77.3 below 80 % of minimum alone")
        << sspc(10) << values({70, 80, 82}) + spots({135, 135, 135, 135}) << "PPF"
        << "F"
        << "";
    // The first spot's mean is 375 / 3 = 125. Its single readings of 50 and 175 are outside the
    // minimum and maximum but are not judged.
    QTest::newRow("SSPC single readings are not restricted")
        << sspc(10) << values({50, 150, 175}) + spots({125, 125, 125, 125}) << "PPP"
        << "P"
        << "";
    // The upper limit for a spot is 180, 120 % of the maximum of 150. The area mean of 116.2 keeps
    // the other criterion passing.
    QTest::newRow("SSPC level 3 refuses a spot of 181")
        << sspc(10, 3) << spots({181, 100, 100, 100, 100}) << "PPF"
        << "F"
        << "";
    QTest::newRow("SSPC level 2 takes a spot of 180")
        << sspc(10, 2) << spots({180, 100, 100, 100, 100}) << "PPP"
        << "P"
        << "";
    QTest::newRow("SSPC level 3 takes a spot of 95")
        << sspc(10, 3) << spots({95, 130, 130, 130, 130}) << "PPP"
        << "P"
        << "";
    QTest::newRow("SSPC level 1 refuses a spot of 95")
        << sspc(10, 1) << spots({95, 130, 130, 130, 130}) << "PPF"
        << "F"
        << "";
    QTest::newRow("SSPC level 2 refuses a spot of 200")
        << sspc(10, 2) << spots({200, 100, 100, 100, 100}) << "PPF"
        << "F"
        << "";
    // Level 4 raises the upper limit to 150 % of the maximum, 225, and the limit itself still
    // passes.
    QTest::newRow("SSPC level 4 takes a spot of 225")
        << sspc(10, 4) << spots({225, 100, 100, 100, 100}) << "PPP"
        << "P"
        << "";
    QTest::newRow("SSPC level 4 refuses a spot of 226")
        << sspc(10, 4) << spots({226, 100, 100, 100, 100}) << "PPF"
        << "F"
        << "";
    QTest::newRow("SSPC level 5 has no maximum for spots")
        << sspc(10, 5) << spots({300, 100, 100, 100, 100}) << "PPP"
        << "P"
        << "";
    QTest::newRow("SSPC level 5 refuses a spot of 79")
        << sspc(10, 5) << spots({79, 130, 130, 130, 130}) << "PPF"
        << "F"
        << "";
    QTest::newRow("SSPC no readings for 25 m²") << sspc(25) << QVector<InspectionReading>() << "III"
                                                << "I"
                                                << "3 more areas";
    // 14 full spots fill two areas and four spots of the third. The 43rd reading opens spot 5 of
    // area 3, which needs two more.
    QTest::newRow("SSPC partial last spot")
        << sspc(25) << spots(QVector<double>(14, 120)) + values({120}) << "III"
        << "I"
        << "2 more readings in spot 5 of area 3";
    QTest::newRow("SSPC one spot missing, then two areas")
        << sspc(250) << spots(QVector<double>(14, 120)) << "III"
        << "I"
        << "1 more spot in area 3, then 2 more areas";
    // 11 full spots fill two areas and one spot of area 3; the two extra readings open its spot 2.
    // The text lists what is open from the smallest unit up: the reading, the spots 3 to 5, then
    // the areas 4 and 5.
    QTest::newRow("SSPC one reading, spots and areas missing")
        << sspc(250) << spots(QVector<double>(11, 120)) + values({120, 120}) << "III"
        << "I"
        << "1 more reading in spot 2 of area 3, then 3 more spots in area 3, then 2 more areas";
    // One area would do for 10 m², but the sixth spot has begun a second, so the sample stays
    // incomplete until that area is full.
    QTest::newRow("SSPC a started area beyond the count is finished first")
        << sspc(10) << spots(QVector<double>(6, 120)) << "III"
        << "I"
        << "4 more spots in area 2";
    QTest::newRow("SSPC a failed spot fails an incomplete area")
        << sspc(25) << spots({120, 60}) << "IIF"
        << "F"
        << "3 more spots in area 1, then 2 more areas";
    // Spots are formed after excluded readings are left out, so the fourth reading completes spot
    // 1 and the later ones keep their places.
    QTest::newRow("SSPC excluded repeat reading leaves the spot complete")
        << sspc(10)
        << values({120, 120}) + excluded(40) + values({120}) + spots({120, 120, 120, 120}) << "PPP"
        << "P"
        << "";
    // The over-range reading takes no place, so the following readings move up by one. 14 remain,
    // and the gap shows in the last spot, not in the first.
    QTest::newRow("SSPC over-range reading fills no spot")
        << sspc(10) << values({120, 120}) + overRange() + spots({120, 120, 120, 120}) << "III"
        << "I"
        << "1 more reading in spot 5 of area 1";
}

void TestInspectionCriteria::verdicts()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(QVector<InspectionReading>, readings);
    QFETCH(QString, criteria);
    QFETCH(QString, overall);
    QFETCH(QString, stillNeeded);

    const InspectionResult result = InspectionEvaluator(settings, true).evaluate(readings);
    QCOMPARE(letters(result), criteria);
    QCOMPARE(QString(QStringLiteral("PFI").at(result.verdict)), overall);
    QCOMPARE(result.stillNeeded, stillNeeded);
}

void TestInspectionCriteria::figures_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<bool>("micrometre");
    QTest::addColumn<QVector<InspectionReading>>("readings");
    // The index of the criterion in the evaluator's list, counted from 0; the expected texts
    // belong to that one alone.
    QTest::addColumn<int>("criterion");
    // Text, figure, limit, note.
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("ISO mean") << iso(100, 3) << true << repeated(9, 100) + values({80}) << 1
                              << QStringList {"Mean \u2265 NDFT", "98.0 \u03bcm",
                                     "\u2265 100.0 \u03bcm", ""};
    QTest::newRow("ISO count") << iso(100, 25) << true << repeated(8, 120) << 0
                               << QStringList {"Number of readings", "8",
                                      "\u2265 20 for 25 m\u00b2", "12 more readings"};
    QTest::newRow("ISO share between")
        << iso(100, 3) << true << values({90, 90}) + repeated(8, 120) << 3
        << QStringList {"Readings from 80 % of NDFT to below NDFT fewer than 20 %",
               "20.0 % (2 of 10)", "< 20 %", ""};
    QTest::newRow("ISO lowest reading while incomplete")
        << iso(100, 25) << true << values({120, 70}) << 2
        << QStringList {"Every reading \u2265 80 % of NDFT", "70.0 \u03bcm", "\u2265 80.0 \u03bcm",
               "1 of 2 readings below (50.0 %)"};
    // The mean of 95 misses the limit, but the verdict is still open, so the note says "so far"
    // instead of reporting a failure.
    QTest::newRow("ISO mean so far") << iso(100, 25) << true << values({120, 70}) << 1
                                     << QStringList {"Mean \u2265 NDFT", "95.0 \u03bcm",
                                            "\u2265 100.0 \u03bcm", "not met so far"};
    QTest::newRow("ISO mil item mean")
        << iso(5 * 25.4, 1) << false << mils({5.0, 5.5, 6.0, 5.2, 6.5}) << 1
        << QStringList {"Mean \u2265 NDFT", "5.64 mil", "\u2265 5.00 mil", ""};
    // The reading has no value to show, so the figure is "OL". It counts in the note's total,
    // which makes 1 of 6 = 16.7 %.
    QTest::newRow("ISO over range as maximum")
        << iso(100, 1, 300) << true << repeated(5, 120) + overRange() << 4
        << QStringList {"Every reading \u2264 maximum", "OL", "\u2264 300.0 \u03bcm",
               "1 of 6 readings above (16.7 %)"};
    QTest::newRow("ISO roughness corrected mean")
        << iso(100, 1, 0, 25) << true << repeated(5, 124) << 1
        << QStringList {"Mean \u2265 NDFT", "99.0 \u03bcm", "\u2265 100.0 \u03bcm", ""};
    QTest::newRow("IMO share") << imo(50) << true << repeated(8, 330) + values({300, 300}) << 1
                               << QStringList {"Readings \u2265 NDFT at least 90 %",
                                      "80.0 % (8 of 10)", "\u2265 90 %", ""};
    QTest::newRow("limits below") << limits(100, 150) << true << values({99.9, 120, 130}) << 1
                                  << QStringList {"Every reading \u2265 minimum", "99.9 \u03bcm",
                                         "\u2265 100.0 \u03bcm", "1 of 3 readings below (33.3 %)"};
    QTest::newRow("SSPC spot band level 3")
        << sspc(10) << true << values({70, 80, 82}) + spots({135, 135, 135, 135}) << 2
        << QStringList {"Every spot mean within restriction level 3", "77.3\u2013135.0 \u03bcm",
               "80.0\u2013180.0 \u03bcm", "1 of 5 outside, first spot 1 of area 1 (77.3 \u03bcm)"};
    // Ten spots make two full areas of the three required. The figure gives the lowest and highest
    // area mean, the note the first area outside.
    QTest::newRow("SSPC area means")
        << sspc(25) << true << spots({95, 95, 95, 95, 95, 120, 120, 120, 120, 120}) << 1
        << QStringList {"Every area mean within minimum and maximum", "95.0\u2013120.0 \u03bcm",
               "100.0\u2013150.0 \u03bcm", "1 of 2 outside, first area 1 (95.0 \u03bcm)"};
    QTest::newRow("SSPC level 5 open above")
        << sspc(10, 5) << true << spots({120, 120, 120, 120, 120}) << 2
        << QStringList {"Every spot mean within restriction level 5", "120.0\u2013120.0 \u03bcm",
               "\u2265 80.0 \u03bcm", ""};
}

void TestInspectionCriteria::figures()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(bool, micrometre);
    QFETCH(QVector<InspectionReading>, readings);
    QFETCH(int, criterion);
    QFETCH(QStringList, texts);

    const InspectionResult result = InspectionEvaluator(settings, micrometre).evaluate(readings);
    // Stops the row before at() is called with an index past the end, which would abort the whole
    // run.
    QVERIFY(criterion < result.criteria.size());
    const InspectionCriterion &c = result.criteria.at(criterion);
    QCOMPARE((QStringList {c.text, c.figure, c.limit, c.note}), texts);
}

void TestInspectionCriteria::summaryInWords_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::addColumn<QVector<InspectionReading>>("readings");
    QTest::addColumn<QString>("summary");

    QTest::newRow("pass") << iso(100, 1) << repeated(5, 120) << "Pass";
    QTest::newRow("one failure") << iso(100, 3) << values({79}) + repeated(9, 130)
                                 << "Fail: 1 of 4 criteria not met";
    // 79 is below 80 and 301 above 300. The mean of 136 passes and no reading lies between 80 and
    // 100, so exactly two of the five criteria fail.
    QTest::newRow("two failures") << iso(100, 1, 300) << values({79, 301}) + repeated(3, 100)
                                  << "Fail: 2 of 5 criteria not met";
    QTest::newRow("incomplete") << iso(100, 25) << repeated(8, 120)
                                << "Incomplete: 12 more readings";
}

void TestInspectionCriteria::summaryInWords()
{
    QFETCH(InspectionSettings, settings);
    QFETCH(QVector<InspectionReading>, readings);
    QFETCH(QString, summary);
    QCOMPARE(InspectionEvaluator(settings, true).evaluate(readings).summary(), summary);
}

// Without a standard there is nothing to pass, so the verdict is Incomplete rather than Pass. The
// statistics are computed all the same.
void TestInspectionCriteria::noStandardJudgesNothing()
{
    const InspectionResult result
        = InspectionEvaluator(InspectionSettings(), true).evaluate(repeated(3, 120));
    QVERIFY(result.criteria.isEmpty());
    QCOMPARE(result.verdict, InspectionCriterion::Incomplete);
    QCOMPARE(result.statistics.count, 3);
}

QTEST_GUILESS_MAIN(TestInspectionCriteria)
#include "tst_inspectioncriteria.moc"
