#include "inspection/inspectionsettings.h"

#include <QList>
#include <QPair>

bool InspectionSettings::readingBand(double *lowUm, double *highUm) const
{
    *lowUm = 0.0;
    *highUm = hasMaximum() ? maximumUm : 0.0;
    switch (standard) {
    case Limits:
        *lowUm = minimumUm;
        return true;
    case Iso19840:
        *lowUm = nominalUm * 80.0 / 100.0;
        return true;
    case ImoPspc:
        *lowUm = nominalUm * 90.0 / 100.0;
        return true;
    case None:
    case SspcPa2:
        break;
    }
    *highUm = 0.0;
    return false;
}

void InspectionSettings::spotBand(double *lowUm, double *highUm) const
{
    const double max = hasMaximum() ? maximumUm : 0.0;
    switch (sspcLevel) {
    case 1:
        *lowUm = minimumUm;
        *highUm = max;
        break;
    case 2:
        *lowUm = minimumUm;
        *highUm = max * 120.0 / 100.0;
        break;
    case 4:
        *lowUm = minimumUm * 80.0 / 100.0;
        *highUm = max * 150.0 / 100.0;
        break;
    case 5:
        *lowUm = minimumUm * 80.0 / 100.0;
        *highUm = 0.0;
        break;
    default:
        *lowUm = minimumUm * 80.0 / 100.0;
        *highUm = max * 120.0 / 100.0;
        break;
    }
}

QList<QPair<QString, double>> InspectionSettings::limitLines() const
{
    QList<QPair<QString, double>> lines;
    const auto add = [&](const QString &label, double um) {
        if (um > 0.0)
            lines.append(qMakePair(label, um + roughnessUm));
    };
    switch (standard) {
    case Iso19840:
        add(tr("NDFT"), nominalUm);
        add(tr("80 % NDFT"), nominalUm * 80.0 / 100.0);
        break;
    case ImoPspc:
        add(tr("NDFT"), nominalUm);
        add(tr("90 % NDFT"), nominalUm * 90.0 / 100.0);
        break;
    case Limits:
    case SspcPa2:
        add(tr("Minimum"), minimumUm);
        break;
    case None:
        return lines;
    }
    add(tr("Maximum"), hasMaximum() ? maximumUm : 0.0);
    return lines;
}

QString InspectionSettings::standardName(Standard standard)
{
    switch (standard) {
    case Limits:
        return tr("Limits");
    case Iso19840:
        return tr("ISO 19840");
    case SspcPa2:
        return tr("SSPC-PA 2");
    case ImoPspc:
        return tr("IMO PSPC 90/10");
    case None:
        break;
    }
    return tr("None");
}

bool InspectionSettings::operator==(const InspectionSettings &other) const
{
    return standard == other.standard && nominalUm == other.nominalUm
        && minimumUm == other.minimumUm && maximumUm == other.maximumUm && areaM2 == other.areaM2
        && roughnessUm == other.roughnessUm && sspcLevel == other.sspcLevel
        && readingsPerSpot == other.readingsPerSpot && spotsPerArea == other.spotsPerArea
        && automaticClasses == other.automaticClasses;
}
