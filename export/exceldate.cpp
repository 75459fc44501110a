/*
 * Converts between calendar dates and spreadsheet serial numbers, and tells from a number format
 * whether a number is shown as a date. parse() gives the date and seconds that serial() takes;
 * dateAndTime() goes the other way, once formatKind() or builtInFormatKind() has told a date from
 * a plain number. Failure is a false, a -1 or an invalid date-time, with the outputs left
 * untouched.
 */
#include "export/exceldate.h"

#include <algorithm>

namespace {
// The number made of `count` decimal digits at `from`, or -1 when one of them is no digit.
int digits(QStringView text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
} // namespace

// The length is checked first, so that digits() can read its fixed positions without leaving the
// text. "2024-01-31 24:00:00" gives 31 January and 86400 seconds, a whole day, which serial()
// turns into the start of 1 February.
bool ExcelDate::parse(QStringView text, QDate *date, int *seconds)
{
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' '
        || text.at(13) != u':' || text.at(16) != u':')
        return false;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const QDate parsed(year, month, day);
    if (!parsed.isValid() || hour < 0 || hour > 24 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return false;
    *date = parsed;
    *seconds = (hour * 60 + minute) * 60 + second;
    return true;
}

double ExcelDate::serial(const QDate &date, int seconds)
{
    // Compared as Julian days: a QDate works out its year from the day number every time.
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    static const qint64 firstJanuary1900 = QDate(1900, 1, 1).toJulianDay();
    static const qint64 firstMarch1900 = QDate(1900, 3, 1).toJulianDay();
    static const qint64 lastDay = QDate(9999, 12, 31).toJulianDay();
    const qint64 day = date.toJulianDay();
    if (!date.isValid() || day > lastDay || (day < firstJanuary1900 && day != epoch))
        return -1;
    // 1900-01-01 lies 2 days after the epoch and 1900-02-28 lies 60; one less gives Excel's 1 and
    // 59. 1900-03-01 keeps its 61, which leaves 60 to the phantom day.
    qint64 days = day - epoch;
    if (day != epoch && day < firstMarch1900)
        --days;
    return double(days) + seconds / 86400.0;
}

double ExcelDate::serial(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return -1;
    // The whole-number division drops the milliseconds: 12:00:00.999 counts as 43200 seconds, half
    // a day.
    return serial(dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 1000);
}

bool ExcelDate::dateAndTime(double serial, DateSystem system, QDate *date, QTime *time)
{
    static const QDate epoch1900(1899, 12, 30);
    static const QDate epoch1904(1904, 1, 1);
    const qint64 msPerDay = 86400000;
    // The end of 9999-12-31 in either system; NaN fails the test as well.
    const double end = system == DateSystem::From1900 ? 2958466.0 : 2957004.0;
    if (!(serial >= 0.0 && serial < end))
        return false;
    // Rounded to milliseconds before day and time are split, so that a fraction a hair below 1
    // carries into the day: 1.999999999999 becomes 172800000 ms, day 2 at midnight.
    const qint64 ms = qRound64(serial * double(msPerDay));
    qint64 days = ms / msPerDay;
    *time = QTime::fromMSecsSinceStartOfDay(int(ms % msPerDay));
    // The 1904 system starts after the phantom day and needs no correction. In the 1900 system
    // below, serial 59 becomes 60 days, 1900-02-28, and serial 60 becomes 61 days, 1900-03-01, the
    // same date as serial 61.
    if (system == DateSystem::From1904) {
        *date = epoch1904.addDays(days);
        return true;
    }
    // Excel counts 1900-02-29, serial 60: the days before it are one further from the epoch.
    if (days > 0 && days < 61)
        ++days;
    *date = epoch1900.addDays(days);
    return true;
}

QDateTime ExcelDate::dateTime(double serial, DateSystem system)
{
    QDate date;
    QTime time;
    return dateAndTime(serial, system, &date, &time) ? QDateTime(date, time) : QDateTime();
}

// The letters are gathered over the whole format and judged at the end, since an "m" may come
// before the letter that settles its meaning: "mm:ss" is a time of day, "mmm" alone a date.
ExcelDate::FormatKind ExcelDate::formatKind(QStringView format)
{
    bool date = false;
    bool month = false;
    bool time = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        switch (QChar::toLower(format.at(i).unicode())) {
        case u'"': {
            const qsizetype close = format.indexOf(u'"', i + 1);
            // Without a closing quote the rest of the format counts as quoted and the scan ends.
            i = close < 0 ? format.size() : close;
            break;
        }
        case u'[': {
            const qsizetype close = format.indexOf(u']', i + 1);
            const QStringView inside
                = format.mid(i + 1, (close < 0 ? format.size() : close) - i - 1);
            // "[h]", "[mm]" and "[ss]" are elapsed times; colours, conditions, locales are not.
            time = time
                || (!inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QChar c) {
                       const char16_t letter = QChar::toLower(c.unicode());
                       return letter == u'h' || letter == u'm' || letter == u's';
                   }));
            i = close < 0 ? format.size() : close;
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is shown, padded or repeated as it is
            break;
        case u'y':
        case u'd':
            date = true;
            break;
        case u'm':
            month = true;
            break;
        case u'h':
        case u's':
            time = true;
            break;
        default:
            break;
        }
    }
    // Among hours and seconds "m" means minutes, elsewhere months.
    if (date || (month && !time))
        return FormatKind::DateTime;
    return time ? FormatKind::TimeOfDay : FormatKind::Number;
}

ExcelDate::FormatKind ExcelDate::builtInFormatKind(int formatId)
{
    if ((formatId >= 14 && formatId <= 17) || formatId == 22)
        return FormatKind::DateTime;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 45 && formatId <= 47))
        return FormatKind::TimeOfDay;
    return FormatKind::Number;
}
