/*
 * Turns tallied thickness readings into statistics, criteria and one overall verdict, and words
 * them in the item's unit. Readings given as a vector go through a tally made by tally() into the
 * second evaluate(), which fills the statistics and then lets judgeReadings() or, for SspcPa2,
 * judgeSspc() append criteria to the result. The verdict is folded from those criteria last, so a
 * criterion appended afterwards would not count. The judging methods ask the tally for counts at
 * limits, and these have to be the ones tally() registered. Between calls nothing changes: the
 * settings and the unit are the whole state.
 */
#include "inspection/inspectionevaluator.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Amounts meet within rounding, as limits and readings do (InspectionTally).
constexpr double tolerance = 1e-6;

bool below(double value, double limit)
{
    return InspectionTally::below(value, limit);
}

bool above(double value, double limit)
{
    return InspectionTally::above(value, limit);
}

// A share of the NDFT, computed alike wherever it is a limit, so that the tally finds it.
double percentOf(double ndft, double percent)
{
    return ndft * percent / 100.0;
}

// Whole units of `step` started by `amount` (0.1 m² over a boundary starts one more).
int started(double amount, double step)
{
    // Taking 1e-9 off the quotient keeps an exact multiple from starting another unit through
    // rounding. With a step of 10, an amount of 20 gives 2 and 20.1 gives 3. Zero and negative
    // amounts start none, so callers may pass the area minus a boundary.
    return amount <= tolerance ? 0 : static_cast<int>(std::ceil(amount / step - 1e-9));
}

QString percent(int part, int whole)
{
    // An empty whole shows as 0.0 % instead of dividing by zero.
    return QString::number(whole > 0 ? 100.0 * part / whole : 0.0, 'f', 1) + QStringLiteral(" %");
}

const QString none = QStringLiteral("\u2013");
} // namespace

InspectionEvaluator::InspectionEvaluator(const InspectionSettings &settings, bool micrometre)
    : m_settings(settings)
    , m_micrometre(micrometre)
{ }

InspectionTally InspectionEvaluator::tally() const
{
    const double ndft = m_settings.nominalUm;
    // The first list holds limits to count below, the second those to count above. With an NDFT of
    // 320 the shares are 256, 288 and 320. A new criterion that calls countBelow() or countAbove()
    // needs its limit added here, computed by the same expression.
    return InspectionTally(m_settings.roughnessUm,
        {m_settings.minimumUm, percentOf(ndft, 80.0), percentOf(ndft, 90.0), ndft},
        {m_settings.maximumUm});
}

InspectionResult InspectionEvaluator::evaluate(const QVector<InspectionReading> &readings) const
{
    InspectionTally values = tally();
    values.reserve(readings.size());
    for (const InspectionReading &r : readings)
        values.add(r);
    return evaluate(values);
}

