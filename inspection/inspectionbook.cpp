/*
 * Stores settings and exclusions in a hash keyed by item pointer, and announces changes by signal
 * once they are stored. Queries never create an entry: an item without one reads as default
 * settings and no exclusions. Setters go through entry(), which creates it on first use and ties
 * it to the item's life. Exclusions can also be turned into JSON text and back.
 */
#include "inspection/inspectionbook.h"

#include "items/itemdata.h"

#include <QJsonDocument>
#include <QJsonObject>

InspectionBook::InspectionBook(QObject *parent)
    : QObject(parent)
{ }

// Needs a non-null item, which the callers check first. The reference points into the hash, so use
// it before anything else is inserted or removed. In the destroyed handler the pointer serves only
// as a key.
InspectionBook::Entry &InspectionBook::entry(const ItemData *item)
{
    auto it = m_entries.find(item);
    if (it == m_entries.end()) {
        it = m_entries.insert(item, Entry());
        // A deleted item takes its inspection with it.
        connect(item, &QObject::destroyed, this, [this, item]() { m_entries.remove(item); });
    }
    return *it;
}

InspectionSettings InspectionBook::settings(const ItemData *item) const
{
    return m_entries.value(item).settings;
}

void InspectionBook::setSettings(const ItemData *item, const InspectionSettings &settings)
{
    // Default settings for an item without an entry compare equal here, so none is created.
    if (!item || m_entries.value(item).settings == settings)
        return;
    entry(item).settings = settings;
    emit settingsChanged(item);
}

QMap<int, QString> InspectionBook::exclusions(const ItemData *item) const
{
    return m_entries.value(item).exclusions;
}

bool InspectionBook::isExcluded(const ItemData *item, int reading) const
{
    const auto it = m_entries.constFind(item);
    return it != m_entries.constEnd() && it->exclusions.contains(reading);
}

void InspectionBook::exclude(const ItemData *item, int reading, const QString &reason)
{
    if (!item || reading < 0)
        return;
    entry(item).exclusions.insert(reading, reason);
    emit exclusionsChanged(item);
}

void InspectionBook::exclude(
    const ItemData *item, const QList<int> &readings, const QString &reason)
{
    if (!item || readings.isEmpty())
        return;
    Entry &e = entry(item);
    // Negative indexes are skipped, a repeated one takes the new reason, and one signal covers the
    // whole list.
    for (int reading : readings) {
        if (reading >= 0)
            e.exclusions.insert(reading, reason);
    }
    emit exclusionsChanged(item);
}

void InspectionBook::include(const ItemData *item, int reading)
{
    auto it = m_entries.find(item);
    if (it == m_entries.end() || it->exclusions.remove(reading) == 0)
        return;
    emit exclusionsChanged(item);
}

void InspectionBook::dropExclusionsFrom(const ItemData *item, int first)
{
    auto it = m_entries.find(item);
    if (it == m_entries.end())
        return;
    // The map is sorted by index: with 3, 7 and 9 excluded and `first` 5, this finds 7, and the
    // loop erases 7 and 9.
    auto from = it->exclusions.lowerBound(first);
    if (from == it->exclusions.end())
        return;
    while (from != it->exclusions.end())
        from = it->exclusions.erase(from);
    emit exclusionsChanged(item);
}

void InspectionBook::setReportDetails(const ReportDetails &details)
{
    if (details == m_details)
        return;
    m_details = details;
    emit reportDetailsChanged();
}

void InspectionBook::clear()
{
    m_entries.clear();
    m_details = ReportDetails();
    emit reportDetailsChanged();
}

// Indexes become the keys of one JSON object, as in {"3":"edge"}.
QString InspectionBook::exclusionsToText(const QMap<int, QString> &exclusions)
{
    QJsonObject object;
    for (auto it = exclusions.cbegin(); it != exclusions.cend(); ++it)
        object.insert(QString::number(it.key()), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QMap<int, QString> InspectionBook::exclusionsFromText(const QString &text)
{
    QMap<int, QString> exclusions;
    // Text that is not a JSON object yields an empty object, hence no exclusions.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const int reading = it.key().toInt(&ok);
        // Keys that are not whole numbers, or are negative, are dropped; a value that is not a
        // string becomes an empty reason.
        if (ok && reading >= 0)
            exclusions.insert(reading, it.value().toString());
    }
    return exclusions;
}
