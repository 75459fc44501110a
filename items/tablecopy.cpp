/*
 * Turns chosen rows of a model into tab-separated text, reading each cell's display text through
 * the model; no rows give an empty text.
 */
#include "items/tablecopy.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <algorithm>

QString TableCopy::text(const QAbstractItemModel &table, QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first: 3, 1, 3
    // becomes 1, 3.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QString text;
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column) {
            QString cell = table.index(row, column).data(Qt::DisplayRole).toString();
            cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
            cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
            cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells.append(cell);
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}