InspectionResult InspectionEvaluator::evaluate(const InspectionTally &values) const
{
    InspectionResult result;
    InspectionStatistics &s = result.statistics;
    s.count = values.values().size();
    s.overRange = values.overRange();
    s.underRange = values.underRange();
    s.excluded = values.excluded();
    // Without values the optional figures stay unset, and statisticsTexts() shows a dash for them.
    if (s.count > 0) {
        const double mean = values.sum() / s.count;
        s.mean = mean;
        s.minimum = values.minimum();
        s.maximum = values.maximum();
        s.range = values.maximum() - values.minimum();
        // The sample deviation divides by the count less one, so a single value has none. For 100,
        // 110 and 120 the mean is 110, the squares sum to 200 and the deviation is 10.
        if (s.count > 1) {
            // Around the mean of all values, so this one still walks them.
            double squares = 0.0;
            for (double v : values.values())
                squares += (v - mean) * (v - mean);
            const double sd = std::sqrt(squares / (s.count - 1));
            s.stdDev = sd;
            // A zero or negative mean leaves the coefficient of variation unset, as the ratio
            // would be undefined or change its sign.
            if (mean > 0.0)
                s.cv = 100.0 * sd / mean;
            // Zero stands for a side without a limit, here and in the checks that follow.
            double low = 0.0;
            double high = 0.0;
            // The band has to be the one single readings are held against. SspcPa2 judges means,
            // so its plain minimum and maximum serve instead of a reading band.
            if (m_settings.standard == InspectionSettings::SspcPa2) {
                low = m_settings.minimumUm;
                high = m_settings.hasMaximum() ? m_settings.maximumUm : 0.0;
            } else {
                m_settings.readingBand(&low, &high);
            }
            // Equal values have no spread to divide by, so both indices stay unset for them.
            if (sd > 0.0 && (low > 0.0 || high > 0.0)) {
                if (low > 0.0 && high > 0.0)
                    s.cp = (high - low) / (6.0 * sd);
                // A missing side becomes infinite so that the minimum picks the other one; the
                // condition above makes sure that one side exists. With a band of 80 to 160, a
                // mean of 110 and a deviation of 10, cp is 80 / 60 = 1.33, lower is 1.0, upper is
                // 1.67 and cpk is 1.0.
                const double lower = low > 0.0 ? (mean - low) / (3.0 * sd) : HUGE_VAL;
                const double upper = high > 0.0 ? (high - mean) / (3.0 * sd) : HUGE_VAL;
                s.cpk = std::min(lower, upper);
            }
        }
    }

    // When neither branch runs, the criteria stay empty and the verdict ends as Incomplete.
    if (m_settings.standard == InspectionSettings::SspcPa2)
        judgeSspc(values, &result);
    else if (m_settings.isActive())
        judgeReadings(values, &result);

    // Fail outranks Incomplete, and Incomplete outranks Pass. Incomplete is gathered apart because
    // a failing criterion may still follow it in the list.
    bool incomplete = false;
    result.verdict = InspectionCriterion::Pass;
    for (const InspectionCriterion &c : qAsConst(result.criteria)) {
        if (c.verdict == InspectionCriterion::Fail)
            result.verdict = InspectionCriterion::Fail;
        incomplete = incomplete || c.verdict == InspectionCriterion::Incomplete;
    }
    // An empty list has judged nothing, so it must not come out as the Pass set above.
    if (result.verdict != InspectionCriterion::Fail && (incomplete || result.criteria.isEmpty()))
        result.verdict = InspectionCriterion::Incomplete;
    return result;
}

