// The reading table's view shows on screen what a plain QTableView laid out and painted whole
// shows, however rows arrive: what it leaves unpainted after an append must be what was already
// there, and what it lays out later must be laid out before the window paints.
#include "items/readingtableview.h"
#include "items/rowheaderview.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// What the window's backing store holds for `view`: the pixels on screen.
QImage onScreen(QWidget *view)
{
    const QPoint at = view->mapTo(view->window(), QPoint());
    return view->screen()
        ->grabWindow(view->window()->winId(), at.x(), at.y(), view->width(), view->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A widget painted afresh, every cell.
QImage repainted(QWidget *view)
{
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A window holding one table view over the model, at the size of the tests' windows.
QWidget *newWindow(QTableView *view, QAbstractItemModel *model)
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    view->setParent(window);
    layout->addWidget(view);
    view->setVerticalHeader(new RowHeaderView(view));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Only one of the two windows can be active: neither view takes the focus, whose frame
    // around the current cell would tell them apart.
    view->setFocusPolicy(Qt::NoFocus);
    window->resize(360, 300);
    window->show();
    return window;
}

QList<QStandardItem *> newRow(QRandomGenerator &random, int number)
{
    QList<QStandardItem *> row;
    row << new QStandardItem(QString::number(number));
    row << new QStandardItem(QString::number(random.bounded(20, 1250)) + QStringLiteral(".0"));
    row << new QStandardItem(random.bounded(2) ? QStringLiteral("\u03bcm") : QStringLiteral("mil"));
    for (QStandardItem *cell : row)
        cell->setTextAlignment(Qt::AlignCenter);
    return row;
}

} // namespace

class TestReadingTableView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void screenMatchesFullRepaint_data();
    void screenMatchesFullRepaint();
    void followsNewestRowWhenShown();

private:
    // What the plain view shows at the scroll position and font of ours.
    QImage plainView();

    QStandardItemModel *model = nullptr;
    QWidget *window = nullptr;
    ReadingTableView *view = nullptr;
    QWidget *plainWindow = nullptr;
    QTableView *plain = nullptr;
};

void TestReadingTableView::init()
{
    model = new QStandardItemModel(0, 3);
    view = new ReadingTableView;
    window = newWindow(view, model);
    plain = new QTableView;
    plainWindow = newWindow(plain, model);
    plain->setSelectionModel(view->selectionModel());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(QTest::qWaitForWindowExposed(plainWindow));
}

void TestReadingTableView::cleanup()
{
    delete window;
    delete plainWindow;
    delete model;
}

QImage TestReadingTableView::plainView()
{
    plain->setFont(view->font());
    for (int column = 0; column < model->columnCount(); ++column)
        plain->setColumnWidth(column, view->columnWidth(column));
    plain->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
    return repainted(plain);
}

void TestReadingTableView::screenMatchesFullRepaint_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startRows");
    // Below a screenful at the start the rows appear inside the viewport, and the scroll bar
    // comes up during the run; past 9,999 the row header grows a digit.
    QTest::newRow("empty table") << 1u << 0;
    QTest::newRow("a few rows") << 2u << 3;
    QTest::newRow("rows past a screenful") << 3u << 40;
    QTest::newRow("row numbers gaining a digit") << 4u << 9990;
}

// Random runs of appends, each frame following the newest row or not, with selections, edits,
// removals, column widths and scrolling between them: after each step the screen holds what the
// plain view paints.
void TestReadingTableView::screenMatchesFullRepaint()
{
    QFETCH(quint32, seed);
    QFETCH(int, startRows);
    QRandomGenerator random(seed);
    for (int i = 0; i < startRows; ++i)
        model->appendRow(newRow(random, i + 1));
    view->followNewest();
    QTRY_COMPARE(onScreen(view), plainView());

    for (int step = 0; step < 60; ++step) {
        const int kind = random.bounded(100);
        if (kind < 60) {
            const int count = random.bounded(1, 9);
            for (int i = 0; i < count; ++i)
                model->appendRow(newRow(random, model->rowCount() + 1));
            if (random.bounded(4))
                view->followNewest();
        } else if (kind < 68 && model->rowCount() > 0) {
            view->selectRow(random.bounded(model->rowCount()));
        } else if (kind < 76 && model->rowCount() > 0) {
            model->item(random.bounded(model->rowCount()), 1)->setText(QStringLiteral("edited"));
        } else if (kind < 82 && model->rowCount() > 0) {
            model->removeRows(random.bounded(model->rowCount()), 1);
        } else if (kind < 88) {
            view->setColumnWidth(random.bounded(3), random.bounded(40, 140));
        } else if (kind < 94) {
            QScrollBar *bar = view->verticalScrollBar();
            bar->setValue(random.bounded(bar->maximum() + 1));
        } else {
            // An append and another change in the same turn: the change wins.
            model->appendRow(newRow(random, model->rowCount() + 1));
            view->setFont(QFont(view->font().family(), random.bounded(8, 14)));
        }
        QTRY_COMPARE(onScreen(view), plainView());
    }
}

void TestReadingTableView::followsNewestRowWhenShown()
{
    QRandomGenerator random(7);
    for (int i = 0; i < 100; ++i)
        model->appendRow(newRow(random, i + 1));
    view->hide();
    view->followNewest();
    QCOMPARE(view->verticalScrollBar()->value(), 0);

    view->show();
    QScrollBar *bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QTRY_COMPARE(onScreen(view), plainView());
}

QTEST_MAIN(TestReadingTableView)
#include "tst_readingtableview.moc"
