/*
 * Tests DataModel, the table model behind an item's readings, through the cells it returns and the
 * change signals it sends. The fixture gives a test a fresh ItemData, a DataModel bound to it and
 * a QAbstractItemModelTester that watches the model for broken announcements. Readings belong to
 * the item and the model only borrows the pointers, so the tests append to the item first and then
 * hand the same readings to the model. Signal spies check which rows were announced, and
 * ChangeRecorder checks that calls without effect announce nothing.
 */
#include "device/dmmdata.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "tests/items/readingfactory.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
// Every signal through which a model can announce a change.
const char *const changeSignals[] = {SIGNAL(rowsAboutToBeInserted(QModelIndex, int, int)),
    SIGNAL(rowsInserted(QModelIndex, int, int)),
    SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)), SIGNAL(rowsRemoved(QModelIndex, int, int)),
    SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)),
    SIGNAL(headerDataChanged(Qt::Orientation, int, int)), SIGNAL(layoutChanged()),
    SIGNAL(modelAboutToBeReset()), SIGNAL(modelReset())};

// Counts everything the model announces.
class ChangeRecorder
{
public:
    // Counting starts here, so create the recorder after the rows are set up, or the setup's own
    // signals are counted too.
    explicit ChangeRecorder(QAbstractItemModel *model)
    {
        for (const char *signal : changeSignals)
            m_spies.emplace_back(new QSignalSpy(model, signal));
    }
    // One insertion already adds two, the signal before and the one after it, so the sum is only
    // good for a comparison with 0.
    int count() const
    {
        int n = 0;
        for (const auto &spy : m_spies)
            n += spy->count();
        return n;
    }

private:
    // A QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds pointers
    // and owns the spies.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// Turns one recorded (parent, first, last) signal into numbers: {0, 5, 5} means no valid parent,
// so a top-level row, from row 5 to row 5. `call` counts from 0 and must be below spy.count().
QList<int> signalRange(const QSignalSpy &spy, int call = 0)
{
    const QList<QVariant> arguments = spy.at(call);
    return {arguments.at(0).toModelIndex().isValid() ? 1 : 0, arguments.at(1).toInt(),
        arguments.at(2).toInt()};
}
} // namespace

class TestDataModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyModelAnnouncesNothing();
    void appendReadingAnnouncesOneRow();
    void setReadingsAnnouncesTheRows();
    void clearDropsRowsWithoutDeleting();
    void cells_data();
    void cells();
    void unitSwitchNeedsNoRebuild();
    void removeRowsTakesTheMiddle();
    void removeRowsRefused_data();
    void removeRowsRefused();
    void headers();
    void alignmentAndFlags();

private:
    QList<DmmData *> fiveReadings();

    ItemData *item = nullptr;
    DataModel *model = nullptr;
    // A child of the model, deleted with it. A test may delete it earlier, since a QObject leaves
    // its parent's child list when it dies.
    QAbstractItemModelTester *tester = nullptr;
};

void TestDataModel::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants and needs their types known to the meta-type
    // system; headerDataChanged carries an orientation.
    qRegisterMetaType<Qt::Orientation>();
}

