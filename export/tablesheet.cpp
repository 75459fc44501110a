#include "export/tablesheet.h"

#include "export/worksheet.h"

#include <QAbstractItemModel>
#include <QStringList>

bool TableSheet::fill(Worksheet &sheet, const QAbstractItemModel &table)
{
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Time"),
        QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Basis")};
    for (int column = 1; column <= headers.size(); ++column)
        sheet.setCell(1, column, headers.at(column - 1));

    const int rows = table.rowCount(QModelIndex());
    const int columns = table.columnCount(QModelIndex());
    const QString lastColumn = QChar(64 + columns);
    const QString lastRow = QString::number(rows + 1);
    if (!sheet.setNumberFormat(QStringLiteral("B2:%1%2").arg(QStringLiteral("B"), lastRow),
            QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        || !sheet.setNumberFormat(
            QStringLiteral("C2:%1%2").arg(lastColumn, lastRow), QStringLiteral("@")))
        return false;

    QList<QVariantList> values;
    values.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVariantList cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(table.index(row, column, QModelIndex()).data(Qt::DisplayRole));
        values.append(cells);
    }
    if (!sheet.setValues(QStringLiteral("A2:%1%2").arg(lastColumn, lastRow), values))
        return false;
    sheet.autoFitColumns();
    return true;
}
