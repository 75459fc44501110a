#ifndef INSPECTIONCRITERION_H
#define INSPECTIONCRITERION_H

#include <QString>

// One rule of a standard applied to an item, ready to show: what is checked, the figure found,
// the limit it is held to, a note (counts, which spot or area) and the verdict.
struct InspectionCriterion
{
    enum Verdict { Pass, Fail, Incomplete };

    QString text;
    QString figure;
    QString limit;
    QString note;
    Verdict verdict = Incomplete;
};

#endif // INSPECTIONCRITERION_H