// Appends the count first, then the criteria of the standard, then the maximum. Limits on single
// readings can fail early, while means and shares wait for a complete sample.
void InspectionEvaluator::judgeReadings(
    const InspectionTally &values, InspectionResult *result) const
{
    // Progress towards the required number counts entries of values(), whereas the shares further
    // down are taken of values.total().
    const int have = values.values().size();
    const int required = requiredReadings(m_settings.standard, m_settings.areaM2);
    const int missing = std::max(0, required - have);
    if (missing > 0)
        result->stillNeeded
            = missing == 1 ? tr("1 more reading") : tr("%1 more readings").arg(missing);
    const bool complete = missing == 0;
    result->criteria.append(
        countCriterion(have, required, tr("Number of readings"), result->stillNeeded));

    const double ndft = m_settings.nominalUm;
    // Further readings can still move a mean or a share either way, so neither Pass nor Fail is
    // given before the sample is complete.
    const auto sampleVerdict = [complete](bool met) {
        if (!complete)
            return InspectionCriterion::Incomplete;
        return met ? InspectionCriterion::Pass : InspectionCriterion::Fail;
    };
    // The note tells how an open criterion stands now; once the sample is complete the verdict
    // says it, and the note is empty.
    const auto soFar = [complete](bool met) {
        return complete ? QString() : met ? tr("met so far") : tr("not met so far");
    };

    switch (m_settings.standard) {
    case InspectionSettings::Limits:
        if (m_settings.hasMinimum())
            result->criteria.append(lowerCriterion(
                values, tr("Every reading \u2265 minimum"), m_settings.minimumUm, complete));
        break;
    case InspectionSettings::Iso19840: {
        InspectionCriterion mean;
        mean.text = tr("Mean \u2265 NDFT");
        mean.limit = QStringLiteral("\u2265 ") + thickness(ndft);
        // Without a value there is nothing to divide by, and the criterion keeps the verdict it
        // was constructed with.
        if (have == 0) {
            mean.figure = none;
        } else {
            // The comparison has a tolerance, so a mean that equals the NDFT but for rounding
            // meets it.
            const bool met = !below(values.sum() / have, ndft);
            mean.figure = thickness(values.sum() / have);
            mean.verdict = sampleVerdict(met);
            mean.note = soFar(met);
        }
        result->criteria.append(mean);
        result->criteria.append(lowerCriterion(
            values, tr("Every reading \u2265 80 % of NDFT"), percentOf(ndft, 80.0), complete));

        InspectionCriterion share;
        share.text = tr("Readings from 80 % of NDFT to below NDFT fewer than 20 %");
        share.limit = QStringLiteral("< 20 %");
        const int total = values.total();
        if (total == 0) {
            share.figure = none;
        } else {
            // Below the NDFT but not below 80 % of it.
            const int between = values.countBelow(ndft) - values.countBelow(percentOf(ndft, 80.0));
            // Whole numbers keep the strict 20 % boundary exact. Of 10 readings, 1 in between
            // gives 5 < 10 and is met; 2 give 10 < 10 and are not.
            const bool met = between * 5 < total;
            share.figure = tr("%1 (%2 of %3)").arg(percent(between, total)).arg(between).arg(total);
            share.verdict = sampleVerdict(met);
            share.note = soFar(met);
        }
        result->criteria.append(share);
        break;
    }
    case InspectionSettings::ImoPspc: {
        InspectionCriterion share;
        share.text = tr("Readings \u2265 NDFT at least 90 %");
        share.limit = QStringLiteral("\u2265 90 %");
        const int total = values.total();
        if (total == 0) {
            share.figure = none;
        } else {
            // An over-range reading has no figure to compare but surely reaches the NDFT, so it is
            // added to the values that are not below it.
            const int reached
                = values.overRange() + values.values().size() - values.countBelow(ndft);
            // Exactly 90 % is enough, again compared in whole numbers: of 20 readings, 18 give 180
            // >= 180 and are met, 17 give 170 and are not.
            const bool met = reached * 10 >= total * 9;
            share.figure = tr("%1 (%2 of %3)").arg(percent(reached, total)).arg(reached).arg(total);
            share.verdict = sampleVerdict(met);
            share.note = soFar(met);
        }
        result->criteria.append(share);
        result->criteria.append(lowerCriterion(
            values, tr("Every reading \u2265 90 % of NDFT"), percentOf(ndft, 90.0), complete));
        break;
    }
    // Both are named instead of using a default label, so that a compiler can warn when a new
    // standard lacks its case. SspcPa2 is judged by judgeSspc().
    case InspectionSettings::None:
    case InspectionSettings::SspcPa2:
        break;
    }
    // A maximum is optional and applies on top of whichever standard was judged above.
    if (m_settings.hasMaximum())
        result->criteria.append(upperCriterion(values, m_settings.maximumUm, complete));
}

