/*
 * Mirrors the inspection book into the job and back. In normal use the book's change signals lead
 * to the write methods, which store the changed part in the job. load() goes the other way, and
 * m_loading keeps the signals it causes from writing back what was just read. m_written remembers
 * the exclusions per item, so that writeExclusions() can store just the differences.
 */
#include "inspection/inspectionjoblink.h"

#include "inspection/inspectionbook.h"
#include "items/itemdata.h"
#include "jobs/job.h"

namespace {
// Values are found in a job by these keys, so renaming one loses sight of what existing jobs hold.
const QString settingsKey = QStringLiteral("inspection/settings");
const QString excludedKey = QStringLiteral("inspection/excluded");
const QString detailsKey = QStringLiteral("inspection/reportDetails");
} // namespace

InspectionJobLink::InspectionJobLink(InspectionBook *book, Job *job, QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_job(job)
{
    connect(m_book, &InspectionBook::settingsChanged, this, &InspectionJobLink::writeSettings);
    connect(m_book, &InspectionBook::exclusionsChanged, this, &InspectionJobLink::writeExclusions);
    connect(m_book, &InspectionBook::reportDetailsChanged, this,
        &InspectionJobLink::writeReportDetails);
}

void InspectionJobLink::load(const QList<ItemData *> &items)
{
    m_loading = true;
    m_book->clear();
    m_written.clear();
    const QString details = m_job->value(detailsKey);
    // Null means that the job keeps nothing; an empty text is a value and is read.
    if (!details.isNull())
        m_book->setReportDetails(ReportDetails::fromText(details));
    for (ItemData *item : items) {
        const QString settings = m_job->itemValue(item, settingsKey);
        if (!settings.isNull())
            m_book->setSettings(item, InspectionSettings::fromText(settings));
        QMap<int, QString> exclusions;
        const int count = item->readings().size();
        for (int i = 0; i < count; ++i) {
            // Exclusions are tied to the position of a reading in its item.
            const QString reason = m_job->readingValue(item, i, excludedKey);
            if (!reason.isNull())
                exclusions.insert(i, reason);
        }
        for (auto it = exclusions.cbegin(); it != exclusions.cend(); ++it)
            m_book->exclude(item, it.key(), it.value());
        // Without this, including a reading again after opening the job would not clear its stored
        // reason.
        if (!exclusions.isEmpty())
            m_written.insert(item, exclusions);
    }
    m_loading = false;
}

void InspectionJobLink::writeSettings(const ItemData *item)
{
    if (!m_loading)
        m_job->setItemValue(item, settingsKey, m_book->settings(item).toText());
}

void InspectionJobLink::writeExclusions(const ItemData *item)
{
    if (m_loading)
        return;
    const QMap<int, QString> now = m_book->exclusions(item);
    const QMap<int, QString> before = m_written.value(item);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // A reading no longer excluded gets a null text, which load() takes as not excluded. From
        // {2, 5} to {5}, reading 2 is cleared.
        if (!now.contains(it.key()))
            m_job->setReadingValue(item, it.key(), excludedKey, QString());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A null QString equals an empty one, so comparing reasons alone would miss a new
        // exclusion without a reason; hence the contains() test. Such a reason is stored as empty
        // instead of null, or load() would drop the exclusion.
        if (before.value(it.key(), QString()) != it.value() || !before.contains(it.key()))
            m_job->setReadingValue(
                item, it.key(), excludedKey, it.value().isNull() ? QLatin1String("") : it.value());
    }
    if (now.isEmpty())
        m_written.remove(item);
    else
        m_written.insert(item, now);
}

void InspectionJobLink::writeReportDetails()
{
    if (!m_loading)
        m_job->setValue(detailsKey, m_book->reportDetails().toText());
}
