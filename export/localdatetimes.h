#ifndef LOCALDATETIMES_H
#define LOCALDATETIMES_H

#include "export/exceldate.h"

#include <QDateTime>
#include <QHash>

// Serial numbers as local date-times, equal to ExcelDate::dateTime() for every serial but
// without asking the C library for the time zone each time: Qt calls tzset() on every local
// conversion, and glibc then checks the zone file anew unless TZ is set, which took most of the
// time of reading a sheet of dates. The zone's offset from UTC is looked up once per distinct
// local hour; an hour in which the offset changes (a daylight-saving change, a zone's change of
// its standard time) is converted by Qt cell by cell, gaps and repeated hours as Qt has them.
//
// The date-times carry their offset from UTC (Qt::OffsetFromUTC, or Qt::UTC for none) rather
// than Qt::LocalTime: they equal Qt's local date-times, show the same date and time and stand
// for the same moment.
class LocalDateTimes final
{
public:
    QDateTime dateTime(double serial, ExcelDate::DateSystem system);

private:
    // The offset of an hour in seconds, or this when it changes within the hour.
    static constexpr int Changing = -1'000'000;

    int offsetOfHour(const QDate &date, int hour);

    QHash<qint64, int> m_offsets; // by local hour: Julian day × 24 + hour
    qint64 m_lastHour = -1;
    int m_lastOffset = Changing;
};

#endif // LOCALDATETIMES_H
