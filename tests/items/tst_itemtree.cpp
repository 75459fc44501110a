/*
 * Drives the application window through its item tree and checks names, marks, tool bar, table and
 * the Start and Stop actions. A test gets a new window but shares the test gauge, which init()
 * sets back to a known state. Two notions must be kept apart: the current node decides which
 * actions are offered, while the active item is the marked one that fills the table and takes live
 * readings. The dialogs are modal, so an answer is arranged before the action that opens the
 * dialog is triggered.
 */
#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/items/itemwindow.h"
#include "tests/items/readingfactory.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace ItemWindow;

using Step = std::function<void(Widget *)>;
// Lets a test table hold functions that act on the window, as a column of QVariants.
Q_DECLARE_METATYPE(Step)

namespace {
// The specified entries, then ours.
const QStringList childActions {"actionItemSetToActive", "actionItemRename", "actionItemNew",
    "actionItemDelete", "actionInspection"};
const QStringList storeActions {"actionItemSetToActive", "actionItemDownload", "actionInspection"};

// Rows on display, which can differ from what the items hold: activating an item fills the table,
// a direct append to the item does not.
int tableRows(const Widget *window)
{
    return WindowTest::find<QTableView>(window, "tv")->model()->rowCount();
}

// Readings held by all items together.
int allReadings(const Widget *window)
{
    // The sum over "Store Data" and the children of "Live Data" shows whether a live reading was
    // kept at all, whichever item took it.
    int n = itemAt(storeNode(window))->readings().size();
    for (int row = 0; row < model(window)->rowCount(liveNode(window)); ++row)
        n += itemAt(itemNode(window, row))->readings().size();
    return n;
}

// Calls the window's slot by name, without a dialog. The direct connection makes the item exist on
// return. A failed QVERIFY leaves only this helper, so the test must ask currentTestFailed().
void importItem(Widget *window, const QString &name)
{
    QVERIFY(QMetaObject::invokeMethod(window, "newItem", Qt::DirectConnection, Q_ARG(QString, name),
        Q_ARG(ItemData::DataType, ItemData::ImportData)));
}

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        // The message handler is a plain function pointer and its lambda can capture nothing, so
        // it finds the list through this static pointer. Only one DebugLines may therefore live at
        // a time.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                // Other message types are neither kept nor passed on to the previous handler while
                // this object lives.
                if (type == QtDebugMsg)
                    s_lines->append(message);
            });
    }
    // Puts the earlier handler back before the list it would write to is gone.
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return m_lines; }

private:
    static QStringList *s_lines;
    QStringList m_lines;
    QtMessageHandler m_previous;
};
QStringList *DebugLines::s_lines = nullptr;
} // namespace

class TestItemTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpTree();
    void newProposesName_data();
    void newProposesName();
    void newTrimsOrCancels_data();
    void newTrimsOrCancels();
    void rename_data();
    void rename();
    void groupsRefuseRenameAndDelete();
    void activatingTheActiveItemChangesNothing();
    void liveDataCannotBeActivated();
    void storeDataActivationDisablesStart();
    void deleteActiveItemActivatesNeighbour();
    void deleteOnlyItemLeavesNoActiveItem();
    void deleteNonActiveItemEmptiesViews();
    void deleteAnsweredNo();
    void actionsPerNode_data();
    void actionsPerNode();
    void noCurrentNodeNoMenu();
    void stopStep_data();
    void stopStep();
    void editTraceSkipsRowZero();

private:
    void startMeasuring(bool gaugeStaysOpen);

    Widget *window = nullptr;
    // Not owned: testGauge() supplies it and cleanup() leaves it alone, so its state carries over
    // from one test to the next until init() resets it.
    TestGaugeControl *gauge = nullptr;
};

void TestItemTree::init()
{
    gauge = testGauge();
    QVERIFY(gauge);
    // Reset before the window is built, so that the window starts with a gauge that reports itself
    // closed.
    gauge->setOpen(false);
    gauge->setOpenResult(true);
    window = new Widget;
}

