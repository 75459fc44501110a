// The tally of an item's readings against a count over all of them, and the item's inspection
// judged as readings arrive against a judgement of all its readings at once.
#include "device/dmmdata.h"
#include "inspection/inspectionbook.h"
#include "inspection/inspectionevaluator.h"
#include "inspection/iteminspection.h"
#include "items/itemdata.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

// Checks the incremental inspection code by comparing it with answers worked out from scratch.
// Seeded random readings go into a tally, or through an item into its live inspection, while a
// plain vector keeps the same readings; after each one the running answer must equal the one
// computed from the whole vector. Results are flattened to text, so one comparison covers summary,
// criteria and statistics. A last test counts change signals during a quick burst of readings. The
// metatype declaration lets the settings travel as a test data column.
Q_DECLARE_METATYPE(InspectionSettings)

namespace {
InspectionSettings settingsOf(InspectionSettings::Standard standard, double roughness)
{
    InspectionSettings s;
    s.standard = standard;
    s.nominalUm = 125.0;
    // For SSPC-PA 2 the minimum falls exactly on 80 % of the nominal 125; the other standards get
    // 90, so the two limits differ.
    s.minimumUm = standard == InspectionSettings::SspcPa2 ? 100.0 : 90.0;
    s.maximumUm = 180.0;
    s.areaM2 = 3.0;
    s.roughnessUm = roughness;
    return s;
}

// Values around the limits, some exactly on them (80 % of 125 µm is 100 µm), some over or
// under the range.
InspectionReading randomReading(QRandomGenerator &random)
{
    InspectionReading r;
    const int kind = random.bounded(40);
    // Two of the 40 equally likely kinds flag a reading: 0 as over range, 1 as under range.
    r.overRange = kind == 0 ? 1 : kind == 1 ? -1 : 0;
    const double onLimits[] = {90.0, 100.0, 112.5, 125.0, 180.0};
    // Kinds 0 to 7, one reading in five on average, land exactly on a limit; the others run from
    // 40.0 to 239.9 in steps of 0.1.
    r.um = kind < 8 ? onLimits[random.bounded(5)] : 40.0 + random.bounded(2000) / 10.0;
    return r;
}

QString describe(const InspectionResult &result, const InspectionEvaluator &evaluator)
{
    QStringList lines {result.summary(), result.stillNeeded};
    for (const InspectionCriterion &c : result.criteria)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(c.text, c.figure, c.limit, c.note)
                     .arg(c.verdict);
    for (const auto &line : evaluator.statisticsTexts(result.statistics))
        lines << line.first + QLatin1Char('|') + line.second;
    return lines.join(QLatin1Char('\n'));
}

// The exclusion flag is not carried over; a test excludes through the book instead. One decimal in
// the text loses nothing for values from randomReading(), which are all in tenths.
DmmData *gaugeReading(const InspectionReading &r)
{
    auto *reading = new DmmData;
    reading->setValueUm(r.um);
    reading->setTextUm(QString::number(r.um, 'f', 1));
    reading->setOverRange(r.overRange);
    reading->setUnit(ItemData::micrometre());
    return reading;
}
} // namespace

class TestInspectionTally : public QObject
{
    Q_OBJECT

private slots:
    void countsAsAPassOverAll_data();
    void countsAsAPassOverAll();
    void judgedAsReadingsArrive_data();
    void judgedAsReadingsArrive();
    void burstAnnouncedOncePerFrame();
};

void TestInspectionTally::countsAsAPassOverAll_data()
{
    // With roughness taken off, readings still hit a kept limit exactly: 125 less 25 and 112.5
    // less 12.5 both give 100. The fixed seeds make each row repeatable.
    QTest::addColumn<double>("roughness");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("no roughness") << 0.0 << 1u;
    QTest::newRow("roughness 25 um") << 25.0 << 2u;
    QTest::newRow("roughness 12.5 um") << 12.5 << 3u;
}

