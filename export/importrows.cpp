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

bool isImport(const QModelIndex &node)
{
    const ItemData *item = node.data(ItemRole).value<ItemData *>();
    return item && item->name().startsWith(QLatin1String("Import"));
}
} // namespace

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
    // it is instead of being read back, and the text is never blank.
    const bool numberCell = valueCell.type() == QVariant::Double;
    if (!numberCell && value.trimmed().isEmpty())
        return refuse(QCoreApplication::translate("ImportRows", "The value cell is empty."));
    if (unit.trimmed().isEmpty())
        return refuse(QCoreApplication::translate("ImportRows", "The unit cell is empty."));
    const Thickness::Unit kind = Thickness::unitOf(unit);
    if (kind == Thickness::Unit::Unknown)
        return refuse(
            QCoreApplication::translate("ImportRows", "The unit \"%1\" is neither \u03bcm nor mil.")
                .arg(unit));

    bool isNumber = numberCell;
    double number = numberCell ? valueCell.toDouble() : 0.0;
    // Qt writes a negative zero as "0", which reads back as zero: zeros go by their text.
    if (!numberCell || number == 0.0)
        number = value.toDouble(&isNumber);
    // Infinity and NaN are no thickness, nor is a value too large for the other unit.
    isNumber = isNumber && std::isfinite(number) && std::isfinite(number * MicrometresPerMil);
    const QString overRange = isNumber ? QString() : value.trimmed();
    if (!isNumber && overRange != QLatin1String("OL") && overRange != QLatin1String("-OL"))
        return refuse(
            QCoreApplication::translate("ImportRows", "The value \"%1\" is no number.").arg(value));

    auto *reading = new DmmData;
    if (!isNumber) {
        const bool below = overRange.startsWith(QLatin1Char('-'));
        const QString text = below ? QStringLiteral("   -OL") : QStringLiteral("    OL");
        reading->setValueUm(0.0);
        reading->setValueMil(0.0);
        reading->setTextUm(text);
        reading->setTextMil(text);
        reading->setOverRange(below ? -1 : 1);
    } else {
        if (kind == Thickness::Unit::Micrometre) {
            reading->setValueUm(number);
            reading->setValueMil(number / MicrometresPerMil);
            reading->setTextUm(value);
            reading->setTextMil(FixedText::number(number / MicrometresPerMil, 2));
        } else {
            reading->setValueMil(number);
            reading->setValueUm(number * MicrometresPerMil);
            reading->setTextMil(value);
            reading->setTextUm(FixedText::number(number * MicrometresPerMil, 0));
        }
        reading->setOverRange(0);
    }
    reading->setTime(row.at(1).toDateTime());
    reading->setUnit(unit);
    reading->setBasis(row.at(4).toString());
    return reading;
}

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

bool ImportRows::appendReadings(ItemData *item, const QList<QVariantList> &rows, QString *problem)
{
    QString why;
    const QList<DmmData *> readings = toReadings(rows, &why);
    for (DmmData *reading : readings)
        item->appendReading(reading, false);
    if (problem)
        *problem = why;
    return why.isEmpty();
}
