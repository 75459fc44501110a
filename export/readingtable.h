#ifndef READINGTABLE_H
#define READINGTABLE_H

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ItemData;

// One row of the reading table as the .xlsx and CSV files keep it: the value as the number the
// table shows, in the item's unit.
struct ReadingRow
{
    QDateTime time;
    double value = 0.0;
    // -1 below the range, 1 above it; the value is then no thickness.
    int overRange = 0;
    QString basis;
};

// The active item's readings as the .xlsx and CSV exports write them, with the lines of the
// workbook's summary sheet.
class ReadingTable
{
public:
    // The file's headers, as the .xls export writes them; file content, so not translated.
    static QStringList headers();
    // "OL" and "-OL": what the files hold in place of an over-range value.
    static QString overRangeText(int overRange);

    // An empty table without an item.
    static ReadingTable of(const ItemData *item);

    QString itemName;
    QString unit;
    // Decimals the item shows its values with.
    int decimals = 1;
    QList<ReadingRow> rows;
    // Rows of the summary sheet, a cell a value (numbers as numbers): the item and its
    // statistics as label and value, and whatever the caller adds.
    QList<QVariantList> summary;
};

#endif // READINGTABLE_H
