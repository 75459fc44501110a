/*
 * Derives from the settings the bands and lines their standard asks for, and turns settings into
 * text and back. readingBand and spotBand give limits for judged values, while limitLines gives
 * them for raw readings, with the roughness added back. In the bands an upper end of 0 means open
 * above.
 */
#include "inspection/inspectionsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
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
        // A nominal thickness of 125 µm gives a lower end of 100 µm.
        return true;
    case ImoPspc:
        *lowUm = nominalUm * 90.0 / 100.0;
        // A nominal thickness of 200 µm gives a lower end of 180 µm.
        return true;
    case None:
    case SspcPa2:
        break;
    }
    *highUm = 0.0;
    // Both ends are 0 by now, the maximum set at the top having been taken back, so a caller that
    // ignores the result finds no limit.
    return false;
}

// With a minimum of 100 µm and a maximum of 200 µm, level 1 gives 100 to 200, level 2 gives 100 to
// 240, level 3 gives 80 to 240, level 4 gives 80 to 300, and level 5 gives 80 and open above.
void InspectionSettings::spotBand(double *lowUm, double *highUm) const
{
    // Without a maximum this is 0 and stays 0 under any factor, so the band remains open above.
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
    // Level 3, and any number without a case of its own.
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
        // Tested before the roughness is added: with a roughness of 25 µm an unset limit would
        // otherwise be drawn at 25. A limit of 100 µm is drawn at 125.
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
        // Returns before the maximum is added, so no line is drawn without a standard even if a
        // maximum is still set.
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

// Compares every stored field, the doubles exactly. A new field has to be added here and in toText
// and fromText.
bool InspectionSettings::operator==(const InspectionSettings &other) const
{
    return standard == other.standard && nominalUm == other.nominalUm
        && minimumUm == other.minimumUm && maximumUm == other.maximumUm && areaM2 == other.areaM2
        && roughnessUm == other.roughnessUm && sspcLevel == other.sspcLevel
        && readingsPerSpot == other.readingsPerSpot && spotsPerArea == other.spotsPerArea
        && automaticClasses == other.automaticClasses;
}

QString InspectionSettings::toText() const
{
    QJsonObject o;
    // Stored as its number, so the values of the enum must stay as they are for kept texts to
    // remain readable.
    o.insert(QStringLiteral("standard"), int(standard));
    o.insert(QStringLiteral("nominalUm"), nominalUm);
    o.insert(QStringLiteral("minimumUm"), minimumUm);
    o.insert(QStringLiteral("maximumUm"), maximumUm);
    o.insert(QStringLiteral("areaM2"), areaM2);
    o.insert(QStringLiteral("roughnessUm"), roughnessUm);
    o.insert(QStringLiteral("sspcLevel"), sspcLevel);
    o.insert(QStringLiteral("readingsPerSpot"), readingsPerSpot);
    o.insert(QStringLiteral("spotsPerArea"), spotsPerArea);
    o.insert(QStringLiteral("automaticClasses"), automaticClasses);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

InspectionSettings InspectionSettings::fromText(const QString &text)
{
    InspectionSettings s;
    // Text that is not a JSON object gives an empty one, and every value below then falls back to
    // its default.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const int standard = o.value(QStringLiteral("standard")).toInt(None);
    // Checked before the cast: a stored 9 becomes None.
    s.standard = standard >= None && standard <= ImoPspc ? Standard(standard) : None;
    const auto number = [&o](const char *key, double fallback) {
        const double v = o.value(QLatin1String(key)).toDouble(fallback);
        // A negative number counts as unreadable: an area of -5 gives the default of 10.
        return v >= 0.0 ? v : fallback;
    };
    s.nominalUm = number("nominalUm", s.nominalUm);
    s.minimumUm = number("minimumUm", s.minimumUm);
    s.maximumUm = number("maximumUm", s.maximumUm);
    s.areaM2 = number("areaM2", s.areaM2);
    s.roughnessUm = number("roughnessUm", s.roughnessUm);
    // A stored 0 becomes 1 and a 9 becomes 5, while a missing level stays at 3.
    s.sspcLevel = qBound(1, o.value(QStringLiteral("sspcLevel")).toInt(s.sspcLevel), 5);
    s.readingsPerSpot
        = qBound(1, o.value(QStringLiteral("readingsPerSpot")).toInt(s.readingsPerSpot), 100);
    s.spotsPerArea = qBound(1, o.value(QStringLiteral("spotsPerArea")).toInt(s.spotsPerArea), 100);
    s.automaticClasses = o.value(QStringLiteral("automaticClasses")).toBool();
    return s;
}
