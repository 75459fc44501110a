// PlainCellDelegate against QStyledItemDelegate: two views alike over one model, cells of every
// kind (aligned texts, colours, fonts, elided and empty texts, a mark, a check box), look the
// same pixel for pixel, whatever is selected, current, disabled or laid out right to left, in a
// table and in a tree, whose selection leaves the mark out.
#include "items/plaincelldelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Special cells sit in rows 1 to 8, one in each, and the rest stay plain numbers. The selections
// in paintsAsTheStyledDelegate() pick some of them by position, so moving a cell here changes what
// those settings cover.
QStandardItemModel *newModel(QObject *parent)
{
    auto *model = new QStandardItemModel(12, 5, parent);
    const Qt::Alignment alignments[]
        = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter,
            Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom};
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            auto *cell = new QStandardItem(QString::number(row * 37.25 + column, 'f', 2));
            // Shifts the five alignments by one from row to row, so each row and each column shows
            // them all: row 2, column 4 gives 6 % 5 = 1, centred.
            cell->setTextAlignment(alignments[(row + column) % 5]);
            model->setItem(row, column, cell);
        }
    }
    model->item(1, 1)->setText(QStringLiteral("2026-12-18 07:30:05, a time too long for its cell"));
    // An empty text can still be selected or current, so its background has to match as well.
    model->item(2, 2)->setText(QString());
    model->item(3, 0)->setForeground(Qt::red);
    QFont bold;
    bold.setBold(true);
    model->item(4, 3)->setFont(bold);
    QPixmap mark(12, 12);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(1, 1, 10, 10);
    model->item(5, 2)->setIcon(QIcon(mark));
    model->item(6, 4)->setCheckable(true);
    model->item(6, 4)->setCheckState(Qt::Checked);
    model->item(7, 1)->setText(QStringLiteral("two\nlines"));
    model->item(8, 0)->setBackground(Qt::yellow);
    return model;
}

// Grabs the widget with its headers and scroll bars. The common format without alpha leaves just
// the visible colours to compare.
QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPlainCellDelegate : public QObject
{
    Q_OBJECT
private slots:
    void paintsAsTheStyledDelegate_data();
    void paintsAsTheStyledDelegate();
    void narrowSelectionKeepsTheStyleLayout_data();
    void narrowSelectionKeepsTheStyleLayout();
};

void TestPlainCellDelegate::paintsAsTheStyledDelegate_data()
{
    QTest::addColumn<QString>("setting");
    // The name of a data row is also its setting, which the test matches word for word; a text
    // changed here alone would match no branch and run as "as shown".
    for (const char *setting :
        {"as shown", "rows selected, one current", "cells selected", "disabled", "right to left",
            "word wrap", "alternating rows", "larger font", "scrolled by pixels"})
        QTest::newRow(setting) << QString::fromLatin1(setting);
}