void TestItemTree::cleanup()
{
    delete window;
    window = nullptr;
}

// Connects, starts a measurement, and, unless told otherwise, lets the gauge report its
// connection closed without the closed signal, so Start's state after a stop step tells.
void TestItemTree::startMeasuring(bool gaugeStaysOpen)
{
    // Start becomes available with the gauge's opened signal, so that comes first. The checks here
    // leave only this helper when they fail, so a caller has to ask currentTestFailed() before it
    // goes on.
    gauge->emitOpened();
    QVERIFY(action(window, "actionStart")->isEnabled());
    action(window, "actionStart")->trigger();
    QVERIFY(action(window, "actionStop")->isEnabled());
    gauge->setOpen(gaugeStaysOpen);
}

void TestItemTree::startUpTree()
{
    QTreeView *view = tree(window);
    auto *itemModel = qobject_cast<TvItemModel *>(view->model());
    QVERIFY(itemModel);
    QCOMPARE(itemModel->parent(), window);
    QCOMPARE(itemModel->rowCount(), 2);
    QCOMPARE(itemModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));

    QCOMPARE(storeNode(window).data().toString(), QStringLiteral("Store Data"));
    QCOMPARE(liveNode(window).data().toString(), QStringLiteral("Live Data"));
    QCOMPARE(itemNames(window), QStringList({"Measure1"}));
    QCOMPARE(itemAt(storeNode(window))->dataType(), ItemData::StoreData);
    QCOMPARE(itemAt(liveNode(window))->dataType(), ItemData::LiveData);
    ItemData *first = itemAt(itemNode(window, 0));
    QCOMPARE(first->dataType(), ItemData::MeasureData);
    // No QObject parent means that no parent deletes the item along with itself.
    QVERIFY(first->parent() == nullptr);
    QCOMPARE(first->unit(), Readings::micrometre());

    QVERIFY(view->isExpanded(liveNode(window)));
    QVERIFY(view->isHeaderHidden());
    QVERIFY(view->isAnimated());
    QVERIFY(view->header()->stretchLastSection());
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    // In a new window the same node is both active, shown by the mark and the bold font, and
    // current.
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
    QCOMPARE(itemNode(window, 0).data(Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));
    QCOMPARE(view->currentIndex(), itemNode(window, 0));
    QCOMPARE(toolBarActions(window), childActions);
    // Start stays off although a measurement item is active, because the gauge has not opened yet.
    QVERIFY(!action(window, "actionStart")->isEnabled());
    QVERIFY(!action(window, "actionStop")->isEnabled());
}

void TestItemTree::newProposesName_data()
{
    QTest::addColumn<Step>("before");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("names");

    // The proposed number is one more than the count of measurement items whose name starts with
    // "Measure", with case respected. It is not the lowest free number.
    QTest::newRow("only Measure1")
        << Step([](Widget *) {}) << "Measure2" << QStringList {"Measure1", "Measure2"};
    QTest::newRow("Measure1 renamed to Alpha")
        << Step([](Widget *w) { QVERIFY(renameItem(w, itemNode(w, 0), "Alpha")); }) << "Measure1"
        << QStringList {"Alpha", "Measure1"};
    // Only the item named Measure2 is left, so the count is 1 and the proposal is Measure2 again.
    // Two items may bear the same name.
    QTest::newRow("Measure1 of two deleted") << Step([](Widget *w) {
        QVERIFY(newItem(w, "Measure2"));
        QVERIFY(deleteItem(w, itemNode(w, 0)));
    }) << "Measure2" << QStringList {"Measure2", "Measure2"};
    QTest::newRow("imported items do not count")
        << Step([](Widget *w) { importItem(w, "Import1"); }) << "Measure2"
        << QStringList {"Measure1", "Import1", "Measure2"};
    // "Measured" still starts with the prefix, so it counts and the proposal moves on to Measure2.
    QTest::newRow("any name starting with Measure counts")
        << Step([](Widget *w) { QVERIFY(renameItem(w, itemNode(w, 0), "Measured")); }) << "Measure2"
        << QStringList {"Measured", "Measure2"};
    QTest::newRow("lower-case measure does not count")
        << Step([](Widget *w) { QVERIFY(renameItem(w, itemNode(w, 0), "measure1")); }) << "Measure1"
        << QStringList {"measure1", "Measure1"};
}

