#include "export/csvreader.h"

#include "export/exceldate.h"
#include "export/localdatetimes.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <limits>

namespace {
int digitsAt(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "hh:mm:ss" with an optional fraction of up to three digits, or "hh:mm".
bool parseClock(const char *text, int size, QTime *clock)
{
    if (size < 5 || text[2] != ':')
        return false;
    const int hour = digitsAt(text, 2);
    const int minute = digitsAt(text + 3, 2);
    int second = 0;
    int msec = 0;
    if (size > 5) {
        if (size < 8 || text[5] != ':' || (second = digitsAt(text + 6, 2)) < 0)
            return false;
        if (size > 8) {
            const int fraction = size - 9;
            if (text[8] != '.' || fraction < 1 || fraction > 3
                || (msec = digitsAt(text + 9, fraction)) < 0)
                return false;
            for (int i = fraction; i < 3; ++i)
                msec *= 10;
        }
    }
    *clock = QTime(hour, minute, second, msec);
    return clock->isValid();
}

// ISO 8601 ("2024-03-05T08:07:09.123", or with a blank for the "T") or "05.03.2024 08:07:09"; a
// date alone is its midnight.
QVariant dateTime(const char *text, int size, LocalDateTimes *localTimes)
{
    if (size < 10)
        return QVariant();
    QDate date;
    if (text[4] == '-' && text[7] == '-')
        date = QDate(digitsAt(text, 4), digitsAt(text + 5, 2), digitsAt(text + 8, 2));
    else if (text[2] == '.' && text[5] == '.')
        date = QDate(digitsAt(text + 6, 4), digitsAt(text + 3, 2), digitsAt(text, 2));
    if (!date.isValid())
        return QVariant();
    QTime clock(0, 0);
    if (size > 10
        && ((text[10] != 'T' && text[10] != ' ') || !parseClock(text + 11, size - 11, &clock)))
        return QVariant();
    // Through the serial number: the time zone looked up once per hour, not per field.
    const double serial = ExcelDate::serial(date, clock.msecsSinceStartOfDay() / 1000);
    if (serial < 0)
        return QDateTime(date, clock);
    return localTimes->dateTime(
        serial + clock.msec() / 86400000.0, ExcelDate::DateSystem::From1900);
}

QVariant number(const char *text, int size, bool decimalComma)
{
    // Only what a written number is made of: from_chars also reads "inf" and "nan".
    char copy[64];
    if (size == 0 || size >= int(sizeof copy))
        return QVariant();
    for (int i = 0; i < size; ++i) {
        char c = text[i];
        if (decimalComma && c == ',')
            c = '.';
        else if (c == '.' && decimalComma)
            return QVariant();
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return QVariant();
        copy[i] = c;
    }
    double value = 0;
    const char *begin = copy[0] == '+' ? copy + 1 : copy;
    const auto result = std::from_chars(begin, copy + size, value);
    if (result.ec != std::errc() || result.ptr != copy + size)
        return QVariant();
    return value;
}

QVariant cellValue(
    const QByteArray &field, bool quoted, bool decimalComma, LocalDateTimes *localTimes)
{
    if (field.isEmpty())
        return QVariant();
    if (!quoted) {
        QVariant value = number(field.constData(), field.size(), decimalComma);
        if (value.isNull())
            value = dateTime(field.constData(), field.size(), localTimes);
        if (!value.isNull())
            return value;
    }
    return QString::fromUtf8(field);
}

// Like a worksheet's used range: from the first to the last row and column that hold a value,
// every row as wide as the widest.
void cropToUsedRange(QList<QVariantList> *rows)
{
    int top = -1, bottom = -1, left = std::numeric_limits<int>::max(), right = -1;
    for (int row = 0; row < rows->size(); ++row) {
        const QVariantList &cells = rows->at(row);
        for (int column = 0; column < cells.size(); ++column) {
            if (cells.at(column).isNull())
                continue;
            if (top < 0)
                top = row;
            bottom = row;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (top < 0) {
        rows->clear();
        return;
    }
    rows->erase(rows->begin() + bottom + 1, rows->end());
    rows->erase(rows->begin(), rows->begin() + top);
    const int width = right - left + 1;
    for (QVariantList &cells : *rows) {
        cells.erase(cells.begin(), cells.begin() + std::min(left, int(cells.size())));
        while (cells.size() < width)
            cells.append(QVariant());
        cells.erase(cells.begin() + width, cells.end());
    }
}

CsvReader::Result failed(CsvReader::Result *result, int line)
{
    result->failedLine = line;
    cropToUsedRange(&result->rows);
    return *result;
}

char separatorOf(const QByteArray &file, int from)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (int i = from; i < file.size(); ++i) {
        const char c = file.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}
} // namespace

CsvReader::Result CsvReader::read(const QByteArray &file)
{
    Result result;
    const int start = file.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char separator = separatorOf(file, start);
    const bool decimalComma = separator == ';';
    const char *data = file.constData();
    const int size = file.size();

    LocalDateTimes localTimes;
    int line = 1;
    int at = start;
    QByteArray field;
    while (at < size) {
        const int recordLine = line;
        QVariantList row;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.resize(0);
            bool quoted = false;
            if (at < size && data[at] == '"') {
                quoted = true;
                ++at;
                for (;;) {
                    if (at >= size) {
                        return failed(&result, recordLine);
                    }
                    const char c = data[at++];
                    if (c == '"') {
                        if (at < size && data[at] == '"') {
                            field.append('"');
                            ++at;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    field.append(c);
                }
            } else {
                const int begin = at;
                while (at < size && data[at] != separator && data[at] != '\n' && data[at] != '\r'
                    && data[at] != '"')
                    ++at;
                // A quote inside an unquoted field has no meaning in the format.
                if (at < size && data[at] == '"') {
                    return failed(&result, recordLine);
                }
                field.append(data + begin, at - begin);
            }
            row.append(cellValue(field, quoted, decimalComma, &localTimes));

            if (at >= size) {
                endOfRecord = true;
            } else if (data[at] == separator) {
                ++at;
            } else if (data[at] == '\r' || data[at] == '\n') {
                if (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n')
                    ++at;
                ++at;
                ++line;
                endOfRecord = true;
            } else {
                // Text after a closing quote.
                return failed(&result, recordLine);
            }
        }
        result.rows.append(row);
    }
    cropToUsedRange(&result.rows);
    return result;
}
