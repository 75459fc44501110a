/*
 * Sorts a unit text into micrometre, mil or unknown, and picks the number by which a reading is
 * judged, its over-range flag taking precedence over the stored values.
 */
#include "device/dmmdata.h"

#include <limits>

DmmData::DmmData(QObject *parent)
    : QObject(parent)
{ }

DmmData::~DmmData() = default;

Thickness::Unit Thickness::unitOf(const QString &text)
{
    // Trimming and lower-casing come first, so " MILS " matches as "mils".
    const QString unit = text.trimmed().toLower();
    // Lower-casing turns a capital mu into the Greek small letter; the micro sign stays itself.
    if (unit == QStringLiteral("\u03bcm") || unit == QStringLiteral("\u00b5m")
        || unit == QLatin1String("um"))
        return Unit::Micrometre;
    if (unit == QLatin1String("mil") || unit == QLatin1String("mils"))
        return Unit::Mil;
    return Unit::Unknown;
}

QString Thickness::micrometreText()
{
    return QStringLiteral("\u03bcm");
}

double Thickness::judgedValue(const DmmData &reading, bool micrometre)
{
    // Only the sign of the flag counts; at zero the stored value is used.
    if (reading.overRange() > 0)
        return std::numeric_limits<double>::infinity();
    if (reading.overRange() < 0)
        return -std::numeric_limits<double>::infinity();
    return micrometre ? reading.valueUm() : reading.valueMil();
}