void TestItemTree::newProposesName()
{
    QFETCH(Step, before);
    QFETCH(QString, proposed);
    QFETCH(QStringList, names);
    // A QVERIFY that fails inside a step returns from the lambda only, hence the question right
    // after it.
    before(window);
    if (QTest::currentTestFailed())
        return;

    InputSeen seen;
    // Must stand before trigger(), which does not return while the dialog is open; `seen` is
    // filled in meanwhile.
    answerInput(&seen, proposed);
    action(window, "actionItemNew")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QString());
    QCOMPARE(seen.label, QStringLiteral("Name:"));
    QCOMPARE(seen.text, proposed);

    QCOMPARE(itemNames(window), names);
    // A new item goes to the end of "Live Data" and becomes both active and current.
    const QModelIndex added = itemNode(window, names.size() - 1);
    QCOMPARE(itemAt(added)->dataType(), ItemData::MeasureData);
    QCOMPARE(markedNodes(window), QStringList({proposed}));
    QCOMPARE(tree(window)->currentIndex(), added);
    QCOMPARE(toolBarActions(window), childActions);
}

void TestItemTree::newTrimsOrCancels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("names");

    // Blanks are cut from both ends only; the one inside the name stays.
    QTest::newRow("blanks around")
        << " \t Spaced name  " << true << QStringList {"Measure1", "Spaced name"};
    // Trimming leaves an empty name, which creates nothing even though the dialog was accepted.
    QTest::newRow("blanks only") << "   " << true << QStringList {"Measure1"};
    QTest::newRow("empty") << "" << true << QStringList {"Measure1"};
    QTest::newRow("cancel") << "Measure2" << false << QStringList {"Measure1"};
}

void TestItemTree::newTrimsOrCancels()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, names);

    InputSeen seen;
    answerInput(&seen, typed, accept);
    action(window, "actionItemNew")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(itemNames(window), names);
    // The last name is the new item where one was made, and otherwise Measure1, which was active
    // from the start.
    QCOMPARE(markedNodes(window), QStringList({names.last()}));
}

void TestItemTree::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");

    QTest::newRow("trimmed") << "  Alpha  " << true << "Alpha";
    // An empty result keeps the old name. That is Measure2 here, because the test renames the
    // first item to it beforehand.
    QTest::newRow("blanks only") << "  " << true << "Measure2";
    QTest::newRow("cancel") << "Alpha" << false << "Measure2";
}

void TestItemTree::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QVERIFY(newItem(window, "Measure2"));
    const QModelIndex measure1 = itemNode(window, 0);
    // The new second item is active, so the rename works on a node that is current but not active.
    // Giving it the name Measure2 also shows that a duplicate name is accepted.
    tree(window)->setCurrentIndex(measure1);
    QVERIFY(renameItem(window, measure1, "Measure2"));

    InputSeen seen;
    answerInput(&seen, typed, accept);
    action(window, "actionItemRename")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QString());
    QCOMPARE(seen.label, QStringLiteral("New name:"));
    // The dialog offers the present name for editing, so it must show the result of the rename
    // just made.
    QCOMPARE(seen.text, QStringLiteral("Measure2"));
    QCOMPARE(itemNames(window), QStringList({name, "Measure2"}));
    QCOMPARE(itemAt(measure1)->name(), name);
    // Renaming does not move the active mark.
    QCOMPARE(markedNodes(window), QStringList({"Measure2"}));
}

