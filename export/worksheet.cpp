/*
 * Stores the cells of one sheet in two flat row-major arrays, a type and a number for each cell,
 * with texts kept once in a list and referred to by index. Incoming blocks are clipped to their
 * range, reserve() grows the arrays to cover them, and store() converts value by value. Formats
 * are kept apart as a list of areas and looked up per cell. Their order matters: a date format has
 * to be set before the texts it should turn into date-times, and column widths are fitted after
 * values and formats are in place.
 */
#include "export/worksheet.h"

#include "export/exceldate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Excel keeps at most this many characters in a cell.
const int MaxTextLength = 32767;
// Excel's widest column, in characters.
const int MaxWidthCharacters = 255;

// Reads "B2" into 0-based row and column.
bool parseCell(const QString &text, int *row, int *column)
{
    int i = 0;
    int letters = 0;
    *column = 0;
    // The letters are base-26 digits running from 1 to 26, so "AB" gives 1 * 26 + 2 = 28.
    // isLetter() also accepts letters outside ASCII, which the second test keeps out of the
    // arithmetic.
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        *column = *column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
        ++letters;
    }
    // "IV" is 9 * 26 + 22 = 256, the last column accepted. Reaching the end of the text here means
    // that no row number follows.
    if (letters == 0 || letters > 2 || *column > Worksheet::MaxColumns || i == text.size())
        return false;
    *row = 0;
    for (; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // Testing the row before each multiplication stops a long run of digits from overflowing
        // the int.
        if (c < '0' || c > '9' || *row > Worksheet::MaxRows)
            return false;
        *row = *row * 10 + (c - '0');
    }
    if (*row < 1 || *row > Worksheet::MaxRows)
        return false;
    --*row;
    --*column;
    return true;
}

// How many characters a number shows, for fitting its column.
int shownLength(double number)
{
    // Whole numbers of up to ten digits, row numbers among them, show all their digits.
    if (number == std::floor(number) && std::fabs(number) < 1e10) {
        // Starts with the first digit and a minus sign if there is one; -120 starts at 2 and gains
        // one each for 120 and 12, giving 4.
        int length = std::signbit(number) ? 2 : 1;
        for (double rest = std::fabs(number); rest >= 10; rest = std::floor(rest / 10))
            ++length;
        return length;
    }
    char shown[32];
    return std::snprintf(shown, sizeof shown, "%.10g", number);
}
} // namespace

// A single cell such as "B2" counts as a range of one. On failure the area is left unset.
bool Worksheet::parseRange(const QString &range, Area *area)
{
    const int colon = range.indexOf(QLatin1Char(':'));
    const QString first = colon < 0 ? range : range.left(colon);
    const QString last = colon < 0 ? range : range.mid(colon + 1);
    int top, left, bottom, right;
    if (!parseCell(first, &top, &left) || !parseCell(last, &bottom, &right))
        return false;
    // As in a spreadsheet program, "B2:B1" is the range B1:B2.
    *area = {
        std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
    return true;
}

void Worksheet::reserve(int rows, int columns)
{
    if (rows <= m_rows && columns <= m_columns)
        return;
    const int newRows = std::max(rows, m_rows);
    const int newColumns = std::max(columns, m_columns);
    const size_t cells = size_t(newRows) * size_t(newColumns);
    // With the width unchanged every cell keeps its index, so the arrays are just extended. A new
    // width moves them: in row 1, column 0 goes from index 3 to 5 when 3 columns become 5. Added
    // cells are zero, which is SheetCell::Empty.
    if (newColumns == m_columns) {
        m_types.resize(cells);
        m_numbers.resize(cells);
    } else {
        std::vector<quint8> types(cells);
        std::vector<double> numbers(cells);
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const size_t from = size_t(row * m_columns + column);
                const size_t to = size_t(row * newColumns + column);
                types[to] = m_types[from];
                numbers[to] = m_numbers[from];
            }
        }
        m_types.swap(types);
        m_numbers.swap(numbers);
    }
    m_rows = newRows;
    m_columns = newColumns;
    m_widths.resize(m_columns);
    m_lastTexts.resize(m_columns);
    // Added entries would start at 0, which is a real text index, so all are reset to -1;
    // textIndex() then falls back to the hash once per column.
    m_lastTexts.fill(-1);
}

// For a text the stored number is its index into m_texts, so it is cleared rather than handed out
// as a value.
SheetCell Worksheet::cell(int row, int column) const
{
    SheetCell cell;
    cell.type = cellType(row, column);
    cell.number = cellNumber(row, column);
    if (cell.type == SheetCell::Text) {
        cell.text = m_texts.at(cellText(row, column));
        cell.number = 0.0;
    }
    return cell;
}

int Worksheet::numberFormat(int row, int column) const
{
    // Searching from the newest area makes later formats win. An area with -1 ends the search too,
    // which is how "General" cancels an earlier format.
    for (auto it = m_formatted.crbegin(); it != m_formatted.crend(); ++it) {
        if (it->area.contains(row, column))
            return it->format;
    }
    return -1;
}

// There is no bounds check: reserve() must already have covered the cell.
void Worksheet::set(int row, int column, SheetCell::Type type, double number)
{
    const size_t at = size_t(row * m_columns + column);
    m_types[at] = type;
    m_numbers[at] = number;
}

