/*
 * Turns worksheet rows into readings and names the item for them. appendReadings() goes through
 * toReadings(), which hands the rows one by one to a RowReadings. RowConversion turns a single row
 * into a DmmData that holds the value in both micrometres and mil, or refuses it with a reason. It
 * remembers value texts and the last unit between calls, so one object should serve a whole sheet;
 * ImportRows::toReading() makes a fresh one each time and gains nothing from that.
 */
#include "export/importrows.h"

#include "device/dmmdata.h"
#include "export/fixedtext.h"
#include "export/rowreadings.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
const double MicrometresPerMil = 25.4;

// Infinity and NaN are no thickness, nor is a value too large for the other unit.
bool isThickness(double number)
{
    // Tested before the unit is known, so a number such as 1e307, whose product with 25.4
    // overflows, is refused for micrometres too.
    return std::isfinite(number) && std::isfinite(number * MicrometresPerMil);
}

bool isImport(const QModelIndex &node)
{
    const ItemData *item = node.data(ItemRole).value<ItemData *>();
    return item && item->name().startsWith(QLatin1String("Import"));
}
} // namespace

// With "Import1" at the top level and "Import2" inside a group, the count ends at 3 and the name
// is "Import3".
QString ImportRows::itemName(const QAbstractItemModel &tree)
{
    int number = 1;
    for (int row = 0; row < tree.rowCount(); ++row) {
        const QModelIndex group = tree.index(row, 0);
        if (isImport(group))
            ++number;
        for (int child = 0; child < tree.rowCount(group); ++child) {
            if (isImport(tree.index(child, 0, group)))
                ++number;
        }
    }
    return QStringLiteral("Import%1").arg(number);
}

DmmData *ImportRows::toReading(const QVariantList &row, QString *problem)
{
    return RowConversion().toReading(row, problem);
}

// A row without cells is blank as well; a cell holding the number 0 is not.
bool ImportRows::isBlank(const QVariantList &row)
{
    const auto blankText = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    };
    for (const QVariant &cell : row) {
        // Every row is asked: the common cells are told without writing them out as text.
        switch (cell.userType()) {
        case QMetaType::UnknownType:
            continue;
        case QMetaType::Double: // a number's text is never blank
            return false;
        case QMetaType::QString:
            if (!blankText(*static_cast<const QString *>(cell.constData())))
                return false;
            continue;
        default:
            if (!blankText(cell.toString()))
                return false;
        }
    }
    return true;
}

QList<DmmData *> ImportRows::toReadings(const QList<QVariantList> &rows, QString *problem)
{
    RowReadings readings;
    for (const QVariantList &row : rows)
        readings.takeRow(row);
    if (problem)
        *problem = readings.problem();
    return readings.takeReadings();
}

// The readings before a refused row are appended too, so false does not mean that the item is
// unchanged. The reason goes into a local text first, because the result depends on it even when
// the caller passes no `problem`.
bool ImportRows::appendReadings(ItemData *item, const QList<QVariantList> &rows, QString *problem)
{
    QString why;
    const QList<DmmData *> readings = toReadings(rows, &why);
    item->appendReadings(readings);
    if (problem)
        *problem = why;
    return why.isEmpty();
}

