#ifndef INSPECTIONBOOK_H
#define INSPECTIONBOOK_H

#include "inspection/inspectionsettings.h"
#include "inspection/reportdetails.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

class ItemData;

// The inspection data of a tree of items: each item's settings and excluded readings (by their
// index in the item, with the reason) and the report details of the job. Kept in memory; the
// texts are what a job stores.
class InspectionBook final : public QObject
{
    Q_OBJECT
public:
    explicit InspectionBook(QObject *parent = nullptr);

    InspectionSettings settings(const ItemData *item) const;
    void setSettings(const ItemData *item, const InspectionSettings &settings);

    QMap<int, QString> exclusions(const ItemData *item) const;
    bool isExcluded(const ItemData *item, int reading) const;
    void exclude(const ItemData *item, int reading, const QString &reason);
    void exclude(const ItemData *item, const QList<int> &readings, const QString &reason);
    void include(const ItemData *item, int reading);
    // Readings from `first` on are gone (their item was emptied or shortened).
    void dropExclusionsFrom(const ItemData *item, int first);

    ReportDetails reportDetails() const { return m_details; }
    void setReportDetails(const ReportDetails &details);

    // Forgets everything (another job took the tree).
    void clear();

    static QString exclusionsToText(const QMap<int, QString> &exclusions);
    static QMap<int, QString> exclusionsFromText(const QString &text);

signals:
    void settingsChanged(const ItemData *item);
    void exclusionsChanged(const ItemData *item);
    void reportDetailsChanged();

private:
    struct Entry
    {
        InspectionSettings settings;
        QMap<int, QString> exclusions;
    };

    Entry &entry(const ItemData *item);

    QHash<const ItemData *, Entry> m_entries;
    ReportDetails m_details;
};

#endif // INSPECTIONBOOK_H
