/*
 * Keeps the judgement of one item in step with its readings. reload starts over for a new item,
 * new settings or new exclusions, while sync takes in only the readings that have been added. Both
 * feed append, which fills m_readings and the tally together. Neither judges: they set m_stale,
 * and result() evaluates the tally when it is next asked. Listeners hear changed from both, but
 * marksChanged only from reload.
 */
#include "inspection/iteminspection.h"

#include "app/framethrottle.h"
#include "device/dmmdata.h"
#include "inspection/inspectionbook.h"
#include "items/itemdata.h"

namespace {
InspectionReading asInspected(const DmmData *reading)
{
    // The exclusion is left false here because append knows the row and sets it.
    return {reading->valueUm(), reading->overRange(), false};
}
} // namespace

ItemInspection::ItemInspection(InspectionBook *book, QObject *parent, int frameMs)
    : QObject(parent)
    , m_book(book)
    , m_announcing(new FrameThrottle(frameMs, this))
{
    connect(m_book, &InspectionBook::settingsChanged, this, [this](const ItemData *item) {
        // The book reports changes for any item, and only those of the current one matter here.
        if (item == m_item)
            reload();
    });
    connect(m_book, &InspectionBook::exclusionsChanged, this, [this](const ItemData *item) {
        if (item == m_item)
            reload();
    });
}

void ItemInspection::setItem(ItemData *item)
{
    m_item = item;
    reload();
}

InspectionEvaluator ItemInspection::evaluator() const
{
    return InspectionEvaluator(m_settings, m_micrometre);
}

bool ItemInspection::isMicrometre() const
{
    return !m_item || m_item->isMicrometre();
}

// Judges at most once per change, however many callers ask. The reference is to a member that the
// next judging overwrites, so it should not be kept across changes.
const InspectionResult &ItemInspection::result() const
{
    if (m_stale) {
        m_result = evaluator().evaluate(m_tally);
        m_stale = false;
    }
    return m_result;
}

void ItemInspection::reload()
{
    m_readings.clear();
    m_settings = m_item ? m_book->settings(m_item) : InspectionSettings();
    m_exclusions = m_item ? m_book->exclusions(m_item) : QMap<int, QString>();
    m_micrometre = isMicrometre();
    // evaluator() is built from m_settings and m_micrometre, and append looks into m_exclusions,
    // so all three are set before the tally is made and filled.
    m_tally = evaluator().tally();
    if (m_item) {
        const QList<DmmData *> readings = m_item->readings();
        // Room for the live readings to come: a vector just full would be copied whole by the
        // next one.
        const int room = readings.size() + readings.size() / 4 + 1024;
        // 4000 readings get room for 6024.
        m_readings.reserve(room);
        m_tally.reserve(room);
        for (int i = 0; i < readings.size(); ++i)
            append(readings.at(i), i);
    }
    // Set before the signal, because listeners ask for result() while handling it.
    m_stale = true;
    // A change of settings, exclusions or item shows at once.
    m_announcing->runNow([this] { emit changed(); });
    emit marksChanged();
}

void ItemInspection::sync()
{
    if (!m_item) {
        // The item is gone but its readings are still held. After this reload the list is empty,
        // and further calls do nothing.
        if (!m_readings.isEmpty())
            reload();
        return;
    }
    const QList<DmmData *> readings = m_item->readings();
    if (readings.size() < m_readings.size()) {
        // The item was emptied (a new download): its exclusions named readings now gone.
        m_book->dropExclusionsFrom(m_item, readings.size());
        // Rebuilds in any case, without relying on the book to report dropped exclusions.
        reload();
        return;
    }
    // A change of unit alone goes on: no reading is added, but the result is judged anew because
    // the evaluator depends on the unit.
    if (readings.size() == m_readings.size() && m_micrometre == isMicrometre())
        return;
    // With 100 readings held and 103 in the item, rows 100 to 102 are added.
    for (int i = m_readings.size(); i < readings.size(); ++i)
        append(readings.at(i), i);
    m_micrometre = isMicrometre();
    m_stale = true;
    m_announcing->request([this] { emit changed(); });
}

// The row must be the next free index of m_readings, since isOutsideLimits looks readings up by
// row. The exclusion is set before the tally sees the reading, which would otherwise count it as a
// value.
void ItemInspection::append(const DmmData *reading, int row)
{
    m_readings.append(asInspected(reading));
    m_readings.last().excluded = m_exclusions.contains(row);
    m_tally.add(m_readings.last());
}

InspectionPage ItemInspection::reportPage() const
{
    QList<InspectionPage::Excluded> excluded;
    const QList<DmmData *> readings = m_item ? m_item->readings() : QList<DmmData *>();
    for (auto it = m_exclusions.cbegin(); it != m_exclusions.cend(); ++it) {
        // An exclusion beyond the last reading still goes into the report, with a blank value.
        const DmmData *reading = it.key() < readings.size() ? readings.at(it.key()) : nullptr;
        const QString value = !reading ? QString()
            : m_micrometre             ? reading->textUm().trimmed()
                                       : reading->textMil().trimmed();
        excluded.append({it.key() + 1, value, it.value()});
    }
    return InspectionPage(m_item ? m_item->name() : QString(), evaluator(), result(), excluded,
        m_book->reportDetails());
}

QList<QVariantList> ItemInspection::summaryRows() const
{
    // Without a standard there are no rows at all, not even headings.
    if (!m_settings.isActive())
        return {};
    QList<QVariantList> rows {{}, {tr("Inspection"), evaluator().settingsSummary()},
        {tr("Verdict"), tr("Criterion"), tr("Figure"), tr("Limit"), tr("Note")}};
    const InspectionResult &judged = result();
    for (const InspectionCriterion &c : judged.criteria)
        rows.append({InspectionResult::verdictName(c.verdict), c.text, c.figure, c.limit, c.note});
    rows.append({tr("Overall verdict"), judged.summary()});
    return rows;
}

QString ItemInspection::exclusionReason(int row) const
{
    const auto it = m_exclusions.constFind(row);
    // A null string means the reading is not excluded. An excluded one without a reason gets a
    // text, so the two can be told apart.
    if (it == m_exclusions.constEnd())
        return QString();
    return it->isEmpty() ? tr("no reason given") : *it;
}

bool ItemInspection::isOutsideLimits(int row) const
{
    if (row < 0 || row >= m_readings.size())
        return false;
    double low = 0.0;
    double high = 0.0;
    if (!m_settings.readingBand(&low, &high))
        return false;
    const InspectionReading &r = m_readings.at(row);
    // The value of a flagged reading is not compared. Over range lies outside only if there is an
    // upper limit, under range only if there is a lower one.
    if (r.overRange != 0)
        return r.overRange > 0 ? high > 0.0 : low > 0.0;
    // With a roughness of 25 µm and a lower limit of 100, a reading of 130 is judged as 105 and
    // passes, while one of 120 is judged as 95 and lies outside.
    const double judged = r.um - m_settings.roughnessUm;
    return (low > 0.0 && judged < low - 1e-6) || (high > 0.0 && judged > high + 1e-6);
}