void TestItemTree::groupsRefuseRenameAndDelete()
{
    // Triggers the actions directly, past the tool bar, which does not offer them for these nodes.
    // The refusal has to come from the code that runs the action.
    const auto rename = [this]() { action(window, "actionItemRename")->trigger(); };
    const auto remove = [this]() { action(window, "actionItemDelete")->trigger(); };
    tree(window)->setCurrentIndex(storeNode(window));
    QVERIFY(!opensDialog(rename));
    QVERIFY(!opensDialog(remove));
    // Delete is never offered for "Live Data"; run anyway, it must not take the group away.
    tree(window)->setCurrentIndex(liveNode(window));
    QVERIFY(!opensDialog(remove));

    QCOMPARE(model(window)->rowCount(), 2);
    QCOMPARE(storeNode(window).data().toString(), QStringLiteral("Store Data"));
    QCOMPARE(liveNode(window).data().toString(), QStringLiteral("Live Data"));
    QCOMPARE(itemNames(window), QStringList({"Measure1"}));
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
    // Adding an item afterwards shows that the "Live Data" group still takes children.
    QVERIFY(newItem(window, "Measure2"));
    QCOMPARE(itemNames(window), QStringList({"Measure1", "Measure2"}));
}

void TestItemTree::activatingTheActiveItemChangesNothing()
{
    // Changes the item without the window's knowledge. A real activation would load the three rows
    // and set the unit back to micrometres, so the empty table and the kept "mil" show that
    // nothing was done.
    ItemData *measure1 = itemAt(itemNode(window, 0));
    Readings::append(measure1, {10, 20, 30});
    measure1->setUnit(QStringLiteral("mil"));

    activate(window, itemNode(window, 0));
    QCOMPARE(tableRows(window), 0);
    QCOMPARE(measure1->unit(), QStringLiteral("mil"));
    QCOMPARE(WindowTest::find<QLabel>(window, "lcdNum")->text(), QStringLiteral("Num:0"));
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
}

void TestItemTree::liveDataCannotBeActivated()
{
    // Makes Measure2 active, so that activating Measure1 at the end is a visible change.
    QVERIFY(newItem(window, "Measure2"));
    // Mouse events need a window on screen and laid out, or the node has no usable position.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTreeView *view = tree(window);
    QSignalSpy activated(view, &QAbstractItemView::activated);
    // A real double click: press and release, then the double-click event and its release.
    const auto doubleClick = [view](const QModelIndex &index) {
        const QPoint pos = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pos);
    };

    doubleClick(liveNode(window));
    // The view does report the double click, so it is the window that ignores it for this node.
    QCOMPARE(activated.count(), 1);
    QCOMPARE(markedNodes(window), QStringList({"Measure2"}));
    activate(window, liveNode(window));
    QCOMPARE(markedNodes(window), QStringList({"Measure2"}));

    // The same double click activates an item.
    view->expandAll();
    // A node needs a visible rectangle to be clicked. QTreeView folds and unfolds a parent on a
    // double click by default, so the one on "Live Data" may have hidden this row.
    doubleClick(itemNode(window, 0));
    QCOMPARE(activated.count(), 2);
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
}

void TestItemTree::storeDataActivationDisablesStart()
{
    gauge->emitOpened();
    QVERIFY(action(window, "actionStart")->isEnabled());
    ItemData *store = itemAt(storeNode(window));
    // Set to mil on purpose: activation must bring the unit back to micrometres, so the table
    // shows 20.0 and not 0.79.
    store->setUnit(QStringLiteral("mil"));
    store->appendReading(Readings::make(12.5, 0.49), true);
    store->appendReading(Readings::make(20, 0.79), true);

    activate(window, storeNode(window));
    QCOMPARE(markedNodes(window), QStringList({"Store Data"}));
    QCOMPARE(store->unit(), Readings::micrometre());
    // The gauge is open, yet Start goes off, because "Store Data" is not an item to measure into.
    QVERIFY(!action(window, "actionStart")->isEnabled());
    QVERIFY(!action(window, "actionStop")->isEnabled());
    QCOMPARE(tableRows(window), 2);
    const QAbstractItemModel *table = WindowTest::find<QTableView>(window, "tv")->model();
    QCOMPARE(table->index(1, 2).data().toString(), QStringLiteral("20.0"));
    QCOMPARE(table->index(1, 3).data().toString(), Readings::micrometre());
    QCOMPARE(storeNode(window).data(Qt::ForegroundRole).value<QColor>(),
        QColor(QStringLiteral("#d57d00")));

    // Going back to a measurement item is enough to enable Start again; the gauge need not open a
    // second time.
    activate(window, itemNode(window, 0));
    QVERIFY(action(window, "actionStart")->isEnabled());
}

