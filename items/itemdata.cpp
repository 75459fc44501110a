/*
 * Owns an item's readings and keeps figures over them. updateStatistics() passes the readings not
 * yet counted through count() into the running figures, and publish() turns these into the texts
 * of the record. Readings appended without an update are caught up by the next one. Signals go out
 * after the change is made, so a receiver finds the new state.
 */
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
    // The record is a plain struct without a parent object, so it has to be deleted here.
    delete m_statistics;
}

QString ItemData::micrometre()
{
    return Thickness::micrometreText();
}

bool ItemData::isMicrometre() const
{
    return Thickness::isMicrometre(m_unit);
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
    // Asked before m_unit is replaced, since isMicrometre() reads it. The kind of unit is
    // compared, not the text, so another spelling of the same unit costs no recount.
    const bool changed = Thickness::isMicrometre(unit) != isMicrometre();
    m_unit = unit;
    if (changed && m_computed)
        updateStatistics();
    emit unitChanged();
}

void ItemData::appendReading(DmmData *reading, bool update)
{
    m_readings.append(reading);
    if (update)
        updateStatistics();
    emit readingAppended();
}

void ItemData::appendReadings(const QList<DmmData *> &readings)
{
    if (readings.isEmpty())
        return;
    m_readings.append(readings);
    emit readingAppended();
}

void ItemData::clearReadings()
{
    qDeleteAll(m_readings);
    m_readings.clear();
    *m_statistics = ItemStatistics();
    // Reset together with the list: with 5 readings still counted, the next 8 appended would be
    // counted from the sixth on.
    m_running = Running();
    m_computed = false;
    emit readingsCleared();
}

// Counts only the readings the running figures have not seen yet; a change of unit starts over.
void ItemData::updateStatistics()
{
    const bool um = isMicrometre();
    // A sum made in one unit cannot take values in another, and figures covering more readings
    // than the list holds no longer describe it; both cases count from the first reading again.
    if (m_running.micrometre != um || m_running.counted > m_readings.size()) {
        m_running = Running();
        m_running.micrometre = um;
    }
    // With 1000 readings counted and 1003 in the list, only three are walked.
    for (int i = m_running.counted; i < m_readings.size(); ++i)
        count(m_readings.at(i));
    publish();
}

void ItemData::count(const DmmData *reading)
{
    // Raised for over-range readings too, because it is also the index of the next reading to
    // count.
    ++m_running.counted;
    if (reading->overRange() > 0) {
        ++m_running.over;
    } else if (reading->overRange() < 0) {
        ++m_running.under;
    } else {
        // Minimum, maximum and sum are all taken from the judged value in the unit of the running
        // figures.
        const double x = Thickness::judgedValue(*reading, m_running.micrometre);
        // The first value in range starts both the minimum and the maximum.
        if (m_running.numbers == 0) {
            m_running.minimum = x;
            m_running.maximum = x;
        }
        ++m_running.numbers;
        m_running.sum += x;
        if (x <= m_running.minimum)
            m_running.minimum = x;
        if (x > m_running.maximum)
            m_running.maximum = x;
    }
}

void ItemData::publish()
{
    const Running &r = m_running;
    const QString over = QStringLiteral(" OL");
    const QString under = QStringLiteral("-OL");
    // Readings of 100 and 102 micrometres and one over range give a count of 3, an average of
    // 101.0, a minimum of 100.0 and a maximum of " OL".
    m_statistics->num = r.counted;
    // Without a number in range the more frequent side names the average, and a tie goes to " OL".
    // With no readings at all it is a formatted zero.
    if (r.numbers > 0)
        m_statistics->avg = formatValue(r.sum / r.numbers);
    else if (r.over + r.under > 0)
        m_statistics->avg = r.over >= r.under ? over : under;
    else
        m_statistics->avg = formatValue(0.0);
    // Over-range readings stand above every number, under-range ones below.
    if (r.under > 0)
        m_statistics->min = under;
    else if (r.numbers > 0)
        m_statistics->min = formatValue(r.minimum);
    else
        m_statistics->min = r.over > 0 ? over : formatValue(0.0);
    if (r.over > 0)
        m_statistics->max = over;
    else if (r.numbers > 0)
        m_statistics->max = formatValue(r.maximum);
    else
        m_statistics->max = r.under > 0 ? under : formatValue(0.0);
    m_computed = true;
}

// The value has to be in the item's unit already, as only the decimals follow the unit. Both ends
// still show as numbers: 0 gives "0.0" and 1250 gives "1250.0" in micrometres.
QString ItemData::formatValue(double x) const
{
    if (x < 0)
        return QStringLiteral("-OL");
    if (x > 1250)
        return QStringLiteral(" OL");
    return QString::number(x, 'f', isMicrometre() ? 1 : 2);
}
