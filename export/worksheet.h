#ifndef WORKSHEET_H
#define WORKSHEET_H

#include "export/biffrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

// One cell of a worksheet as it goes into the file.
struct SheetCell
{
    enum Type : quint8 { Empty, Number, DateTime, Text };
    Type type = Empty;
    // The number, or the serial number of a date-time.
    double number = 0.0;
    QString text;
};
Q_DECLARE_TYPEINFO(SheetCell, Q_MOVABLE_TYPE);

// The one worksheet of a new workbook, filled the way a spreadsheet program is told to fill it:
// cells addressed from 1 as in Cells(row, column), ranges written as "A2:E13", a number format
// per range and one block of values per range. It holds what a .xls sheet can hold: 65,536 rows
// and 256 columns; a range beyond that is refused.
class Worksheet
{
public:
    static constexpr int MaxRows = Biff::MaxRows;
    static constexpr int MaxColumns = Biff::MaxColumns;

    // The value of one cell, converted as with setValues. False when the cell is off the sheet.
    bool setCell(int row, int column, const QVariant &value);
    // Gives every cell of the range, empty or not, the format; "" and "General" mean none. Later
    // formats win over earlier ones where ranges overlap.
    bool setNumberFormat(const QString &range, const QString &format);
    // Writes the rows into the range from its top-left cell, row by row, leaving out what does
    // not fit. Numbers stay numbers; a text in a cell formatted as a date-time that reads as
    // "yyyy-MM-dd hh:mm:ss" becomes a date-time, as a spreadsheet program turns typed dates into
    // date-times; a QDateTime becomes the date-time its text in that form would give (to the
    // whole second; one Excel cannot hold stays that text, an invalid one leaves the cell empty);
    // any other value is kept as its text, and an empty text leaves the cell empty.
    bool setValues(const QString &range, const QList<QVariantList> &rows);
    // The same for `rows` rows of `columns` values each, asking `value` for every one: no list
    // of rows to build for a large table.
    bool setValues(const QString &range, int rows, int columns,
        const std::function<QVariant(int row, int column)> &value);
    // Sizes every column holding a value to its widest content.
    void autoFitColumns();

    // What the file writer reads, counted from 0. The sheet spans rowCount() × columnCount().
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    SheetCell cell(int row, int column) const;
    // The same without copying the text: its type, its number, and for a text its index into
    // texts().
    SheetCell::Type cellType(int row, int column) const
    {
        return SheetCell::Type(m_types[size_t(row * m_columns + column)]);
    }
    double cellNumber(int row, int column) const
    {
        return m_numbers[size_t(row * m_columns + column)];
    }
    int cellText(int row, int column) const { return int(cellNumber(row, column)); }
    // Every distinct text a cell was given, each once, in the order they came.
    const QVector<QString> &texts() const { return m_texts; }
    // The formats in the order they were first given.
    QStringList numberFormats() const { return m_formats; }
    // Index into numberFormats() of the format of a cell, -1 for none.
    int numberFormat(int row, int column) const;
    // In 1/256 of the width of a digit; 0 keeps the default width.
    int columnWidth(int column) const { return m_widths.value(column); }

private:
    struct Area
    {
        int top, left, bottom, right;
        bool contains(int row, int column) const
        {
            return row >= top && row <= bottom && column >= left && column <= right;
        }
    };
    struct FormattedArea
    {
        Area area;
        int format;
    };

    static bool parseRange(const QString &range, Area *area);
    void reserve(int rows, int columns);
    void store(int row, int column, const QVariant &value);
    void set(int row, int column, SheetCell::Type type, double number);
    int textIndex(int column, const QString &text);

    // A cell is its type and its number, a text's number being its index into m_texts: a large
    // sheet is mostly numbers and repeated texts, and fresh memory is costly to touch.
    std::vector<quint8> m_types;
    std::vector<double> m_numbers;
    QVector<QString> m_texts;
    QHash<QString, int> m_textIndexes;
    // Per column the text last given, checked before the hash: columns repeat their texts.
    QVector<int> m_lastTexts;
    int m_rows = 0;
    int m_columns = 0;
    QStringList m_formats;
    QVector<bool> m_dateTimeFormats;
    QVector<FormattedArea> m_formatted;
    QVector<int> m_widths;
};

#endif // WORKSHEET_H