void TestItemTree::deleteActiveItemActivatesNeighbour()
{
    // These two readings do not reach the table yet. They appear only when deleting the other item
    // activates this one, which the row count at the end shows.
    Readings::append(itemAt(itemNode(window, 0)), {10, 20});
    QVERIFY(newItem(window, "Measure2"));
    QPointer<DmmData> reading = Readings::micrometres(30);
    itemAt(itemNode(window, 1))->appendReading(reading, true);

    tree(window)->setCurrentIndex(itemNode(window, 1));
    QString question;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // A value the box cannot have, so that the later check for an empty title proves the title was
    // read.
    QString title = QStringLiteral("unset");
    // Runs inside trigger(), while the box is open, so capturing the locals by reference is fine.
    WindowTest::whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->text();
        title = box->windowTitle();
        defaultButton = box->standardButton(box->defaultButton());
        box->button(QMessageBox::Yes)->click();
    });
    action(window, "actionItemDelete")->trigger();
    QCOMPARE(question, QStringLiteral("Are you sure delete this item?"));
    QCOMPARE(title, QString());
    // With No as the default button, a hasty Enter deletes nothing.
    QCOMPARE(defaultButton, QMessageBox::No);

    QVERIFY(reading.isNull());
    QCOMPARE(itemNames(window), QStringList({"Measure1"}));
    QCOMPARE(tree(window)->currentIndex(), itemNode(window, 0));
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
    QCOMPARE(tableRows(window), 2);
    QCOMPARE(toolBarActions(window), childActions);
}

void TestItemTree::deleteOnlyItemLeavesNoActiveItem()
{
    QPointer<DmmData> reading = Readings::micrometres(30);
    itemAt(itemNode(window, 0))->appendReading(reading, true);
    // Measure1 is active already, and activating it again would do nothing. The detour over "Store
    // Data" makes it a real change, which loads the reading into the table.
    activate(window, storeNode(window));
    activate(window, itemNode(window, 0));
    QCOMPARE(tableRows(window), 1);

    QVERIFY(deleteItem(window, itemNode(window, 0)));
    QVERIFY(reading.isNull());
    QCOMPARE(itemNames(window), QStringList());
    // Without a neighbour the parent becomes current, but it cannot be activated, so no node is
    // marked.
    QCOMPARE(tree(window)->currentIndex(), liveNode(window));
    QCOMPARE(markedNodes(window), QStringList());
    QCOMPARE(tableRows(window), 0);
    QCOMPARE(toolBarActions(window), QStringList({"actionItemNew"}));

    // With no active item a live reading has nowhere to go.
    gauge->emitOpened();
    // The gauge is open and sends a reading, but the sum over all items must stay 0.
    gauge->emitDisplay(Readings::micrometres(40));
    QCOMPARE(allReadings(window), 0);
}