// Groups the values purely by their order: each run of perSpot values is a spot, each run of
// perArea spots an area. A value added or taken out in the middle therefore moves all later ones
// into other positions. The means are then judged against two bands, areas by minimum and maximum,
// spots by the restriction level.
void InspectionEvaluator::judgeSspc(const InspectionTally &values, InspectionResult *result) const
{
    // At least one of each, as zero would keep the loops below from advancing and make the
    // remainders divide by zero.
    const int perSpot = std::max(1, m_settings.readingsPerSpot);
    const int perArea = std::max(1, m_settings.spotsPerArea);
    QVector<double> spots;
    const QVector<double> &um = values.values();
    // A spot enters the list once all its readings are there. With 3 readings per spot, 20
    // readings make 6 spots and leave 2 over.
    for (int i = 0; i + perSpot <= um.size(); i += perSpot) {
        double sum = 0.0;
        for (int j = i; j < i + perSpot; ++j)
            sum += um.at(j);
        spots.append(sum / perSpot);
    }
    QVector<double> areas;
    // Areas are means of spot means, and again just full ones count. With 5 spots per area, those
    // 6 spots make 1 area and leave 1 spot.
    for (int i = 0; i + perArea <= spots.size(); i += perArea) {
        double sum = 0.0;
        for (int j = i; j < i + perArea; ++j)
            sum += spots.at(j);
        areas.append(sum / perArea);
    }

    const int required = requiredAreas(m_settings.areaM2);
    const int partialReadings = um.size() % perSpot;
    const int spotsInArea = spots.size() % perArea;
    // The area now being measured, counted from one for the texts.
    const int current = areas.size() + 1;
    const bool started = partialReadings > 0 || spotsInArea > 0;
    QStringList needed;
    if (partialReadings > 0) {
        const int more = perSpot - partialReadings;
        // Each arg() fills the lowest marker left. The plural text has one marker more, and
        // arg(more) takes it first, so the two calls after the brackets give spot and area to
        // either text. The 20 readings above yield "1 more reading in spot 2 of area 2".
        needed << (more == 1 ? tr("1 more reading in spot %1 of area %2")
                             : tr("%1 more readings in spot %2 of area %3").arg(more))
                      .arg(spotsInArea + 1)
                      .arg(current);
    }
    // The spot already begun is named in the entry above, so it is not asked for again. In the
    // example 5 - 1 - 1 leaves 3 more spots.
    const int moreSpots = perArea - spotsInArea - (partialReadings > 0 ? 1 : 0);
    if (started && moreSpots > 0) {
        needed << (moreSpots == 1 ? tr("1 more spot in area %1")
                                  : tr("%1 more spots in area %2").arg(moreSpots))
                      .arg(current);
    }
    // The area under way counts as one of the required. With 3 required, 1 finished and 1 started,
    // 1 more is asked for; with more areas than required the number turns negative and nothing is
    // added.
    const int moreAreas = required - areas.size() - (started ? 1 : 0);
    if (moreAreas > 0)
        needed << (moreAreas == 1 ? tr("1 more area") : tr("%1 more areas").arg(moreAreas));
    result->stillNeeded = needed.join(tr(", then "));
    // An area begun beyond the required number also leaves an entry, so the sample is incomplete
    // again until that area is finished.
    const bool complete = needed.isEmpty();
    result->criteria.append(
        countCriterion(areas.size(), required, tr("Number of areas"), result->stillNeeded));

    // Spots and areas outside their band fail for good: later readings form new ones.
    const auto judge = [&](const QVector<double> &means, double low, double high,
                           const QString &text, const std::function<QString(int)> &name) {
        InspectionCriterion c;
        c.text = text;
        c.limit = span(low, high);
        if (means.isEmpty()) {
            c.figure = none;
            result->criteria.append(c);
            return;
        }
        // The iterators may be dereferenced because an empty list has returned above.
        const auto [lo, hi] = std::minmax_element(means.cbegin(), means.cend());
        c.figure = span(*lo, *hi);
        int outside = 0;
        int first = -1;
        for (int i = 0; i < means.size(); ++i) {
            // A high of zero means no upper limit. Without that test every positive mean would be
            // above it.
            if (below(means.at(i), low) || (high > 0.0 && above(means.at(i), high))) {
                ++outside;
                // Keeps the index of the first mean outside, which the note names so that the
                // place can be found again.
                first = first < 0 ? i : first;
            }
        }
        if (outside > 0) {
            c.verdict = InspectionCriterion::Fail;
            c.note = tr("%1 of %2 outside, first %3 (%4)")
                         .arg(outside)
                         .arg(means.size())
                         .arg(name(first), thickness(means.at(first)));
        } else {
            // Without a mean outside, an unfinished sample merely holds back the Pass.
            c.verdict = complete ? InspectionCriterion::Pass : InspectionCriterion::Incomplete;
            c.note = complete ? QString() : tr("met so far");
        }
        result->criteria.append(c);
    };
    judge(areas, m_settings.minimumUm, m_settings.hasMaximum() ? m_settings.maximumUm : 0.0,
        tr("Every area mean within minimum and maximum"),
        [](int i) { return tr("area %1").arg(i + 1); });
    double low = 0.0;
    double high = 0.0;
    m_settings.spotBand(&low, &high);
    // This includes finished spots of an area still under way. Index 7 with 5 spots per area is
    // named spot 7 % 5 + 1 = 3 of area 7 / 5 + 1 = 2.
    judge(spots, low, high,
        tr("Every spot mean within restriction level %1").arg(m_settings.sspcLevel),
        [perArea](
            int i) { return tr("spot %1 of area %2").arg(i % perArea + 1).arg(i / perArea + 1); });
}

// The verdict follows stillNeeded and not the two numbers, so the caller has to leave that text
// empty exactly when the sample is complete. Too few readings or areas make the criterion
// Incomplete, not Fail.
InspectionCriterion InspectionEvaluator::countCriterion(
    int have, int required, const QString &text, const QString &stillNeeded) const
{
    InspectionCriterion c;
    c.text = text;
    c.figure = QString::number(have);
    // For Limits the required number does not depend on the area, so the area is left out.
    c.limit = m_settings.standard == InspectionSettings::Limits
        ? QStringLiteral("\u2265 %1").arg(required)
        : tr("\u2265 %1 for %2").arg(required).arg(area());
    c.note = stillNeeded;
    c.verdict = stillNeeded.isEmpty() ? InspectionCriterion::Pass : InspectionCriterion::Incomplete;
    return c;
}

