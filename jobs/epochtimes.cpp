#include "jobs/epochtimes.h"

namespace {
constexpr qint64 HourMs = 3600 * 1000;
constexpr qint64 DayMs = 24 * HourMs;
// The Julian day of 1970-01-01.
constexpr qint64 EpochDay = 2440588;
// How far from the hour the offset must hold: a zone's largest change of its offset, a day.
constexpr qint64 MarginMs = DayMs + HourMs;

qint64 floorDivide(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}
} // namespace

qint64 EpochTimes::msecs(const QDateTime &time)
{
    if (time.timeSpec() != Qt::LocalTime || !time.isValid())
        return time.toMSecsSinceEpoch();
    // The local date and time as milliseconds, as if the zone were UTC.
    const qint64 local
        = (time.date().toJulianDay() - EpochDay) * DayMs + time.time().msecsSinceStartOfDay();
    const qint64 hour = floorDivide(local, HourMs);
    if (hour != m_hour) {
        m_hour = hour;
        m_offset = steadyOffset(hour);
    }
    if (m_offset == Changing)
        return time.toMSecsSinceEpoch();
    return local - qint64(m_offset) * 1000;
}

int EpochTimes::steadyOffset(qint64 localHour)
{
    const QDateTime fields = QDateTime::fromMSecsSinceEpoch(localHour * HourMs, Qt::UTC);
    const QDateTime start(fields.date(), fields.time(), Qt::LocalTime);
    if (!start.isValid())
        return Changing;
    const int offset = start.offsetFromUtc();
    const qint64 utc = localHour * HourMs - qint64(offset) * 1000;
    // A zone changes its offset at most once an hour: a look each hour finds every change.
    for (qint64 at = utc - MarginMs; at <= utc + HourMs + MarginMs; at += HourMs) {
        if (QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc() != offset)
            return Changing;
    }
    return offset;
}