void TestItemTree::deleteNonActiveItemEmptiesViews()
{
    QVERIFY(newItem(window, "Measure2"));
    Readings::append(itemAt(itemNode(window, 0)), {10, 20, 30});
    activate(window, itemNode(window, 0));
    QCOMPARE(tableRows(window), 3);

    // Deleting an item that is not active still leaves the window without an active one and
    // empties the table, histogram and chart. The readings of Measure1 stay in the item, as the
    // last check shows.
    QVERIFY(deleteItem(window, itemNode(window, 1)));
    QCOMPARE(itemNames(window), QStringList({"Measure1"}));
    QCOMPARE(tableRows(window), 0);
    QVERIFY(histogram(window)->valueList().isEmpty());
    QCOMPARE(chart(window)->pointCount(0), 0);
    // The old active node keeps its look although no item is active now.
    QCOMPARE(markedNodes(window), QStringList({"Measure1"}));
    QCOMPARE(itemNode(window, 0).data(Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));

    // Since nothing is active, activating that node is a real change again.
    activate(window, itemNode(window, 0));
    QCOMPARE(tableRows(window), 3);
}

void TestItemTree::deleteAnsweredNo()
{
    QVERIFY(newItem(window, "Measure2"));
    tree(window)->setCurrentIndex(itemNode(window, 0));
    QString question;
    // Also fetches the question's text, so that the test can tell that the box really appeared.
    WindowTest::answerMessageBox(QMessageBox::No, &question);
    action(window, "actionItemDelete")->trigger();
    QVERIFY(!question.isEmpty());
    QCOMPARE(itemNames(window), QStringList({"Measure1", "Measure2"}));
    QCOMPARE(markedNodes(window), QStringList({"Measure2"}));
}

void TestItemTree::actionsPerNode_data()
{
    QTest::addColumn<Step>("select");
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("measurement item")
        << Step([](Widget *w) { tree(w)->setCurrentIndex(itemNode(w, 0)); }) << childActions;
    QTest::newRow("imported item") << Step([](Widget *w) {
        importItem(w, "Import1");
        // Moves away and back, so that the imported item becomes current through a real change of
        // node, whatever the import made current.
        tree(w)->setCurrentIndex(storeNode(w));
        tree(w)->setCurrentIndex(itemNode(w, 1));
    }) << childActions;
    QTest::newRow("Store Data") << Step([](Widget *w) { tree(w)->setCurrentIndex(storeNode(w)); })
                                << storeActions;
    QTest::newRow("Live Data") << Step([](Widget *w) { tree(w)->setCurrentIndex(liveNode(w)); })
                               << QStringList {"actionItemNew"};
}

void TestItemTree::actionsPerNode()
{
    QFETCH(Step, select);
    QFETCH(QStringList, actions);
    // Start from a node of another kind, so the tool bar really has to change.
    tree(window)->setCurrentIndex(liveNode(window));
    // This step from "Live Data" to "Store Data" is the change that the "Store Data" row needs, as
    // its own select() picks the node that is current already. The other rows change in select().
    tree(window)->setCurrentIndex(storeNode(window));
    select(window);

    QCOMPARE(toolBarActions(window), actions);
    bool shown = false;
    QCOMPARE(contextMenuActions(window, &shown), actions);
    QVERIFY(shown);
    // A menu left open would catch the input of later tests.
    QVERIFY(!QApplication::activePopupWidget());
}

void TestItemTree::noCurrentNodeNoMenu()
{
    tree(window)->setCurrentIndex(storeNode(window));
    tree(window)->selectionModel()->clearCurrentIndex();
    QVERIFY(!tree(window)->currentIndex().isValid());

    // Starts as true, so that false can only come from the helper.
    bool shown = true;
    QCOMPARE(contextMenuActions(window, &shown), QStringList());
    QVERIFY(!shown);
    // The tool bar keeps the actions of the last current node.
    QCOMPARE(toolBarActions(window), storeActions);
}

