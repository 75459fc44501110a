#ifndef DMMDATA_H
#define DMMDATA_H

#include <QDateTime>
#include <QObject>
#include <QString>

// One thickness reading. Shared with the gauge plugins, which build readings from this
// declaration: keep the field order and keep it free of new virtual functions.
class DmmData : public QObject
{
    Q_OBJECT
public:
    explicit DmmData(QObject *parent = nullptr);
    ~DmmData() override;

    void setTime(const QDateTime &time) { m_time = time; }
    void setValueUm(double value) { m_valueUm = value; }
    void setValueMil(double value) { m_valueMil = value; }
    void setTextUm(const QString &text) { m_textUm = text; }
    void setTextMil(const QString &text) { m_textMil = text; }
    void setOverRange(int overRange) { m_overRange = overRange; }
    void setUnit(const QString &unit) { m_unit = unit; }
    void setBasis(const QString &basis) { m_basis = basis; }

    QDateTime time() const { return m_time; }
    double valueUm() const { return m_valueUm; }
    double valueMil() const { return m_valueMil; }
    QString textUm() const { return m_textUm; }
    QString textMil() const { return m_textMil; }
    int overRange() const { return m_overRange; }
    QString unit() const { return m_unit; }
    QString basis() const { return m_basis; }

private:
    QDateTime m_time;
    double m_valueUm = 0.0;
    double m_valueMil = 0.0;
    QString m_textUm;
    QString m_textMil;
    int m_overRange = 0;
    QString m_unit;
    QString m_basis;
};

// How the program reads a unit text and judges a reading's value, the same on every road a
// reading takes: live, download and import.
namespace Thickness {

enum class Unit { Micrometre, Mil, Unknown };

// "μm" (Greek mu), "µm" (micro sign) and "um" in any case are micrometres, "mil" and "mils" in
// any case mil; blanks around the text do not count. Anything else is unknown.
Unit unitOf(const QString &text);

// The views show micrometres for a micrometre text and mil for every other one.
inline bool isMicrometre(const QString &unit)
{
    return unitOf(unit) == Unit::Micrometre;
}

// "μm", the unit text the program writes itself.
QString micrometreText();

// The reading's value in micrometres or mil as statistics, histogram and chart judge it: over the
// range it is +infinity and under it -infinity, above and below every number, never 0.
double judgedValue(const DmmData &reading, bool micrometre);

// The reading's display text in micrometres or mil.
inline QString valueText(const DmmData &reading, bool micrometre)
{
    return micrometre ? reading.textUm() : reading.textMil();
}

} // namespace Thickness

#endif // DMMDATA_H