void TestDataModel::init()
{
    item = new ItemData(QStringLiteral("Measure1"), ItemData::MeasureData);
    item->setUnit(Readings::micrometre());
    model = new DataModel;
    model->setItem(item);
    // Attached while the model is still empty, so it sees each later row change; the QtTest mode
    // turns a violation into a test failure.
    tester = new QAbstractItemModelTester(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

void TestDataModel::cleanup()
{
    // The model goes before the item it points to and takes the tester along. A test that deleted
    // the model itself leaves a null pointer here, which delete ignores.
    delete model;
    delete item;
}

// Five readings owned by the fixture's item, 10 to 50 micrometres, shown in the model.
QList<DmmData *> TestDataModel::fiveReadings()
{
    // The model does not follow the item by itself: rows appear with setReadings(). That call adds
    // to the rows present, so use this helper once per test; a second call would add ten rows to
    // the first five.
    Readings::append(item, {10, 20, 30, 40, 50});
    model->setReadings(item->readings());
    return item->readings();
}

void TestDataModel::emptyModelAnnouncesNothing()
{
    // Zero rows would have to be announced as 0 to -1, which is no valid range, so clearing or
    // filling with nothing must stay silent.
    ChangeRecorder changes(model);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 5);

    model->clear();
    QCOMPARE(model->setReadings({}), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model->rowCount(), 0);
}

void TestDataModel::appendReadingAnnouncesOneRow()
{
    fiveReadings();
    QSignalSpy about(model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);

    DmmData *reading = Readings::micrometres(60);
    item->appendReading(reading, true);
    // The return value is the new row count, not the new row's index: the sixth reading returns 6
    // and sits in row 5, where column 0 shows 6.
    QCOMPARE(model->appendReading(reading), 6);

    QCOMPARE(about.count(), 1);
    QCOMPARE(signalRange(about), QList<int>({0, 5, 5}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->index(5, 0).data(), QVariant(6));
    QCOMPARE(model->index(5, 2).data().toString(), QStringLiteral("60.0"));
}

void TestDataModel::setReadingsAnnouncesTheRows()
{
    Readings::append(item, {10, 20, 30});
    QSignalSpy about(model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);

    QCOMPARE(model->setReadings(item->readings()), 3);
    QCOMPARE(about.count(), 1);
    QCOMPARE(signalRange(about), QList<int>({0, 0, 2}));
    QCOMPARE(signalRange(inserted), QList<int>({0, 0, 2}));

    // Without the clear the callers do first, the rows come after the old ones, as announced.
    QCOMPARE(model->setReadings(item->readings().mid(0, 2)), 5);
    // Three rows were there, so the two new ones are rows 3 and 4 and the call returns the total
    // of 5.
    QCOMPARE(signalRange(about, 1), QList<int>({0, 3, 4}));
    QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("20.0"));
}

void TestDataModel::clearDropsRowsWithoutDeleting()
{
    const QList<DmmData *> readings = fiveReadings();
    // A QPointer turns null when its object is deleted, which is how the test notices a deletion
    // by the model.
    QPointer<DmmData> first = readings.first();
    QSignalSpy about(model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    model->clear();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(about.count(), 1);
    QCOMPARE(signalRange(about), QList<int>({0, 0, 4}));
    QCOMPARE(removed.count(), 1);
    QVERIFY(!first.isNull());
    QCOMPARE(item->readings().size(), 5);

    // The model never deletes readings, not even when it goes.
    model->setReadings(readings);
    // The rows were put back first so that the destructor runs with readings held. The pointer is
    // then cleared to keep cleanup() from deleting the model twice.
    delete model;
    model = nullptr;
    QVERIFY(!first.isNull());
}

void TestDataModel::cells_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("row");

    QTest::newRow("micrometres") << Readings::micrometre()
                                 << QStringList {"1", "2024-03-05 08:07:09", "12.5",
                                        Readings::micrometre(), "NFe"};
    QTest::newRow("mil") << QStringLiteral("mil")
                         << QStringList {"1", "2024-03-05 08:07:09", "0.49", "mil", "NFe"};
    // U+00B5 looks like the Greek letter U+03BC but is a different character. The value column
    // must treat both alike, while the unit column repeats the item's own text.
    QTest::newRow("micro sign counts as micrometres")
        << QStringLiteral("\u00b5m")
        << QStringList {"1", "2024-03-05 08:07:09", "12.5", QStringLiteral("\u00b5m"), "NFe"};
    QTest::newRow("um counts as micrometres")
        << QStringLiteral("um") << QStringList {"1", "2024-03-05 08:07:09", "12.5", "um", "NFe"};
    QTest::newRow("mils count as mil") << QStringLiteral(
        "mils") << QStringList {"1", "2024-03-05 08:07:09", "0.49", "mils", "NFe"};
}

void TestDataModel::cells()
{
    QFETCH(QString, unit);
    QFETCH(QStringList, row);

    item->setUnit(unit);
    DmmData *reading = Readings::make(
        12.5, 0.49, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), QStringLiteral("NFe"));
    item->appendReading(reading, true);
    model->appendReading(reading);

    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->index(0, column).data().toString();
    QCOMPARE(shown, row);
    // The loop above turned each cell into text, so the number's type needs its own check.
    QCOMPARE(model->index(0, 0).data().type(), QVariant::Int);
}