InspectionCriterion InspectionEvaluator::lowerCriterion(
    const InspectionTally &values, const QString &text, double lowUm, bool sampleComplete) const
{
    return sideCriterion(values, text, lowUm, -1, sampleComplete);
}

InspectionCriterion InspectionEvaluator::upperCriterion(
    const InspectionTally &values, double highUm, bool sampleComplete) const
{
    return sideCriterion(values, tr("Every reading \u2264 maximum"), highUm, 1, sampleComplete);
}

InspectionCriterion InspectionEvaluator::sideCriterion(const InspectionTally &values,
    const QString &text, double limitUm, int side, bool sampleComplete) const
{
    const bool lower = side < 0;
    InspectionCriterion c;
    c.text = text;
    c.limit = (lower ? QStringLiteral("\u2265 ") : QStringLiteral("\u2264 ")) + thickness(limitUm);
    // Out-of-range readings carry no figure that could be counted against the limit, so they are
    // added to the count separately.
    const int outOfRange = lower ? values.underRange() : values.overRange();
    const int count
        = outOfRange + (lower ? values.countBelow(limitUm) : values.countAbove(limitUm));
    // An out-of-range reading is more extreme than any figure, so its mark is shown in place of
    // the minimum or maximum.
    if (outOfRange > 0)
        c.figure = lower ? QStringLiteral("-OL") : QStringLiteral("OL");
    else if (!values.values().isEmpty())
        c.figure = thickness(lower ? values.minimum() : values.maximum());
    else
        c.figure = none;
    // One reading beyond the limit fails at once, even in an unfinished sample, because later
    // readings cannot undo it. One under range and two below the limit of 20 in total read "3 of
    // 20 readings below (15.0 %)".
    if (count > 0) {
        c.verdict = InspectionCriterion::Fail;
        const QString note
            = lower ? tr("%1 of %2 readings below (%3)") : tr("%1 of %2 readings above (%3)");
        c.note = note.arg(count).arg(values.total()).arg(percent(count, values.total()));
    } else if (sampleComplete) {
        c.verdict = InspectionCriterion::Pass;
    }
    return c;
}

QList<QPair<QString, QString>> InspectionEvaluator::statisticsTexts(
    const InspectionStatistics &s) const
{
    QList<QPair<QString, QString>> lines;
    // Readings that are not part of the count are listed in brackets behind it, as in "20 (1 over
    // range, 2 excluded)".
    QStringList apart;
    if (s.overRange > 0)
        apart << tr("%1 over range").arg(s.overRange);
    if (s.underRange > 0)
        apart << tr("%1 under range").arg(s.underRange);
    if (s.excluded > 0)
        apart << tr("%1 excluded").arg(s.excluded);
    lines.append({tr("Readings"),
        apart.isEmpty() ? QString::number(s.count)
                        : tr("%1 (%2)").arg(s.count).arg(apart.join(QStringLiteral(", ")))});
    const auto add = [&](const QString &label, const std::optional<double> &um) {
        lines.append({label, um ? thickness(*um) : none});
    };
    add(tr("Mean"), s.mean);
    add(tr("Standard deviation"), s.stdDev);
    lines.append({tr("Coefficient of variation"),
        s.cv ? QString::number(*s.cv, 'f', 1) + QStringLiteral(" %") : none});
    add(tr("Minimum"), s.minimum);
    add(tr("Maximum"), s.maximum);
    add(tr("Range"), s.range);
    // In evaluate() cp comes with cpk, while a band with one side gives cpk alone. So cpk can be
    // read here as soon as either is set.
    if (s.cp || s.cpk) {
        if (s.cp)
            lines.append({tr("Cp"), QString::number(*s.cp, 'f', 2)});
        lines.append({tr("Cpk"), QString::number(*s.cpk, 'f', 2)});
        // The empty label makes this a remark below the two figures.
        if (s.count < 30)
            lines.append({QString(), tr("Cp and Cpk from fewer than 30 readings are rough")});
    }
    return lines;
}

