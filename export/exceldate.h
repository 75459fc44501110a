#ifndef EXCELDATE_H
#define EXCELDATE_H

#include <QDate>
#include <QDateTime>
#include <QStringView>

// Date-times as spreadsheet files keep them: serial numbers, days since an epoch plus the
// fraction of the day, shown as dates by the cell's number format.
namespace ExcelDate {

// Reads "yyyy-MM-dd hh:mm:ss" into a date and the seconds since its midnight. Hour 24 passes and
// counts into the next day: some programs write a time rounded up to midnight that way.
bool parse(QStringView text, QDate *date, int *seconds);

// Days since 1899-12-30 plus the fraction of the day, counting Excel's phantom 1900-02-29, so
// that dates before March 1900 are one less. 0 for the date 1899-12-30 (a time of day alone);
// -1 for dates Excel cannot hold (before 1900, 1899-12-30 excepted, and after 9999).
double serial(const QDate &date, int seconds);

// A workbook counts days from 1900 (Excel's default, with its phantom 1900-02-29) or from 1904.
enum class DateSystem { From1900, From1904 };

// The serial number of a date-time as its text "yyyy-MM-dd hh:mm:ss" gives it: its own date and
// time of day, to the whole second; -1 when it is invalid or Excel cannot hold its date.
double serial(const QDateTime &dateTime);

// The date and time of day of a serial number, to the millisecond; false for serials no date of
// 1900 to 9999 has. The inverse of serial() in the 1900 system, where 0 up to 1 is a time of day
// alone on 1899-12-30 and the phantom 1900-02-29 reads as 1900-03-01.
bool dateAndTime(double serial, DateSystem system, QDate *date, QTime *time);

// That date and time as a local date-time; invalid where dateAndTime() is false. Asks the C
// library for the time zone every time: LocalDateTimes converts many at once.
QDateTime dateTime(double serial, DateSystem system);

// What a number format shows a number as: a date (with or without a time), a time of day alone,
// or anything else.
enum class FormatKind { Number, DateTime, TimeOfDay };

// For a format string: date and time letters (y, m, d, h, s) outside quoted text, escaped
// characters and brackets, or an elapsed time such as "[h]".
FormatKind formatKind(QStringView format);
// For the built-in formats a file need not define: 14 to 22 and 45 to 47 show dates and times.
FormatKind builtInFormatKind(int formatId);

} // namespace ExcelDate

#endif // EXCELDATE_H