void TestInspectionTally::countsAsAPassOverAll()
{
    QFETCH(double, roughness);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QVector<double> lows {90.0, 100.0, 125.0};
    const QVector<double> highs {180.0};
    InspectionTally tally(roughness, lows, highs);
    QVector<InspectionReading> readings;
    for (int i = 0; i < 500; ++i) {
        InspectionReading r = randomReading(random);
        r.excluded = random.bounded(25) == 0;
        readings.append(r);
        // The check follows every single add, so a drift shows at the reading that caused it and
        // not just at the end.
        tally.add(r);

        QVector<double> values;
        int over = 0;
        int under = 0;
        int excluded = 0;
        // Exclusion is asked first, so an excluded reading that is also over range counts as
        // excluded only. Flagged readings add no value.
        for (const InspectionReading &x : qAsConst(readings)) {
            if (x.excluded)
                ++excluded;
            else if (x.overRange != 0)
                ++(x.overRange > 0 ? over : under);
            else
                values.append(x.um - roughness);
        }
        QCOMPARE(tally.values(), values);
        QCOMPARE(tally.overRange(), over);
        QCOMPARE(tally.underRange(), under);
        QCOMPARE(tally.excluded(), excluded);
        // The extremes of an empty list cannot be dereferenced; the four comparisons above have
        // already run for this round.
        if (values.isEmpty())
            continue;
        double sum = 0.0;
        for (double v : qAsConst(values))
            sum += v;
        // The very same double: the sum in the same order.
        QCOMPARE(tally.sum(), sum);
        QCOMPARE(tally.minimum(), *std::min_element(values.cbegin(), values.cend()));
        QCOMPARE(tally.maximum(), *std::max_element(values.cbegin(), values.cend()));
        // Kept limits and one that is not kept, which is counted.
        for (double limit : {90.0, 100.0, 125.0, 117.0}) {
            // The 1e-6 slack keeps a value on the limit from counting as below it: against 100 the
            // threshold is 99.999999, so 100.0 stays out and 99.9 counts.
            const int below = int(std::count_if(
                values.cbegin(), values.cend(), [limit](double v) { return v < limit - 1e-6; }));
            QCOMPARE(tally.countBelow(limit), below);
        }
        for (double limit : {180.0, 150.0}) {
            // The slack is mirrored here: 180.0 is not above 180, but 180.1 is.
            const int above = int(std::count_if(
                values.cbegin(), values.cend(), [limit](double v) { return v > limit + 1e-6; }));
            QCOMPARE(tally.countAbove(limit), above);
        }
    }
}

void TestInspectionTally::judgedAsReadingsArrive_data()
{
    QTest::addColumn<InspectionSettings>("settings");
    QTest::newRow("none") << settingsOf(InspectionSettings::None, 0.0);
    QTest::newRow("limits") << settingsOf(InspectionSettings::Limits, 0.0);
    QTest::newRow("ISO 19840") << settingsOf(InspectionSettings::Iso19840, 0.0);
    QTest::newRow("ISO 19840, roughness") << settingsOf(InspectionSettings::Iso19840, 25.0);
    QTest::newRow("SSPC-PA 2") << settingsOf(InspectionSettings::SspcPa2, 0.0);
    QTest::newRow("IMO PSPC") << settingsOf(InspectionSettings::ImoPspc, 10.0);
}

void TestInspectionTally::judgedAsReadingsArrive()
{
    QFETCH(InspectionSettings, settings);
    // Book and item are declared before the inspection, so they are destroyed after it and the
    // pointers it was given stay valid for its lifetime.
    InspectionBook book;
    ItemData item(QStringLiteral("Girder"), ItemData::MeasureData);
    item.setUnit(ItemData::micrometre());
    book.setSettings(&item, settings);
    ItemInspection inspection(&book);
    inspection.setItem(&item);

    QRandomGenerator random(7);
    QVector<InspectionReading> readings;
    for (int i = 0; i < 300; ++i) {
        const InspectionReading r = randomReading(random);
        readings.append(r);
        item.appendReading(gaugeReading(r), true);
        inspection.sync();
        // By now 151 readings exist, so index 40 is valid. No sync() follows the exclusion, so
        // this round's comparison expects result() to reflect it already.
        if (i == 150) {
            // An exclusion judges all readings anew; those after it are tallied again.
            book.exclude(&item, 40, QStringLiteral("Repeated spot reading"));
            // The vector needs the same mark, as the full evaluation sees only the vector; it
            // stays set for the remaining 149 rounds.
            readings[40].excluded = true;
        }
        const InspectionEvaluator evaluator(settings, true);
        QCOMPARE(describe(inspection.result(), evaluator),
            describe(evaluator.evaluate(readings), evaluator));
    }
}

void TestInspectionTally::burstAnnouncedOncePerFrame()
{
    InspectionBook book;
    ItemData item(QStringLiteral("Girder"), ItemData::MeasureData);
    item.setUnit(ItemData::micrometre());
    book.setSettings(&item, settingsOf(InspectionSettings::Iso19840, 0.0));
    // A frame long enough that no machine finishes the burst in it.
    ItemInspection inspection(&book, nullptr, 600000);
    inspection.setItem(&item);
    // The spy is attached after setItem(), so the signal from setting the item is not counted.
    QSignalSpy changed(&inspection, &ItemInspection::changed);
    for (double v : {120.0, 130.0, 110.0, 125.0, 115.0}) {
        item.appendReading(gaugeReading({v, 0, false}), true);
        inspection.sync();
    }
    // Setting the item announced at once; the burst waits for the frame to end.
    QCOMPARE(changed.count(), 0);
    // What is asked for meanwhile is judged on all readings so far.
    QCOMPARE(inspection.result().statistics.count, 5);
    // Five readings are in and five more are wanted, so the expected total for the 3 m² from
    // settingsOf() is ten.
    QCOMPARE(inspection.result().summary(), QStringLiteral("Incomplete: 5 more readings"));
}

// The class using Q_OBJECT is defined in this source file, so its moc output must be included
// after it.
QTEST_MAIN(TestInspectionTally)
#include "tst_inspectiontally.moc"