QString InspectionEvaluator::settingsSummary() const
{
    QStringList parts {InspectionSettings::standardName(m_settings.standard)};
    switch (m_settings.standard) {
    case InspectionSettings::None:
        return parts.first();
    case InspectionSettings::Iso19840:
    case InspectionSettings::ImoPspc:
        parts << tr("NDFT %1").arg(thickness(m_settings.nominalUm));
        break;
    case InspectionSettings::SspcPa2:
        parts << tr("restriction level %1").arg(m_settings.sspcLevel);
        // SspcPa2 goes on to name its minimum just as Limits does; the maximum follows after the
        // switch for both.
        Q_FALLTHROUGH();
    case InspectionSettings::Limits:
        if (m_settings.hasMinimum())
            parts << tr("minimum %1").arg(thickness(m_settings.minimumUm));
        break;
    }
    if (m_settings.hasMaximum())
        parts << tr("maximum %1").arg(thickness(m_settings.maximumUm));
    if (m_settings.standard == InspectionSettings::SspcPa2)
        parts << tr("%1 readings per spot, %2 spots per area")
                     .arg(m_settings.readingsPerSpot)
                     .arg(m_settings.spotsPerArea);
    if (m_settings.standard != InspectionSettings::Limits)
        parts << area();
    if (m_settings.roughnessUm > 0.0)
        parts << tr("roughness correction %1").arg(thickness(m_settings.roughnessUm));
    return parts.join(QStringLiteral(", "));
}

QString InspectionEvaluator::thickness(double um) const
{
    return number(um) + QLatin1Char(' ') + unitText();
}

QString InspectionEvaluator::unitText() const
{
    return m_micrometre ? QStringLiteral("\u03bcm") : QStringLiteral("mil");
}

// Converts for display; limits and readings are compared in micrometres throughout.
double InspectionEvaluator::inUnit(double um) const
{
    return m_micrometre ? um : um / InspectionSettings::micrometresPerMil();
}

int InspectionEvaluator::requiredReadings(InspectionSettings::Standard standard, double areaM2)
{
    switch (standard) {
    case InspectionSettings::Iso19840:
        if (areaM2 <= 1.0)
            return 5;
        if (areaM2 <= 3.0)
            return 10;
        if (areaM2 <= 10.0)
            return 15;
        if (areaM2 <= 30.0)
            return 20;
        if (areaM2 <= 100.0)
            return 30;
        // Each further 100 m² begun adds ten readings: 100 m² needs 30, 100.1 m² needs 40 and 250
        // m² needs 30 + 10 * 2 = 50.
        return 30 + 10 * started(areaM2 - 100.0, 100.0);
    case InspectionSettings::ImoPspc:
        // One reading for each 5 m² begun, so 12 m² needs 3. An area of zero still needs one.
        return std::max(1, started(areaM2, 5.0));
    case InspectionSettings::Limits:
        return 1;
    case InspectionSettings::None:
    case InspectionSettings::SspcPa2:
        break;
    }
    // SspcPa2 counts areas instead, see requiredAreas().
    return 0;
}

int InspectionEvaluator::requiredAreas(double areaM2)
{
    // One area for each 10 m² begun: 10 m² needs 1 and 25 m² needs 3, which joins the fixed 3 from
    // 30 m² on. An area of zero still needs one.
    if (areaM2 < 30.0)
        return std::max(1, started(areaM2, 10.0));
    if (areaM2 <= 100.0)
        return 3;
    return 3 + started(areaM2 - 100.0, 100.0);
}

QString InspectionEvaluator::area() const
{
    // QString::number() keeps up to six significant digits and drops trailing zeros, so 12.50
    // shows as 12.5.
    return tr("%1 m\u00b2").arg(QString::number(m_settings.areaM2));
}

// Rounds for display, whereas judging uses the full value. A reading of 99.96 shows as 100.0 and
// is still below a limit of 100.
QString InspectionEvaluator::number(double um) const
{
    return QString::number(inUnit(um), 'f', m_micrometre ? 1 : 2);
}

QString InspectionEvaluator::span(double lowUm, double highUm) const
{
    // Without an upper limit just the lower one is shown. Otherwise the unit stands once, after
    // the second number.
    if (highUm <= 0.0)
        return QStringLiteral("\u2265 ") + thickness(lowUm);
    return number(lowUm) + QStringLiteral("\u2013") + thickness(highUm);
}
