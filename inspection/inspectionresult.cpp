/*
 * Puts a finished judgement into words. It judges nothing itself, so the verdict, the criteria and
 * stillNeeded must be filled in before summary is called.
 */
#include "inspection/inspectionresult.h"

QString InspectionResult::verdictName(InspectionCriterion::Verdict verdict)
{
    switch (verdict) {
    case InspectionCriterion::Pass:
        return tr("Pass");
    case InspectionCriterion::Fail:
        return tr("Fail");
    case InspectionCriterion::Incomplete:
        break;
    }
    return tr("Incomplete");
}

QString InspectionResult::summary() const
{
    switch (verdict) {
    case InspectionCriterion::Fail: {
        int failed = 0;
        // The failures are counted afresh from the criteria, so the number always fits the list.
        for (const InspectionCriterion &c : criteria)
            failed += c.verdict == InspectionCriterion::Fail ? 1 : 0;
        return failed == 1 ? tr("Fail: 1 of %1 criteria not met").arg(criteria.size())
                           : tr("Fail: %1 of %2 criteria not met").arg(failed).arg(criteria.size());
    }
    case InspectionCriterion::Incomplete:
        // Without a text of what is missing the bare word stands, with no colon left hanging.
        return stillNeeded.isEmpty() ? verdictName(verdict) : tr("Incomplete: %1").arg(stillNeeded);
    case InspectionCriterion::Pass:
        break;
    }
    return verdictName(verdict);
}
