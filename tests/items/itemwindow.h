#ifndef ITEMWINDOW_H
#define ITEMWINDOW_H

// Helpers for the tests that drive the item tree and the item views of a real main window.

#include "app/widget.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

namespace ItemWindow {

enum TopLevelRow { StoreRow = 0, LiveRow = 1 };

inline QTreeView *tree(const Widget *window)
{
    return WindowTest::find<QTreeView>(window, "tvItems");
}

inline QAbstractItemModel *model(const Widget *window)
{
    return tree(window)->model();
}

inline Histogram *histogram(const Widget *window)
{
    return WindowTest::find<Histogram>(window, "Histogram1");
}

inline DMMChart *chart(const Widget *window)
{
    return WindowTest::find<DMMChart>(window, "chart");
}

inline QAction *action(const Widget *window, const char *name)
{
    return WindowTest::find<QAction>(window, name);
}

inline QModelIndex storeNode(const Widget *window)
{
    return model(window)->index(StoreRow, 0);
}

inline QModelIndex liveNode(const Widget *window)
{
    return model(window)->index(LiveRow, 0);
}

// The n-th item under "Live Data".
inline QModelIndex itemNode(const Widget *window, int n)
{
    return model(window)->index(n, 0, liveNode(window));
}

inline ItemData *itemAt(const QModelIndex &index)
{
    return index.data(ItemRole).value<ItemData *>();
}

// Display texts of the items under "Live Data", in tree order.
inline QStringList itemNames(const Widget *window)
{
    QStringList names;
    for (int row = 0; row < model(window)->rowCount(liveNode(window)); ++row)
        names << itemNode(window, row).data().toString();
    return names;
}

// Display texts of every node that carries the active mark.
inline QStringList markedNodes(const Widget *window)
{
    QStringList names;
    const QAbstractItemModel *m = model(window);
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex group = m->index(row, 0);
        if (group.data(ActiveRole).toBool())
            names << group.data().toString();
        for (int child = 0; child < m->rowCount(group); ++child) {
            if (m->index(child, 0, group).data(ActiveRole).toBool())
                names << m->index(child, 0, group).data().toString();
        }
    }
    return names;
}

inline QStringList objectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *a : actions)
        names << a->objectName();
    return names;
}

inline QStringList toolBarActions(const Widget *window)
{
    return objectNames(WindowTest::find<QToolBar>(window, "itemToolBar")->actions());
}

// Asks the tree for its context menu and returns the actions of the menu that pops up, closing
// it; `shown` tells whether a menu appeared at all.
inline QStringList contextMenuActions(const Widget *window, bool *shown = nullptr)
{
    QStringList names;
    bool popped = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            popped = true;
            names = objectNames(menu->actions());
            menu->close();
        }
    });
    poll.start(10);
    QTreeView *view = tree(window);
    const QPoint pos = view->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
    QApplication::sendEvent(view, &event);
    if (shown)
        *shown = popped;
    return names;
}

// What a text input dialog offered: its title, label and initial text.
struct InputSeen
{
    bool shown = false;
    QString title;
    QString label;
    QString text;
};

// Answers the next input dialog with `text` (or cancels it) and records what it offered.
inline void answerInput(InputSeen *seen, const QString &text, bool accept = true)
{
    WindowTest::whenModal([seen, text, accept](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        if (!input) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = input->windowTitle();
        seen->label = input->labelText();
        seen->text = input->textValue();
        input->setTextValue(text);
        accept ? input->accept() : input->reject();
    });
}

// Runs `step` and tells whether it opened a modal dialog (which is rejected at once).
inline bool opensDialog(const std::function<void()> &step)
{
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&opened]() {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    poll.start(10);
    step();
    return opened;
}

// Runs the New command, naming the item `name`; false when no input dialog came.
inline bool newItem(Widget *window, const QString &name)
{
    InputSeen seen;
    answerInput(&seen, name);
    action(window, "actionItemNew")->trigger();
    return seen.shown;
}

// Makes `index` current and runs the Delete command, answering Yes; false when no question came.
inline bool deleteItem(Widget *window, const QModelIndex &index)
{
    tree(window)->setCurrentIndex(index);
    QString question;
    WindowTest::answerMessageBox(QMessageBox::Yes, &question);
    action(window, "actionItemDelete")->trigger();
    return !question.isEmpty();
}

// Makes `index` current and runs the Rename command with `name`; false when no input dialog came.
inline bool renameItem(Widget *window, const QModelIndex &index, const QString &name)
{
    tree(window)->setCurrentIndex(index);
    InputSeen seen;
    answerInput(&seen, name);
    action(window, "actionItemRename")->trigger();
    return seen.shown;
}

// Makes `index` current and runs Set to active.
inline void activate(Widget *window, const QModelIndex &index)
{
    tree(window)->setCurrentIndex(index);
    action(window, "actionItemSetToActive")->trigger();
}

} // namespace ItemWindow

#endif // ITEMWINDOW_H
