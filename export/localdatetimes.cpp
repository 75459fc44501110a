#include "export/localdatetimes.h"

QDateTime LocalDateTimes::dateTime(double serial, ExcelDate::DateSystem system)
{
    QDate date;
    QTime time;
    if (!ExcelDate::dateAndTime(serial, system, &date, &time))
        return QDateTime();
    const int offset = offsetOfHour(date, time.hour());
    if (offset == Changing)
        return QDateTime(date, time);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

int LocalDateTimes::offsetOfHour(const QDate &date, int hour)
{
    const qint64 key = date.toJulianDay() * 24 + hour;
    if (key == m_lastHour)
        return m_lastOffset;
    auto known = m_offsets.constFind(key);
    if (known == m_offsets.cend()) {
        // The offset holds for the whole hour when its first and its last millisecond have it:
        // a zone changes its offset at most once an hour.
        const QDateTime first(date, QTime(hour, 0));
        const QDateTime last(date, QTime(hour, 59, 59, 999));
        const bool steady
            = first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc();
        known = m_offsets.insert(key, steady ? first.offsetFromUtc() : Changing);
    }
    m_lastHour = key;
    m_lastOffset = known.value();
    return m_lastOffset;
}