// The order of the checks decides which reason is reported when several things are wrong: cell
// count, blank value, blank unit, unknown unit, no number. The DmmData is made only after the last
// check, so a refusal leaves nothing to delete.
DmmData *RowConversion::toReading(const QVariantList &row, QString *problem)
{
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return nullptr;
    };
    if (row.size() < 5)
        return refuse(
            QCoreApplication::translate("ImportRows", "The row has fewer than five cells."));
    const QVariant &valueCell = row.at(2);
    const QString value = valueCell.toString();
    const QString unit = row.at(3).toString();
    // A number cell's text is the shortest that reads back as its number: the number is taken as
    // it is instead of being read back, and the text is never blank. Qt writes a negative zero as
    // "0", which reads back as zero: zeros go by their text.
    const bool numberCell = valueCell.type() == QVariant::Double;
    const double cellNumber = numberCell ? valueCell.toDouble() : 0.0;
    Value *entry = &m_uncached;
    if (numberCell && cellNumber != 0.0) {
        // The reset also clears the other-unit texts of the previous number: a text that is not
        // null counts as worked out and would be used for this number.
        m_uncached = Value();
        m_uncached.number = cellNumber;
        m_uncached.kind = isThickness(cellNumber) ? Value::Number : Value::NoNumber;
    } else {
        entry = &valueOf(value);
    }
    if (entry->kind == Value::Blank)
        return refuse(QCoreApplication::translate("ImportRows", "The value cell is empty."));
    const Kind kind = unitOf(unit);
    if (kind == Kind::Blank)
        return refuse(QCoreApplication::translate("ImportRows", "The unit cell is empty."));
    if (kind == Kind::Unknown)
        return refuse(
            QCoreApplication::translate("ImportRows", "The unit \"%1\" is neither \u03bcm nor mil.")
                .arg(unit));
    if (entry->kind == Value::NoNumber)
        return refuse(
            QCoreApplication::translate("ImportRows", "The value \"%1\" is no number.").arg(value));

    auto *reading = new DmmData;
    // Both values are 0 here, so only the over-range mark and the texts tell such a reading from a
    // measured zero.
    if (entry->kind != Value::Number) {
        const bool below = entry->kind == Value::Below;
        const QString text = below ? QStringLiteral("   -OL") : QStringLiteral("    OL");
        reading->setValueUm(0.0);
        reading->setValueMil(0.0);
        reading->setTextUm(text);
        reading->setTextMil(text);
        reading->setOverRange(below ? -1 : 1);
    } else {
        const double number = entry->number;
        // The cell's own text is kept for its unit and only the other unit's text is written: 100
        // μm gets "3.94" mil, with two decimals, and 2 mil gets "51" μm, with none.
        if (kind == Kind::Micrometre) {
            if (entry->inMil.isNull())
                entry->inMil = FixedText::number(number / MicrometresPerMil, 2);
            reading->setValueUm(number);
            reading->setValueMil(number / MicrometresPerMil);
            reading->setTextUm(value);
            reading->setTextMil(entry->inMil);
        } else {
            if (entry->inMicrometres.isNull())
                entry->inMicrometres = FixedText::number(number * MicrometresPerMil, 0);
            reading->setValueMil(number);
            reading->setValueUm(number * MicrometresPerMil);
            reading->setTextMil(value);
            reading->setTextUm(entry->inMicrometres);
        }
        reading->setOverRange(0);
    }
    reading->setTime(row.at(1).toDateTime());
    reading->setUnit(unit);
    reading->setBasis(row.at(4).toString());
    return reading;
}

// The key is the untrimmed text, so "12" and " 12" take an entry each. Known texts are still found
// when the hash is full; new ones then share m_uncached, so the reference returned holds only
// until the next call.
RowConversion::Value &RowConversion::valueOf(const QString &text)
{
    const auto known = m_values.find(text);
    if (known != m_values.end())
        return known.value();
    Value value;
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    if (trimmed.isEmpty()) {
        value.kind = Value::Blank;
    } else {
        // Text that is neither a usable number nor an over-range mark keeps the default kind
        // NoNumber and is remembered like the rest, so a repeated bad text is not read again.
        value.number = text.toDouble(&isNumber);
        if (isNumber && isThickness(value.number))
            value.kind = Value::Number;
        else if (trimmed == QLatin1String("OL"))
            value.kind = Value::Above;
        else if (trimmed == QLatin1String("-OL"))
            value.kind = Value::Below;
    }
    if (m_values.size() < MaxValues && text.size() <= MaxValueLength)
        return m_values.insert(text, value).value();
    m_uncached = value;
    return m_uncached;
}

// Right from the first call on: the null m_lastUnit equals an empty text, and its answer is
// already Blank. Only the last text is kept, so a sheet that alternates units works each change
// out anew.
RowConversion::Kind RowConversion::unitOf(const QString &text)
{
    if (text == m_lastUnit)
        return m_lastKind;
    m_lastUnit = text;
    if (text.trimmed().isEmpty()) {
        m_lastKind = Kind::Blank;
    } else {
        switch (Thickness::unitOf(text)) {
        case Thickness::Unit::Micrometre:
            m_lastKind = Kind::Micrometre;
            break;
        case Thickness::Unit::Mil:
            m_lastKind = Kind::Mil;
            break;
        case Thickness::Unit::Unknown:
            m_lastKind = Kind::Unknown;
            break;
        }
    }
    return m_lastKind;
}
