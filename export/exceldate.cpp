#include "export/exceldate.h"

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
    static const QDate epoch(1899, 12, 30);
    static const QDate firstMarch1900(1900, 3, 1);
    if (!date.isValid() || date.year() > 9999 || (date < QDate(1900, 1, 1) && date != epoch))
        return -1;
    qint64 days = epoch.daysTo(date);
    if (date != epoch && date < firstMarch1900)
        --days;
    return double(days) + seconds / 86400.0;
}
