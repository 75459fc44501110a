#ifndef REPORTDETAILS_H
#define REPORTDETAILS_H

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// Who measured what, with which gauge, for the report a client signs: one set per job.
class ReportDetails final
{
    Q_DECLARE_TR_FUNCTIONS(ReportDetails)
public:
    enum Field {
        Project,
        Structure,
        Layer,
        Operator,
        GaugeSerial,
        Probe,
        CalibrationDate,
        Certificate,
        Standard,
        Notes,
        FieldCount
    };

    QString value(Field field) const { return m_values.value(field); }
    void setValue(Field field, const QString &value);
    bool isEmpty() const;

    static QString label(Field field);
    // The fields that are filled in, as label and value, in the order of the fields.
    QList<QPair<QString, QString>> filled() const;

    // A JSON object by field key, for keeping in a job; unknown keys are ignored.
    QString toText() const;
    static ReportDetails fromText(const QString &text);

    bool operator==(const ReportDetails &other) const { return m_values == other.m_values; }

private:
    static QString key(Field field);

    QVector<QString> m_values = QVector<QString>(FieldCount);
};

#endif // REPORTDETAILS_H