int Worksheet::textIndex(int column, const QString &text)
{
    int &last = m_lastTexts[column];
    if (last >= 0 && m_texts.at(last) == text)
        return last;
    auto found = m_textIndexes.constFind(text);
    if (found == m_textIndexes.cend()) {
        // The size before the append is the index the new text is about to get.
        found = m_textIndexes.insert(text, m_texts.size());
        m_texts.append(text);
    }
    last = found.value();
    return last;
}

void Worksheet::store(int row, int column, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        set(row, column, SheetCell::Number, value.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const double serial = ExcelDate::serial(dateTime);
        if (serial >= 0) {
            set(row, column, SheetCell::DateTime, serial);
            return;
        }
        // A negative serial means the date cannot be held as a number. The text takes the path
        // below, where an empty one, as from an invalid date-time, leaves the cell empty.
        store(row, column, dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return;
    }
    default:
        break;
    }
    const QString text = value.toString().left(MaxTextLength);
    if (text.isEmpty()) {
        set(row, column, SheetCell::Empty, 0.0);
        return;
    }
    const int format = numberFormat(row, column);
    QDate date;
    int seconds;
    // The format is consulted only at this moment; setting a date format later does not convert
    // texts already stored.
    if (format >= 0 && m_dateTimeFormats.at(format) && ExcelDate::parse(text, &date, &seconds)) {
        const double serial = ExcelDate::serial(date, seconds);
        if (serial >= 0) {
            set(row, column, SheetCell::DateTime, serial);
            return;
        }
    }
    set(row, column, SheetCell::Text, textIndex(column, text));
}

bool Worksheet::setCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return false;
    reserve(row, column);
    store(row - 1, column - 1, value);
    return true;
}

// Only the area is recorded and the sheet does not grow, so a format may cover cells that do not
// exist yet.
bool Worksheet::setNumberFormat(const QString &range, const QString &format)
{
    Area area;
    if (!parseRange(range, &area))
        return false;
    int index = -1;
    if (!format.isEmpty() && format.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0) {
        index = m_formats.indexOf(format);
        if (index < 0) {
            index = m_formats.size();
            m_formats.append(format);
            // Appended together with m_formats, so that one index serves both lists.
            m_dateTimeFormats.append(
                ExcelDate::formatKind(format) != ExcelDate::FormatKind::Number);
        }
    }
    // An index of -1 is recorded as well, since it has to override earlier areas.
    m_formatted.append({area, index});
    return true;
}

bool Worksheet::setValues(const QString &range, const QList<QVariantList> &rows)
{
    Area area;
    if (!parseRange(range, &area))
        return false;
    // Rows beyond the range are dropped, and the longest remaining row sets the width. Cells that
    // a shorter row does not reach keep what they held.
    const int rowCount = std::min(area.bottom - area.top + 1, int(rows.size()));
    int columnCount = 0;
    for (int row = 0; row < rowCount; ++row)
        columnCount = std::max(columnCount, int(rows.at(row).size()));
    columnCount = std::min(columnCount, area.right - area.left + 1);
    if (rowCount == 0 || columnCount == 0)
        return true;
    // The area counts from 0, so top plus the row count is the number of rows needed: 12 rows from
    // "A2" need 1 + 12 = 13.
    reserve(area.top + rowCount, area.left + columnCount);
    for (int row = 0; row < rowCount; ++row) {
        const QVariantList &values = rows.at(row);
        const int count = std::min(columnCount, int(values.size()));
        for (int column = 0; column < count; ++column)
            store(area.top + row, area.left + column, values.at(column));
    }
    return true;
}

bool Worksheet::setValues(const QString &range, int rows, int columns,
    const std::function<QVariant(int row, int column)> &value)
{
    Area area;
    if (!parseRange(range, &area))
        return false;
    const int rowCount = std::min(area.bottom - area.top + 1, rows);
    const int columnCount = std::min(area.right - area.left + 1, columns);
    // The counts come from the caller and may be zero or negative; value is then never called.
    if (rowCount <= 0 || columnCount <= 0)
        return true;
    reserve(area.top + rowCount, area.left + columnCount);
    for (int row = 0; row < rowCount; ++row) {
        // value is asked with positions relative to the block, from 0, not with sheet positions.
        for (int column = 0; column < columnCount; ++column)
            store(area.top + row, area.left + column, value(row, column));
    }
    return true;
}

void Worksheet::autoFitColumns()
{
    for (int column = 0; column < m_columns; ++column) {
        int characters = 0;
        for (int row = 0; row < m_rows; ++row) {
            int shown = 0;
            switch (cellType(row, column)) {
            case SheetCell::Number:
                shown = shownLength(cellNumber(row, column));
                break;
            case SheetCell::DateTime: {
                // As wide as its format shows it.
                const int format = numberFormat(row, column);
                shown = format < 0 ? 0 : m_formats.at(format).size();
                break;
            }
            case SheetCell::Text:
                shown = m_texts.at(cellText(row, column)).size();
                break;
            case SheetCell::Empty:
                break;
            }
            characters = std::max(characters, shown);
        }
        // One character is added as margin: a widest content of 19 gives 20 * 256 = 5120. A column
        // without content gets 0, the default width.
        m_widths[column] = characters == 0 ? 0 : std::min(characters + 1, MaxWidthCharacters) * 256;
    }
}
