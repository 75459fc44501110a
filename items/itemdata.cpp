#include "items/itemdata.h"

#include "device/dmmdata.h"

namespace {
// Known by its name "ItemData*" from start-up on, not only after its first use in a variant.
const int itemDataPointerType = qRegisterMetaType<ItemData *>("ItemData*");
} // namespace

ItemData::ItemData(const QString &name, DataType type, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_statistics(new ItemStatistics)
    , m_type(type)
{
    Q_UNUSED(itemDataPointerType)
}

ItemData::~ItemData()
{
    qDeleteAll(m_readings);
    m_readings.clear();
    delete m_statistics;
}

QString ItemData::micrometre()
{
    return QStringLiteral("\u03bcm");
}

void ItemData::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void ItemData::setUnit(const QString &unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    emit unitChanged();
}

void ItemData::appendReading(DmmData *reading, bool update)
{
    m_readings.append(reading);
    if (update)
        updateStatistics();
    emit readingAppended();
}

void ItemData::clearReadings()
{
    qDeleteAll(m_readings);
    m_readings.clear();
    *m_statistics = ItemStatistics();
    emit readingsCleared();
}

void ItemData::updateStatistics()
{
    const bool um = isMicrometre();
    const auto valueOf = [um](const DmmData *d) { return um ? d->valueUm() : d->valueMil(); };

    double sum = 0.0;
    double average = 0.0;
    int count = 0;
    double minimum = m_readings.isEmpty() ? 0.0 : valueOf(m_readings.first());
    double maximum = minimum;
    for (const DmmData *reading : qAsConst(m_readings)) {
        const double x = valueOf(reading);
        ++count;
        sum += x;
        if (x <= minimum)
            minimum = x;
        if (x > maximum)
            maximum = x;
        average = sum / count;
    }
    m_statistics->num = count;
    m_statistics->avg = formatValue(average);
    m_statistics->min = formatValue(minimum);
    m_statistics->max = formatValue(maximum);
}

QString ItemData::formatValue(double x) const
{
    if (x < 0)
        return QStringLiteral("-OL");
    if (x > 1250)
        return QStringLiteral(" OL");
    return QString::number(x, 'f', isMicrometre() ? 1 : 2);
}
