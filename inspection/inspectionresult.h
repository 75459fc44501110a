#ifndef INSPECTIONRESULT_H
#define INSPECTIONRESULT_H

#include "inspection/inspectioncriterion.h"
#include "inspection/inspectionstatistics.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// What an item's inspection comes to: its statistics, one line per criterion and the overall
// verdict with what is still to be measured.
class InspectionResult final
{
    Q_DECLARE_TR_FUNCTIONS(InspectionResult)
public:
    InspectionStatistics statistics;
    QList<InspectionCriterion> criteria;
    // Fail when any criterion fails, else Incomplete when any is, else Pass.
    InspectionCriterion::Verdict verdict = InspectionCriterion::Incomplete;
    // "12 more readings", "1 more spot in area 3, then 2 more areas"; empty when complete.
    QString stillNeeded;

    // "Pass", "Fail" or "Incomplete".
    static QString verdictName(InspectionCriterion::Verdict verdict);
    // The verdict in words: "Pass", "Fail: 2 of 4 criteria not met",
    // "Incomplete: 12 more readings".
    QString summary() const;
};

#endif // INSPECTIONRESULT_H
