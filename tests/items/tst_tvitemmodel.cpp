/*
 * Checks how a TvItemModel presents ItemData objects that hang on its nodes as plain pointers
 * under ItemRole. The text shown comes from the item, the look of the active node from ActiveRole,
 * and editDataChanged from an edit that differs from the item's name. Before each test function
 * and each data row init() builds a group with one measurement below it, and cleanup() takes both
 * down, so tests share members but no state. A QAbstractItemModelTester watches the model all the
 * while and turns an inconsistency into a test failure.
 */
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>

class TestTvItemModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void displayIsTheItemName();
    void activeNodeIsBoldOrange();
    void editDataChangedOnlyForAChangedEditValue_data();
    void editDataChangedOnlyForAChangedEditValue();

private:
    QStandardItem *addNode(ItemData *item, QStandardItem *parent = nullptr);

    TvItemModel *model = nullptr;
    QAbstractItemModelTester *tester = nullptr;
    ItemData *group = nullptr;
    ItemData *measure = nullptr;
    QStandardItem *groupNode = nullptr;
    QStandardItem *measureNode = nullptr;
};

// The node's own text differs from the name of its item, so a test can tell which of the two the
// model returned. Without a parent the node goes to the top level.
QStandardItem *TestTvItemModel::addNode(ItemData *item, QStandardItem *parent)
{
    auto *node = new QStandardItem(QStringLiteral("node text"));
    node->setData(QVariant::fromValue(item), ItemRole);
    (parent ? parent : model->invisibleRootItem())->appendRow(node);
    return node;
}

void TestTvItemModel::init()
{
    model = new TvItemModel;
    // The last argument makes the tester a child of the model, so it is deleted with it.
    tester = new QAbstractItemModelTester(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    group = new ItemData(QStringLiteral("Live Data"), ItemData::LiveData);
    measure = new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData);
    groupNode = addNode(group);
    measureNode = addNode(measure, groupNode);
}

void TestTvItemModel::cleanup()
{
    // The model goes first, while the items its nodes point to still exist. It does not own them,
    // hence the two deletes that follow.
    delete model;
    delete group;
    delete measure;
}

void TestTvItemModel::displayIsTheItemName()
{
    const QModelIndex index = measureNode->index();
    QCOMPARE(index.data().toString(), QStringLiteral("Measure1"));
    QCOMPARE(groupNode->index().data().toString(), QStringLiteral("Live Data"));

    // A rename reaches the tree without touching the node.
    measure->setName(QStringLiteral("Alpha"));
    QCOMPARE(index.data().toString(), QStringLiteral("Alpha"));

    // A node without an item shows an empty string, not its own text: the node's text is no
    // fallback.
    auto *bare = new QStandardItem(QStringLiteral("no item"));
    model->appendRow(bare);
    QCOMPARE(bare->index().data(), QVariant(QString()));
}

void TestTvItemModel::activeNodeIsBoldOrange()
{
    // Size and slant are set apart from the default so that the test can see them survive when
    // activation changes the weight.
    QFont own(QStringLiteral("Serif"), 13);
    own.setItalic(true);
    measureNode->setFont(own);
    measureNode->setForeground(QBrush(Qt::blue));
    const QModelIndex index = measureNode->index();

    QCOMPARE(index.data(Qt::FontRole).value<QFont>().weight(), int(QFont::Normal));
    QCOMPARE(index.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(groupNode->index().data(Qt::FontRole).value<QFont>().weight(), int(QFont::Normal));
    QVERIFY(!groupNode->index().data(Qt::ForegroundRole).isValid());

    // The spy is set up before the mark goes on and is read after it has come off, so neither
    // change may count as an edit.
    QSignalSpy edits(model, &TvItemModel::editDataChanged);
    QVERIFY(model->setData(index, true, ActiveRole));
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    // On Qt 5's scale of weights 75 is bold and 50 is normal.
    QCOMPARE(font.weight(), 75);
    QCOMPARE(font.pointSize(), 13);
    QVERIFY(font.italic());
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#d57d00")));
    QCOMPARE(groupNode->index().data(Qt::FontRole).value<QFont>().weight(), int(QFont::Normal));

    // The blue brush comes back, so the orange is laid over the node's own colour and does not
    // overwrite it.
    QVERIFY(model->setData(index, false, ActiveRole));
    QCOMPARE(index.data(Qt::FontRole).value<QFont>().weight(), 50);
    QCOMPARE(index.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(edits.count(), 0);

    // Roles the model does not shape come from the node.
    QCOMPARE(index.data(Qt::DecorationRole), measureNode->data(Qt::DecorationRole));
    QCOMPARE(index.data(ItemRole).value<ItemData *>(), measure);
}

void TestTvItemModel::editDataChangedOnlyForAChangedEditValue_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("emitted");

    QTest::newRow("new edit text")
        << int(Qt::EditRole) << QVariant(QStringLiteral("Alpha")) << true;
    // The new value is compared with the item's name, not with the text stored in the node.
    // Measure1 differs from the stored text and is still no change; the next row is the reverse
    // case.
    QTest::newRow("edit text equal to the item name")
        << int(Qt::EditRole) << QVariant(QStringLiteral("Measure1")) << false;
    QTest::newRow("edit text equal to the node's own text only")
        << int(Qt::EditRole) << QVariant(QStringLiteral("node text")) << true;
    QTest::newRow("display role") << int(Qt::DisplayRole) << QVariant(QStringLiteral("Alpha"))
                                  << false;
    QTest::newRow("active role") << int(ActiveRole) << QVariant(true) << false;
    QTest::newRow("item role") << int(ItemRole) << QVariant::fromValue<ItemData *>(nullptr)
                               << false;
}

void TestTvItemModel::editDataChangedOnlyForAChangedEditValue()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, emitted);

    QSignalSpy edits(model, &TvItemModel::editDataChanged);
    const QModelIndex index = measureNode->index();
    // The call reports success in the rows without a signal too, so the return value does not tell
    // whether an edit happened.
    QVERIFY(model->setData(index, value, role));

    QCOMPARE(edits.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(edits.first().first().toModelIndex(), index);
}

QTEST_MAIN(TestTvItemModel)
#include "tst_tvitemmodel.moc"
