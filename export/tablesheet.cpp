/*
 * Fills a worksheet from a table model: headers first, then the number formats, the values and the
 * column widths. It stops at the first range the sheet refuses.
 */
#include "export/tablesheet.h"

#include "export/worksheet.h"
#include "items/datamodel.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {
// Counted from 0 as in the model; in the sheet this is column B.
const int TimeColumn = 1;
}

bool TableSheet::fill(Worksheet &sheet, const QAbstractItemModel &table)
{
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Time"),
        QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Basis")};
    for (int column = 1; column <= headers.size(); ++column)
        sheet.setCell(1, column, headers.at(column - 1));

    const int rows = table.rowCount(QModelIndex());
    const int columns = table.columnCount(QModelIndex());
    // Code 64 is the one before 'A', so 5 columns give 'E'; a single letter reaches no further
    // than 26 columns.
    const QString lastColumn = QChar(64 + columns);
    // The header takes row 1, so 10 table rows end at sheet row 11.
    const QString lastRow = QString::number(rows + 1);
    if (!sheet.setNumberFormat(QStringLiteral("B2:%1%2").arg(QStringLiteral("B"), lastRow),
            QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        || !sheet.setNumberFormat(
            QStringLiteral("C2:%1%2").arg(lastColumn, lastRow), QStringLiteral("@")))
        return false;

    // The times as the date-times they show, where the table gives them: the sheet would only
    // turn their texts back into the same date-times.
    const auto value = [&table](int row, int column) {
        const QModelIndex cell = table.index(row, column, QModelIndex());
        const QVariant dateTime
            = column == TimeColumn ? cell.data(DataModel::DateTimeRole) : QVariant();
        return dateTime.isValid() ? dateTime : cell.data(Qt::DisplayRole);
    };
    if (!sheet.setValues(QStringLiteral("A2:%1%2").arg(lastColumn, lastRow), rows, columns, value))
        return false;
    // Comes last because the widths depend on the cells already filled in.
    sheet.autoFitColumns();
    return true;
}
