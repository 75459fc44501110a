#ifndef INSPECTIONEVALUATOR_H
#define INSPECTIONEVALUATOR_H

#include "inspection/inspectionreading.h"
#include "inspection/inspectionresult.h"
#include "inspection/inspectionsettings.h"
#include "inspection/inspectiontally.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// Judges an item's readings by its inspection settings. Works in micrometres; the texts it
// makes show the item's unit.
class InspectionEvaluator final
{
    Q_DECLARE_TR_FUNCTIONS(InspectionEvaluator)
public:
    InspectionEvaluator(const InspectionSettings &settings, bool micrometre);

    InspectionResult evaluate(const QVector<InspectionReading> &readings) const;
    // The same judgement of readings tallied as they came (see tally()).
    InspectionResult evaluate(const InspectionTally &tally) const;
    // An empty tally that keeps the counts this judgement asks for.
    InspectionTally tally() const;

    // The statistics as label and text, in the order they are shown.
    QList<QPair<QString, QString>> statisticsTexts(const InspectionStatistics &statistics) const;
    // One line naming the standard and its settings.
    QString settingsSummary() const;

    // "125.0 μm" or "4.92 mil".
    QString thickness(double um) const;
    QString unitText() const;
    // A value in the item's unit, without the unit.
    double inUnit(double um) const;

    // Minimum numbers of readings (ISO 19840, IMO PSPC, Limits) and of SSPC-PA 2 areas for a
    // surface area in square metres.
    static int requiredReadings(InspectionSettings::Standard standard, double areaM2);
    static int requiredAreas(double areaM2);

private:
    void judgeReadings(const InspectionTally &values, InspectionResult *result) const;
    void judgeSspc(const InspectionTally &values, InspectionResult *result) const;
    InspectionCriterion countCriterion(
        int have, int required, const QString &text, const QString &stillNeeded) const;
    InspectionCriterion lowerCriterion(const InspectionTally &values, const QString &text,
        double lowUm, bool sampleComplete) const;
    InspectionCriterion upperCriterion(
        const InspectionTally &values, double highUm, bool sampleComplete) const;
    // Every reading on its side of the limit: a reading below it (side -1, with the under-range
    // ones) or above it (side 1, with the over-range ones) fails the criterion.
    InspectionCriterion sideCriterion(const InspectionTally &values, const QString &text,
        double limitUm, int side, bool sampleComplete) const;
    QString area() const;
    QString number(double um) const;
    QString span(double lowUm, double highUm) const;

    InspectionSettings m_settings;
    bool m_micrometre;
};

#endif // INSPECTIONEVALUATOR_H
