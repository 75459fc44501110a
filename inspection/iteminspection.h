#ifndef ITEMINSPECTION_H
#define ITEMINSPECTION_H

#include "inspection/inspectionevaluator.h"
#include "inspection/inspectionpage.h"
#include "items/readingmarks.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVector>

class DmmData;
class FrameThrottle;
class InspectionBook;
class ItemData;

// The inspection of the active item: its readings as the inspection sees them, judged anew as
// readings arrive (only the new ones are read from the item) and whenever its settings or
// exclusions change. Marks the reading table's rows. A judgement walks the item's values for
// the standard deviation, so it is made when asked for, and readings arriving faster than the
// screen refreshes announce a change at most once per frame.
class ItemInspection final : public QObject, public ReadingMarks
{
    Q_OBJECT
public:
    explicit ItemInspection(InspectionBook *book, QObject *parent = nullptr, int frameMs = 25);

    void setItem(ItemData *item);
    ItemData *item() const { return m_item; }
    // Takes in what the item gained or lost since the last look.
    void sync();

    InspectionBook *book() const { return m_book; }
    const InspectionSettings &settings() const { return m_settings; }
    const InspectionResult &result() const;
    const QMap<int, QString> &exclusions() const { return m_exclusions; }
    InspectionEvaluator evaluator() const;
    // The inspection page of the item's report.
    InspectionPage reportPage() const;
    // The rows the inspection adds to a workbook's summary sheet after a blank one: the
    // settings, a row per criterion (verdict, criterion, figure, limit, note) and the overall
    // verdict; none without an inspection.
    QList<QVariantList> summaryRows() const;

    QString exclusionReason(int row) const override;
    bool isOutsideLimits(int row) const override;

signals:
    // The result changed (a reading, the settings, the exclusions or the item); for readings at
    // most once per frame.
    void changed();
    // Exclusions or settings changed: the marks of every row may differ.
    void marksChanged();

private:
    void reload();
    void append(const DmmData *reading, int row);
    bool isMicrometre() const;

    InspectionBook *m_book;
    QPointer<ItemData> m_item;
    QVector<InspectionReading> m_readings;
    InspectionTally m_tally;
    InspectionSettings m_settings;
    QMap<int, QString> m_exclusions;
    mutable InspectionResult m_result;
    mutable bool m_stale = false;
    bool m_micrometre = true;
    FrameThrottle *m_announcing;
};

#endif // ITEMINSPECTION_H
