#ifndef TABLEWINDOW_H
#define TABLEWINDOW_H

// Driving the main window's table export and import as a user does: readings in, the export
// and import dialogs answered, the message read.

#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QTreeView>

namespace TableWindow {

const QString Exported = QStringLiteral("The datas is exported successfully.");
const QString ExportFailed = QStringLiteral("The datas is exported failed.");
const QString Imported = QStringLiteral("The datas is imported successfully.");
const QString ImportFailed = QStringLiteral("The datas is imported failed.");

inline WindowTest::Answer acceptDialog()
{
    return [](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    };
}

// The readings measured live into the active item.
inline void feed(Widget *window, const QList<DmmData *> &readings)
{
    testGauge()->emitOpened();
    WindowTest::find<QAction>(window, "actionStart")->trigger();
    for (DmmData *reading : readings)
        testGauge()->emitDisplay(reading);
    WindowTest::find<QAction>(window, "actionStop")->trigger();
}

// Export with the table chosen: `fileDialog` answers the save dialog, `more` what follows it
// (a question before a file is replaced); returns the message the export ends with.
inline QString exportTo(
    Widget *window, const WindowTest::Answer &fileDialog, const QList<WindowTest::Answer> &more)
{
    QString seen;
    WindowTest::answerInTurn(QList<WindowTest::Answer> {acceptDialog(), fileDialog} + more
        + QList<WindowTest::Answer> {WindowTest::messageBoxAnswer(QMessageBox::Ok, &seen)});
    WindowTest::find<QAction>(window, "actionExport")->trigger();
    return seen;
}

// Import of the file; returns the message the import ends with.
inline QString importFrom(Widget *window, const QString &fileName)
{
    QString seen;
    WindowTest::answerInTurn({WindowTest::fileDialogAnswer(fileName),
        WindowTest::messageBoxAnswer(QMessageBox::Ok, &seen)});
    WindowTest::find<QAction>(window, "actionImport")->trigger();
    return seen;
}

inline ItemData *activeItem(Widget *window)
{
    const QAbstractItemModel *tree = WindowTest::find<QTreeView>(window, "tvItems")->model();
    for (int group = 0; group < tree->rowCount(); ++group) {
        const QModelIndex parent = tree->index(group, 0);
        for (int row = 0; row < tree->rowCount(parent); ++row) {
            const QModelIndex node = tree->index(row, 0, parent);
            if (node.data(ActiveRole).toBool())
                return node.data(ItemRole).value<ItemData *>();
        }
    }
    return nullptr;
}

} // namespace TableWindow

#endif // TABLEWINDOW_H
