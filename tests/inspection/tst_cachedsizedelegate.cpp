// CachedSizeDelegate against QStyledItemDelegate on two trees alike whose columns fit their
// contents: after a change to a cell, the view or its style each cell has the same place and
// size in both, and a column the same width.
#include "inspection/cachedsizedelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Each value is one data row of the test. It travels through the test table as an int and is cast
// back before apply() switches on it.
enum Change {
    LongerText,
    ShorterWidestText,
    IconAdded,
    IconRemoved,
    BoldCell,
    LargerViewFont,
    CheckBoxShown,
    StyleSheetSet,
    StyleSheetChanged,
    RightToLeft,
    RowsRemovedAndAdded,
};

QIcon dot()
{
    // A new pixmap has undefined contents, so it is filled before drawing. Otherwise the two trees
    // could get different pixels around the dot and the final image comparison would fail.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRectF(1, 1, 12, 12));
    return QIcon(pixmap);
}

// Both trees are built here, so the delegate is the only difference between them. Row 2 matters to
// apply(): "Standard deviation" is the widest text of column 0, and it carries the only icon,
// which gives IconRemoved something to take away.
QTreeWidget *newTree(QWidget *parent, bool cached)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderLabels({QStringLiteral("Statistic"), QStringLiteral("Value")});
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    // With this mode the section widths come from the size hints, so a stale hint shows up as a
    // wrong column width.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (cached)
        new CachedSizeDelegate(tree);
    const QStringList names {"Readings", "Mean", "Standard deviation", "Minimum", "Maximum"};
    for (int i = 0; i < names.size(); ++i) {
        auto *row = new QTreeWidgetItem(tree);
        row->setText(0, names.at(i));
        row->setText(1, QString::number(100.5 + i * 11.25, 'f', 2));
    }
    tree->topLevelItem(2)->setIcon(0, dot());
    tree->setFixedSize(420, 260);
    // Neither shows a focus the other lacks.
    tree->setFocusPolicy(Qt::NoFocus);
    return tree;
}

// Makes one change to one tree. The caller runs it on both trees, so nothing here may depend on
// which delegate is in use.
void apply(QTreeWidget *tree, Change change)
{
    QTreeWidgetItem *widest = tree->topLevelItem(2);
    switch (change) {
    case LongerText:
        tree->topLevelItem(0)->setText(1, QStringLiteral("1000000 (12 over range, 3 excluded)"));
        break;
    case ShorterWidestText:
        // The column has to shrink here, which a size cache that only ever grows would miss.
        widest->setText(0, QStringLiteral("SD"));
        break;
    case IconAdded:
        widest->setIcon(1, dot());
        break;
    case IconRemoved:
        widest->setIcon(0, QIcon());
        break;
    case BoldCell: {
        QFont bold = tree->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.5);
        widest->setFont(0, bold);
        break;
    }
    case LargerViewFont: {
        QFont larger = tree->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.6);
        tree->setFont(larger);
        break;
    }
    case CheckBoxShown:
        widest->setCheckState(1, Qt::Checked);
        break;
    // Both cases end with the same sheet. They differ in what came before: for StyleSheetChanged
    // the test has already set a sheet with 0px padding, so the tree goes from one sheet to
    // another instead of from none to one.
    case StyleSheetSet:
    case StyleSheetChanged:
        tree->setStyleSheet(QStringLiteral("QTreeView::item { padding: 2px 14px; }"));
        break;
    case RightToLeft:
        tree->setLayoutDirection(Qt::RightToLeft);
        break;
    case RowsRemovedAndAdded:
        // Taking an item hands its ownership to the caller, hence the delete. The second call
        // removes the former row 1, so five rows become three and then four with the new one.
        delete tree->takeTopLevelItem(0);
        delete tree->takeTopLevelItem(0);
        new QTreeWidgetItem(tree, {QStringLiteral("Coefficient of variation"), "12.5 %"});
        break;
    }
}

// Every cell's place and size and every column's width fitted to the contents.
QList<QRect> geometry(QTreeWidget *tree)
{
    QList<QRect> rects;
    QAbstractItemModel *model = tree->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        // Not a real rectangle: it packs the section's width and the column's size hint into one
        // entry. The cast is needed because QTreeView makes sizeHintForColumn() protected while
        // its base class has it public.
        rects << QRect(0, 0, tree->header()->sectionSize(column),
            static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(column));
        for (int row = 0; row < model->rowCount(); ++row)
            rects << tree->visualRect(model->index(row, column));
    }
    return rects;
}

} // namespace

class TestCachedSizeDelegate : public QObject
{
    Q_OBJECT
private slots:
    void sizesFollowEveryChange_data();
    void sizesFollowEveryChange();
};

void TestCachedSizeDelegate::sizesFollowEveryChange_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("longer text in a narrow cell") << int(LongerText);
    QTest::newRow("widest text made short") << int(ShorterWidestText);
    QTest::newRow("icon added") << int(IconAdded);
    QTest::newRow("icon removed") << int(IconRemoved);
    QTest::newRow("larger bold cell font") << int(BoldCell);
    QTest::newRow("larger view font") << int(LargerViewFont);
    QTest::newRow("check box shown") << int(CheckBoxShown);
    QTest::newRow("style sheet set") << int(StyleSheetSet);
    QTest::newRow("style sheet changed on the same style") << int(StyleSheetChanged);
    QTest::newRow("right to left") << int(RightToLeft);
    QTest::newRow("rows removed and added") << int(RowsRemovedAndAdded);
}

void TestCachedSizeDelegate::sizesFollowEveryChange()
{
    QFETCH(int, change);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    QTreeWidget *plain = newTree(&window, false);
    QTreeWidget *cached = newTree(&window, true);
    layout->addWidget(plain);
    layout->addWidget(cached);
    if (change == StyleSheetChanged) {
        for (QTreeWidget *tree : {plain, cached})
            tree->setStyleSheet(QStringLiteral("QTreeView::item { padding: 0px; }"));
    }
    window.resize(900, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(geometry(cached), geometry(plain));
    const QList<QRect> before = geometry(cached);

    for (QTreeWidget *tree : {plain, cached})
        apply(tree, Change(change));
    // Proves that the change moves something in the plain tree. Without this the next comparison
    // could pass on a change without effect.
    QTRY_VERIFY(geometry(plain) != before);
    QTRY_COMPARE(geometry(cached), geometry(plain));
    // Equal geometry does not prove equal drawing, so the rendered pixels are compared as well.
    QCOMPARE(cached->grab().toImage(), plain->grab().toImage());
}

QTEST_MAIN(TestCachedSizeDelegate)
#include "tst_cachedsizedelegate.moc"
