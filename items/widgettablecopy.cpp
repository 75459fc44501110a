// Copying the selected rows of the reading table.
#include "app/widget.h"
#include "ui_widget.h"

#include "items/datamodel.h"
#include "items/tablecopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>

void Widget::initTableCopy()
{
    // Ctrl+C while the table has the focus; the table's context menu stays as it is.
    auto *copy = new QAction(tr("Copy"), ui->tv);
    copy->setObjectName(QStringLiteral("actionCopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    ui->tv->addAction(copy);
    connect(copy, &QAction::triggered, this, [this]() {
        QList<int> rows;
        for (const QModelIndex &index : ui->tv->selectionModel()->selectedRows())
            rows.append(index.row());
        if (!rows.isEmpty())
            QApplication::clipboard()->setText(TableCopy::text(*dataModel, rows));
    });
}
