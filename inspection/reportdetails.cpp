/*
 * Holds the report's identity fields as texts indexed by the Field enum and turns them into
 * printable lines, or into a compact JSON text and back. The loops run over the enum's numbers, so
 * enum, labels and JSON keys have to stay in step.
 */
#include "inspection/reportdetails.h"

#include <QJsonDocument>
#include <QJsonObject>

void ReportDetails::setValue(Field field, const QString &value)
{
    // FieldCount is the end marker and no field; it and numbers outside the range are dropped
    // without a word.
    if (field >= 0 && field < FieldCount)
        m_values[field] = value;
}

bool ReportDetails::isEmpty() const
{
    for (const QString &v : m_values) {
        // Blanks alone do not count as filled in, here and in filled().
        if (!v.trimmed().isEmpty())
            return false;
    }
    return true;
}

QString ReportDetails::label(Field field)
{
    switch (field) {
    case Project:
        return tr("Project");
    case Structure:
        return tr("Structure / area");
    case Layer:
        return tr("Coating layer");
    case Operator:
        return tr("Operator");
    case GaugeSerial:
        return tr("Gauge serial number");
    case Probe:
        return tr("Probe");
    case CalibrationDate:
        return tr("Calibration date");
    case Certificate:
        return tr("Calibration certificate");
    case Standard:
        return tr("Standard and edition");
    case Notes:
        return tr("Notes");
    case FieldCount:
        break;
    }
    return QString();
}

QList<QPair<QString, QString>> ReportDetails::filled() const
{
    QList<QPair<QString, QString>> lines;
    for (int f = 0; f < FieldCount; ++f) {
        if (!m_values.at(f).trimmed().isEmpty())
            lines.append({label(Field(f)), m_values.at(f)});
    }
    return lines;
}

QString ReportDetails::key(Field field)
{
    // One key per field in the order of the enum: a field added in the middle needs its key at the
    // same place, or texts already stored would load into the wrong fields.
    static const char *const keys[FieldCount] = {"project", "structure", "layer", "operator",
        "gaugeSerial", "probe", "calibrationDate", "certificate", "standard", "notes"};
    return QString::fromLatin1(keys[field]);
}

QString ReportDetails::toText() const
{
    QJsonObject object;
    for (int f = 0; f < FieldCount; ++f) {
        if (!m_values.at(f).isEmpty())
            object.insert(key(Field(f)), m_values.at(f));
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ReportDetails ReportDetails::fromText(const QString &text)
{
    ReportDetails details;
    // Text that is not a JSON object gives an empty object, and a missing or non-string value an
    // empty string, so such input loads as blank fields instead of failing.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (int f = 0; f < FieldCount; ++f)
        details.m_values[f] = object.value(key(Field(f))).toString();
    return details;
}
