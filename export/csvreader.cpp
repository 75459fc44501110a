#include "export/csvreader.h"

#include "export/exceldate.h"
#include "export/localdatetimes.h"
#include "export/rowlist.h"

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
    const char *field, int size, bool quoted, bool decimalComma, LocalDateTimes *localTimes)
{
    if (size == 0)
        return QVariant();
    if (!quoted) {
        QVariant value = number(field, size, decimalComma);
        if (value.isNull())
            value = dateTime(field, size, localTimes);
        if (!value.isNull())
            return value;
    }
    // As QString::fromUtf8 of a QByteArray: up to a NUL byte.
    return QString::fromUtf8(field, int(qstrnlen(field, uint(size))));
}

// Walks the records of the file from `at`: fields.field(text, size, quoted) for each field (a
// quoted one without its quotes, doubled quotes made single), then fields.endRecord(), which
// returns false to stop. Returns the line (from 1) of the first record that cannot be read, 0
// when there is none; that record's fields are handed over up to where it fails.
template<typename Fields>
int walkRecords(const QByteArray &file, int at, char separator, Fields &fields)
{
    const char *data = file.constData();
    const int size = file.size();
    int line = 1;
    QByteArray quotedField;
    while (at < size) {
        const int recordLine = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (at < size && data[at] == '"') {
                quotedField.resize(0);
                ++at;
                for (;;) {
                    if (at >= size)
                        return recordLine;
                    const char c = data[at++];
                    if (c == '"') {
                        if (at < size && data[at] == '"') {
                            quotedField.append('"');
                            ++at;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    quotedField.append(c);
                }
                fields.field(quotedField.constData(), quotedField.size(), true);
            } else {
                const int begin = at;
                while (at < size && data[at] != separator && data[at] != '\n' && data[at] != '\r'
                    && data[at] != '"')
                    ++at;
                // A quote inside an unquoted field has no meaning in the format.
                if (at < size && data[at] == '"')
                    return recordLine;
                fields.field(data + begin, at - begin, false);
            }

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
                return recordLine;
            }
        }
        if (!fields.endRecord())
            return 0;
    }
    return 0;
}

// Like a worksheet's used range: from the first to the last record and field that hold a value,
// among the records that could be read.
class UsedRange
{
public:
    void field(const char *, int size, bool)
    {
        if (size > 0) {
            m_recordLeft = std::min(m_recordLeft, m_column);
            m_recordRight = std::max(m_recordRight, m_column);
        }
        ++m_column;
    }

    bool endRecord()
    {
        if (m_recordRight >= 0) {
            if (top < 0)
                top = m_record;
            bottom = m_record;
            left = std::min(left, m_recordLeft);
            right = std::max(right, m_recordRight);
        }
        ++m_record;
        m_column = 0;
        m_recordLeft = std::numeric_limits<int>::max();
        m_recordRight = -1;
        return true;
    }

    int top = -1, bottom = -1, left = std::numeric_limits<int>::max(), right = -1;

private:
    int m_record = 0;
    int m_column = 0;
    int m_recordLeft = std::numeric_limits<int>::max();
    int m_recordRight = -1;
};

// Hands over the records of the used range as rows of cell values, every row as wide, in one row
// reused from record to record.
class RangeRows
{
public:
    RangeRows(const UsedRange &range, bool decimalComma, RowSink *sink)
        : m_range(range)
        , m_decimalComma(decimalComma)
        , m_sink(sink)
    {
        for (int column = range.left; column <= range.right; ++column)
            m_cells.append(QVariant());
    }

    void field(const char *text, int size, bool quoted)
    {
        if (m_record >= m_range.top && m_column >= m_range.left && m_column <= m_range.right) {
            m_cells[m_column - m_range.left]
                = cellValue(text, size, quoted, m_decimalComma, &m_localTimes);
        }
        ++m_column;
    }

    bool endRecord()
    {
        if (m_record >= m_range.top) {
            // A short record's missing fields are empty.
            for (int column = std::max(m_column, m_range.left); column <= m_range.right; ++column)
                m_cells[column - m_range.left] = QVariant();
            m_sink->takeRow(m_cells);
        }
        m_column = 0;
        return ++m_record <= m_range.bottom;
    }

private:
    const UsedRange &m_range;
    const bool m_decimalComma;
    RowSink *m_sink;
    LocalDateTimes m_localTimes;
    QVariantList m_cells;
    int m_record = 0;
    int m_column = 0;
};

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

int CsvReader::read(const QByteArray &file, RowSink *sink)
{
    const int start = file.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char separator = separatorOf(file, start);
    // Twice: first for the used range, which crops every row, then each row handed over.
    UsedRange range;
    const int failedLine = walkRecords(file, start, separator, range);
    if (range.top >= 0) {
        RangeRows rows(range, separator == ';', sink);
        walkRecords(file, start, separator, rows);
    }
    return failedLine;
}

CsvReader::Result CsvReader::read(const QByteArray &file)
{
    Result result;
    RowList rows(&result.rows);
    result.failedLine = read(file, &rows);
    return result;
}
