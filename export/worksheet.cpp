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
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        *column = *column * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 2 || *column > Worksheet::MaxColumns || i == text.size())
        return false;
    *row = 0;
    for (; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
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

// How many characters a cell shows, for fitting its column.
int shownLength(const SheetCell &cell, const QString &format)
{
    switch (cell.type) {
    case SheetCell::Number: {
        // Whole numbers of up to ten digits, row numbers among them, show all their digits.
        const double number = cell.number;
        if (number == std::floor(number) && std::fabs(number) < 1e10) {
            int length = std::signbit(number) ? 2 : 1;
            for (double rest = std::fabs(number); rest >= 10; rest = std::floor(rest / 10))
                ++length;
            return length;
        }
        char shown[32];
        return std::snprintf(shown, sizeof shown, "%.10g", number);
    }
    case SheetCell::DateTime:
        return format.size();
    case SheetCell::Text:
        return cell.text.size();
    case SheetCell::Empty:
        break;
    }
    return 0;
}
} // namespace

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
    if (newColumns == m_columns) {
        m_cells.resize(newRows * newColumns);
    } else {
        QVector<SheetCell> cells(newRows * newColumns);
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column)
                cells[row * newColumns + column] = m_cells.at(row * m_columns + column);
        }
        m_cells.swap(cells);
    }
    m_rows = newRows;
    m_columns = newColumns;
    m_widths.resize(m_columns);
}

int Worksheet::numberFormat(int row, int column) const
{
    for (auto it = m_formatted.crbegin(); it != m_formatted.crend(); ++it) {
        if (it->area.contains(row, column))
            return it->format;
    }
    return -1;
}

void Worksheet::store(int row, int column, const QVariant &value)
{
    SheetCell &cell = m_cells[row * m_columns + column];
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        cell.type = SheetCell::Number;
        cell.number = value.toDouble();
        cell.text.clear();
        return;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const double serial = ExcelDate::serial(dateTime);
        if (serial >= 0) {
            cell.type = SheetCell::DateTime;
            cell.number = serial;
            cell.text.clear();
            return;
        }
        store(row, column, dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return;
    }
    default:
        break;
    }
    const QString text = value.toString().left(MaxTextLength);
    if (text.isEmpty()) {
        cell = SheetCell();
        return;
    }
    const int format = numberFormat(row, column);
    QDate date;
    int seconds;
    if (format >= 0 && m_dateTimeFormats.at(format) && ExcelDate::parse(text, &date, &seconds)) {
        const double serial = ExcelDate::serial(date, seconds);
        if (serial >= 0) {
            cell.type = SheetCell::DateTime;
            cell.number = serial;
            cell.text.clear();
            return;
        }
    }
    cell.type = SheetCell::Text;
    cell.number = 0.0;
    cell.text = text;
}

bool Worksheet::setCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return false;
    reserve(row, column);
    store(row - 1, column - 1, value);
    return true;
}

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
            m_dateTimeFormats.append(
                ExcelDate::formatKind(format) != ExcelDate::FormatKind::Number);
        }
    }
    m_formatted.append({area, index});
    return true;
}

bool Worksheet::setValues(const QString &range, const QList<QVariantList> &rows)
{
    Area area;
    if (!parseRange(range, &area))
        return false;
    const int rowCount = std::min(area.bottom - area.top + 1, int(rows.size()));
    int columnCount = 0;
    for (int row = 0; row < rowCount; ++row)
        columnCount = std::max(columnCount, int(rows.at(row).size()));
    columnCount = std::min(columnCount, area.right - area.left + 1);
    if (rowCount == 0 || columnCount == 0)
        return true;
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
    if (rowCount <= 0 || columnCount <= 0)
        return true;
    reserve(area.top + rowCount, area.left + columnCount);
    for (int row = 0; row < rowCount; ++row) {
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
            const SheetCell &shown = cell(row, column);
            if (shown.type == SheetCell::Empty)
                continue;
            const int format = numberFormat(row, column);
            characters = std::max(
                characters, shownLength(shown, format < 0 ? QString() : m_formats.at(format)));
        }
        m_widths[column] = characters == 0 ? 0 : std::min(characters + 1, MaxWidthCharacters) * 256;
    }
}