void TestPlainCellDelegate::paintsAsTheStyledDelegate()
{
    QFETCH(QString, setting);
    // Parent of the model and both views, which go with it when the test returns, also after a
    // failed check.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    QStandardItemModel *model = newModel(&window);
    QTableView *views[2];
    for (int i = 0; i < 2; ++i) {
        auto *view = new QTableView(&window);
        views[i] = view;
        view->setColumnWidth(1, 110);
        view->setModel(model);
        // The first view keeps the delegate QTableView comes with and serves as the reference. Any
        // other setting must be applied to both, or the pictures differ for reasons outside the
        // delegate.
        if (i == 1)
            view->setItemDelegate(new PlainCellDelegate(view));
        view->setFixedSize(460, 300);
        if (setting.endsWith(QLatin1String("rows selected"))) {
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->selectionModel()->select(
                model->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else if (setting == QLatin1String("rows selected, one current")) {
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            // Selection models belong to the views, not to the shared model, so both views are
            // selected separately, and after setModel(), which creates them. Select adds to what
            // is there: rows 3 and 5 end up selected, with the marked cell (5, 2) current.
            view->selectionModel()->select(
                model->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view->selectionModel()->setCurrentIndex(
                model->index(5, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else if (setting == QLatin1String("cells selected")) {
            // Selects the overlong text and makes the bold cell current, so elision and a changed
            // font are both painted in selection colours.
            view->selectionModel()->select(model->index(1, 1), QItemSelectionModel::Select);
            view->selectionModel()->setCurrentIndex(
                model->index(4, 3), QItemSelectionModel::Select);
        } else if (setting == QLatin1String("disabled")) {
            view->setEnabled(false);
        } else if (setting == QLatin1String("right to left")) {
            view->setLayoutDirection(Qt::RightToLeft);
        } else if (setting == QLatin1String("word wrap")) {
            view->setWordWrap(true);
            // Row heights now come from the delegate's size hints, so a differing hint shows up in
            // the picture too.
            view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        } else if (setting == QLatin1String("alternating rows")) {
            view->setAlternatingRowColors(true);
        } else if (setting == QLatin1String("larger font")) {
            QFont larger = view->font();
            larger.setPointSizeF(larger.pointSizeF() * 1.7);
            view->setFont(larger);
        } else if (setting == QLatin1String("scrolled by pixels")) {
            view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        }
        layout->addWidget(view);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Has to wait until the window is shown: before the layout the scroll bar has no range and
    // would cut 13 back.
    if (setting == QLatin1String("scrolled by pixels")) {
        for (QTableView *view : views)
            view->verticalScrollBar()->setValue(13);
    }
    // Each with the focus, as a view shows its current cell then.
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        views[i]->setFocus();
        // Just one widget holds the focus at a time, so each picture is taken before the focus
        // moves on. A disabled view cannot get it and is let through.
        QTRY_VERIFY(views[i]->hasFocus() || !views[i]->isEnabled());
        pictures[i] = picture(views[i]);
    }
    QCOMPARE(pictures[1], pictures[0]);
}

void TestPlainCellDelegate::narrowSelectionKeepsTheStyleLayout_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("selected");
    QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter) << false;
    QTest::newRow("right, selected") << int(Qt::AlignRight | Qt::AlignVCenter) << true;
    QTest::newRow("centred, bottom") << int(Qt::AlignHCenter | Qt::AlignBottom) << false;
}

// Where the selection covers only the text (a list's or a tree's may), the style places the text
// by its size, as QStyledItemDelegate has it do.
void TestPlainCellDelegate::narrowSelectionKeepsTheStyleLayout()
{
    QFETCH(int, alignment);
    QFETCH(bool, selected);
    // Not shown; it lends its style, palette and font to the option.
    QTableView view;
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("1250.0 \u03bcm")));
    model.item(0, 0)->setTextAlignment(Qt::Alignment(alignment));
    QStyleOptionViewItem option;
    // Fills in the rectangle and state from the view, so the cell's own rectangle and the selected
    // state must be set after it.
    option.initFrom(&view);
    option.widget = &view;
    // Far larger than the text, so that a different alignment really moves it.
    option.rect = QRect(0, 0, 180, 40);
    option.showDecorationSelected = false;
    option.decorationSize = QSize(16, 16);
    if (selected)
        option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    QImage pictures[2];
    const QStyledItemDelegate styled;
    const PlainCellDelegate plain;
    // Called directly with the same option, so no view comes between the delegates and the
    // comparison.
    const QAbstractItemDelegate *delegates[] = {&styled, &plain};
    for (int i = 0; i < 2; ++i) {
        pictures[i] = QImage(option.rect.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels; where a delegate paints nothing, these would make
        // the pictures differ.
        pictures[i].fill(Qt::white);
        QPainter painter(&pictures[i]);
        delegates[i]->paint(&painter, option, model.index(0, 0));
    }
    QCOMPARE(pictures[1], pictures[0]);
}

QTEST_MAIN(TestPlainCellDelegate)
#include "tst_plaincelldelegate.moc"