void TestItemTree::stopStep_data()
{
    QTest::addColumn<Step>("step");
    // `gaugeOpen` is what the gauge reports after the start, and `stops` says whether the step
    // must end the measurement.
    QTest::addColumn<bool>("gaugeOpen");
    QTest::addColumn<bool>("stops");

    // stopStep() has added Measure2, so row 1 is the active item and row 0 the other one.
    const Step activateOther = [](Widget *w) { activate(w, itemNode(w, 0)); };
    const Step addItem = [](Widget *w) { QVERIFY(newItem(w, "Measure3")); };
    const Step renameActive = [](Widget *w) { QVERIFY(renameItem(w, itemNode(w, 1), "Alpha")); };
    const Step renameOther = [](Widget *w) { QVERIFY(renameItem(w, itemNode(w, 0), "Alpha")); };

    QTest::newRow("activating another item, gauge open") << activateOther << true << true;
    QTest::newRow("activating another item, gauge closed") << activateOther << false << true;
    QTest::newRow("New, gauge open") << addItem << true << true;
    QTest::newRow("New, gauge closed") << addItem << false << true;
    QTest::newRow("Rename of the active item") << renameActive << true << true;
    // A rename that goes through ends the measurement even when it concerns an item that takes no
    // readings.
    QTest::newRow("Rename of another item, gauge closed") << renameOther << false << true;
    QTest::newRow("deleting the active item")
        << Step([](Widget *w) { QVERIFY(deleteItem(w, itemNode(w, 1))); }) << true << true;
    // From here on the steps change nothing: the item is active already, cannot be activated, or
    // the dialog brings no name. The measurement must go on.
    QTest::newRow("activating the active item")
        << Step([](Widget *w) { activate(w, itemNode(w, 1)); }) << true << false;
    QTest::newRow("activating Live Data")
        << Step([](Widget *w) { activate(w, liveNode(w)); }) << true << false;
    QTest::newRow("New with a blank name")
        << Step([](Widget *w) { QVERIFY(newItem(w, "   ")); }) << true << false;
    QTest::newRow("Rename cancelled") << Step([](Widget *w) {
        tree(w)->setCurrentIndex(itemNode(w, 1));
        InputSeen seen;
        answerInput(&seen, "Alpha", false);
        action(w, "actionItemRename")->trigger();
        QVERIFY(seen.shown);
    }) << true << false;
}

void TestItemTree::stopStep()
{
    QFETCH(Step, step);
    QFETCH(bool, gaugeOpen);
    QFETCH(bool, stops);
    // Comes before the start, because adding an item would itself stop the measurement.
    QVERIFY(newItem(window, "Measure2"));
    startMeasuring(gaugeOpen);
    if (QTest::currentTestFailed())
        return;

    step(window);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(action(window, "actionStop")->isEnabled(), !stops);
    // Start needs both, a stopped measurement and an open gauge. In "New, gauge closed" Start and
    // Stop are therefore both off.
    QCOMPARE(action(window, "actionStart")->isEnabled(), stops && gaugeOpen);

    // Only a running measurement takes a live reading.
    const int before = allReadings(window);
    // The count is taken after the step, since deleting an item takes its readings away too. A
    // running measurement adds exactly one.
    gauge->emitDisplay(Readings::micrometres(15));
    QCOMPARE(allReadings(window), before + (stops ? 0 : 1));
}

void TestItemTree::editTraceSkipsRowZero()
{
    QVERIFY(newItem(window, "Measure2"));
    QAbstractItemModel *m = model(window);
    // Installed after Measure2 was added, so that lines written while adding it are not collected.
    DebugLines debug;
    QVERIFY(m->setData(itemNode(window, 0), QStringLiteral("edited"), Qt::EditRole));
    QVERIFY(m->setData(itemNode(window, 1), QStringLiteral("edited"), Qt::EditRole));
    QVERIFY(m->setData(itemNode(window, 1), QStringLiteral("Measure2"), Qt::EditRole));
    // Three edits, one of them on row 0 under "Live Data", must leave exactly this one line; any
    // other debug output in between would fail the comparison too.
    QCOMPARE(debug.lines(), QStringList({"slotItemModeleditDataChanged  Measure2"}));
}

// The window needs a full QApplication, unlike the item and model tests.
QTEST_MAIN(TestItemTree)
#include "tst_itemtree.moc"
