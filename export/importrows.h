#ifndef IMPORTROWS_H
#define IMPORTROWS_H

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class DmmData;
class ItemData;
class QAbstractItemModel;

// Turning the rows of an imported worksheet into the readings of a new item.
namespace ImportRows {

// "Import%1", numbered one past the count of tree nodes (top-level nodes and their children)
// whose item's name starts with "Import".
QString itemName(const QAbstractItemModel &tree);

// One sheet row (row number, time, value text, unit, basis) as a new reading without parent.
// Null when the row does not hold a reading: fewer than five cells, a blank value or unit, a
// unit that is neither micrometres nor mil, or a value that is neither a finite number nor an
// over-range text ("OL" or "-OL", blanks around them
// allowed). `problem`, when given, then says why.
DmmData *toReading(const QVariantList &row, QString *problem = nullptr);

// Whether every cell of the row is empty or blank text.
bool isBlank(const QVariantList &row);

// The readings of every row after the header row, in sheet order; the caller owns them. Blank
// rows at the end are no readings. The conversion stops at the first other row that does not
// hold a reading and keeps the rows before it; `problem` then names that row as the sheet
// numbers it (the header is row 1) and what is wrong with it, and stays empty otherwise.
QList<DmmData *> toReadings(const QList<QVariantList> &rows, QString *problem = nullptr);

// Appends the readings of the rows to the item, without updating its statistics. Returns false
// when the conversion stopped at a row that does not hold a reading.
bool appendReadings(ItemData *item, const QList<QVariantList> &rows, QString *problem = nullptr);

} // namespace ImportRows

// ImportRows::toReading for one row after another. It keeps what it worked out for each distinct
// value text (the number, the text in the other unit) and for the last unit text: the readings of
// a sheet repeat a few thousand values at most, and reading a text as a number and writing the
// other unit's text were a good part of an import.
class RowConversion final
{
public:
    DmmData *toReading(const QVariantList &row, QString *problem = nullptr);

private:
    enum class Kind : quint8 { Micrometre, Mil, Unknown, Blank };
    struct Value
    {
        enum Kind : quint8 { Blank, Number, Above, Below, NoNumber };
        Kind kind = NoNumber;
        double number = 0.0;
        // The text in micrometres for mil and in mil for micrometres, once needed.
        QString inMicrometres;
        QString inMil;
    };

    Value &valueOf(const QString &text);
    Kind unitOf(const QString &text);

    // Bounded in count and length (a reading's text is a few characters), so that the texts kept
    // cost little memory whatever the sheet holds.
    static constexpr int MaxValues = 16384;
    static constexpr int MaxValueLength = 32;
    QHash<QString, Value> m_values;
    Value m_uncached;
    // Null at first, which is blank like any empty text.
    QString m_lastUnit;
    Kind m_lastKind = Kind::Blank;
};

#endif // IMPORTROWS_H
