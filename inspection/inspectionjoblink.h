#ifndef INSPECTIONJOBLINK_H
#define INSPECTIONJOBLINK_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class InspectionBook;
class ItemData;
class Job;

// Keeps the inspection data in the job: an item's settings as an item value, each excluded
// reading's reason as a value of that reading, the report details as a job value. Reads them
// back into the book for the items of a job just opened.
class InspectionJobLink final : public QObject
{
    Q_OBJECT
public:
    InspectionJobLink(InspectionBook *book, Job *job, QObject *parent = nullptr);

    // The book forgets what it held and takes what the job keeps for these items.
    void load(const QList<ItemData *> &items);

private:
    void writeSettings(const ItemData *item);
    void writeExclusions(const ItemData *item);
    void writeReportDetails();

    InspectionBook *m_book;
    Job *m_job;
    // What the job was last given, so that an included reading loses its value.
    QHash<const ItemData *, QMap<int, QString>> m_written;
    bool m_loading = false;
};

#endif // INSPECTIONJOBLINK_H
