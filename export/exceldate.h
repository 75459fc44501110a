#ifndef EXCELDATE_H
#define EXCELDATE_H

#include <QDate>
#include <QStringView>

// Date-times as spreadsheet files keep them: serial numbers in the 1900 date system.
namespace ExcelDate {

// Reads "yyyy-MM-dd hh:mm:ss" into a date and the seconds since its midnight. Hour 24 passes,
// since FreeXL rounds 23:59:59.7 up to 24:00:00 without carrying into the date.
bool parse(QStringView text, QDate *date, int *seconds);

// Days since 1899-12-30 plus the fraction of the day, counting Excel's phantom 1900-02-29, so
// that dates before March 1900 are one less. 0 for the date 1899-12-30 (a time of day alone);
// -1 for dates Excel cannot hold (before 1900, 1899-12-30 excepted, and after 9999).
double serial(const QDate &date, int seconds);

} // namespace ExcelDate

#endif // EXCELDATE_H
