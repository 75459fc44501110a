#ifndef INSPECTIONSETTINGS_H
#define INSPECTIONSETTINGS_H

#include <QCoreApplication>
#include <QString>

// How an item is judged: the standard, its limits (micrometres, whatever the item shows) and
// the surface it covers. Judged values are readings less the roughness correction.
class InspectionSettings final
{
    Q_DECLARE_TR_FUNCTIONS(InspectionSettings)
public:
    enum Standard { None = 0, Limits = 1, Iso19840 = 2, SspcPa2 = 3, ImoPspc = 4 };

    Standard standard = None;
    // Nominal dry film thickness (ISO 19840, IMO PSPC).
    double nominalUm = 0.0;
    // 0: no minimum, no maximum.
    double minimumUm = 0.0;
    double maximumUm = 0.0;
    double areaM2 = 10.0;
    double roughnessUm = 0.0;
    int sspcLevel = 3;
    int readingsPerSpot = 3;
    int spotsPerArea = 5;
    // Histogram classes around the limits instead of the eight fixed ones.
    bool automaticClasses = false;

    bool isActive() const { return standard != None; }
    bool hasMaximum() const { return maximumUm > 0.0; }
    bool hasMinimum() const { return minimumUm > 0.0; }

    // The band an individual judged value must keep; false where readings are not restricted
    // one by one (SSPC-PA 2 judges spots and areas).
    bool readingBand(double *lowUm, double *highUm) const;
    // The SSPC-PA 2 band of a spot mean at the restriction level; high is 0 when open above.
    void spotBand(double *lowUm, double *highUm) const;
    // The limits drawn as lines, each with its label ("NDFT", "80 % NDFT", "Minimum",
    // "Maximum"), in micrometres of a raw reading (roughness correction added back).
    QList<QPair<QString, double>> limitLines() const;

    static QString standardName(Standard standard);
    static double micrometresPerMil() { return 25.4; }

    // A JSON object, for keeping in a job; what is missing or unreadable keeps its default.
    QString toText() const;
    static InspectionSettings fromText(const QString &text);

    bool operator==(const InspectionSettings &other) const;
    bool operator!=(const InspectionSettings &other) const { return !(*this == other); }
};

#endif // INSPECTIONSETTINGS_H