void TestDataModel::unitSwitchNeedsNoRebuild()
{
    fiveReadings();
    QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("30.0"));
    QCOMPARE(model->index(2, 3).data().toString(), Readings::micrometre());

    ChangeRecorder changes(model);
    item->setUnit(QStringLiteral("mil"));
    // Cells take the unit from the item when asked: 30 / 25.4 = 1.181, shown as 1.18. The model
    // sends no signal for the switch.
    QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("1.18"));
    QCOMPARE(model->index(4, 3).data().toString(), QStringLiteral("mil"));
    QCOMPARE(changes.count(), 0);
}

void TestDataModel::removeRowsTakesTheMiddle()
{
    const QList<DmmData *> readings = fiveReadings();
    QSignalSpy about(model, &QAbstractItemModel::rowsAboutToBeRemoved);
    // The tester expects column 0 of the row after the gap to move up unchanged, but column 0 is
    // the row number and is renumbered by design; every other check of the tester ran above.
    delete tester;

    // Takes rows 1 and 2, the readings 20 and 30, so 10, 40 and 50 remain and are numbered 1 to 3.
    QVERIFY(model->removeRows(1, 2));
    QCOMPARE(signalRange(about), QList<int>({0, 1, 2}));
    QCOMPARE(model->rowCount(), 3);
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 2).data().toString();
    QCOMPARE(values, QStringList({"10.0", "40.0", "50.0"}));
    // Row numbers follow the rows, the readings stay with the item.
    QCOMPARE(model->index(2, 0).data(), QVariant(3));
    QCOMPARE(item->readings(), readings);
}

void TestDataModel::removeRowsRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");

    QTest::newRow("start just past the last row") << 5 << 1;
    QTest::newRow("start far past the last row") << 9 << 1;
    // Row 4 exists but row 5 does not. The request is refused as a whole, not cut down to the rows
    // that exist.
    QTest::newRow("range running past the last row") << 4 << 2;
    QTest::newRow("range much longer than the rows") << 1 << 100;
    QTest::newRow("negative start") << -1 << 2;
    QTest::newRow("no rows") << 2 << 0;
    QTest::newRow("negative count") << 2 << -1;
}

void TestDataModel::removeRowsRefused()
{
    QFETCH(int, row);
    QFETCH(int, count);
    fiveReadings();
    ChangeRecorder changes(model);

    QVERIFY(!model->removeRows(row, count));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("50.0"));
}

void TestDataModel::headers()
{
    QStringList texts;
    for (int section = 0; section < model->columnCount(); ++section)
        texts << model->headerData(section, Qt::Horizontal).toString();
    QCOMPARE(texts, QStringList({"NO.", "Time", "Value", "Unit", "Basis"}));

    fiveReadings();
    // With five columns, section 5 is the first one past the end.
    QVERIFY(!model->headerData(5, Qt::Horizontal).isValid());
    QVERIFY(!model->headerData(-1, Qt::Horizontal).isValid());
    QVERIFY(!model->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
}

void TestDataModel::alignmentAndFlags()
{
    fiveReadings();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // 132 is Qt::AlignCenter, 128 for the vertical centre plus 4 for the horizontal one.
            QCOMPARE(index.data(Qt::TextAlignmentRole), QVariant(132));
            QVERIFY(!index.data(Qt::EditRole).isValid());
            QVERIFY(!index.data(Qt::ToolTipRole).isValid());
            // Masked, so that further flags a model may set do not matter here.
            QCOMPARE(model->flags(index) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled),
                Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            QVERIFY(!(model->flags(index) & Qt::ItemIsEditable));
        }
    }
    QVERIFY(!model->index(5, 0).isValid());
    QVERIFY(!model->data(QModelIndex(), Qt::DisplayRole).isValid());
    QVERIFY(!model->data(QModelIndex(), Qt::TextAlignmentRole).isValid());
}

// Needs no QGuiApplication, as no window is involved.
QTEST_GUILESS_MAIN(TestDataModel)
#include "tst_datamodel.moc"
