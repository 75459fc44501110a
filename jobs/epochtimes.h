#ifndef EPOCHTIMES_H
#define EPOCHTIMES_H

#include <QDateTime>
#include <QtGlobal>
#include <limits>

// Milliseconds since the epoch of date-times, equal to QDateTime::toMSecsSinceEpoch() for every
// one, without asking the C library for the time zone each time: Qt calls mktime() for every
// local date-time, and glibc then checks the zone file anew unless TZ is set, once per reading
// the job writes. The zone's offset from UTC is looked up once per local hour and used where it
// holds a day before and after the hour, so that no time of the hour is skipped or repeated by
// the zone (not even by a change of a whole day); near a change Qt converts each date-time.
class EpochTimes final
{
public:
    qint64 msecs(const QDateTime &time);

private:
    // The offset of an hour in seconds, or this when the hour is near a change.
    static constexpr int Changing = std::numeric_limits<int>::min();

    static int steadyOffset(qint64 localHour);

    qint64 m_hour = std::numeric_limits<qint64>::min();
    int m_offset = Changing;
};

#endif // EPOCHTIMES_H
