/*
 * Builds a real Widget and checks what its table, histogram, chart and statistics labels show as
 * items are activated, created, measured and deleted. Readings reach an item in two ways: appended
 * directly to its data, and expected in the views once the item is activated, or sent through the
 * test gauge while a measurement runs. init() and cleanup() give each test function and data row a
 * window of its own, while the gauge comes from testGauge() and is not deleted here. The helpers
 * read labels and cells back as texts, so decimals and units are compared as displayed.
 */
#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "tests/items/itemwindow.h"
#include "tests/items/readingfactory.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace ItemWindow;

namespace {
// The order Num, Avg, Min, Max matters: the tests compare their expected lists with this one
// position by position.
QStringList statisticsLabels(const Widget *window)
{
    QStringList texts;
    for (const char *name : {"lcdNum", "lcdAvg", "lcdMin", "lcdMax"})
        texts << WindowTest::find<QLabel>(window, name)->text();
    return texts;
}

QTableView *table(const Widget *window)
{
    return WindowTest::find<QTableView>(window, "tv");
}

// Goes through the model's display role, so a value comes back formatted, "30.0" or "30.00", and a
// wrong number of decimals fails the comparison.
QStringList tableRow(const Widget *window, int row)
{
    QStringList cells;
    const QAbstractItemModel *m = table(window)->model();
    for (int column = 0; column < m->columnCount(); ++column)
        cells << m->index(row, column).data().toString();
    return cells;
}
} // namespace

class TestItemViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableViewSettings();
    void activationShowsStatistics_data();
    void activationShowsStatistics();
    void emptyItemEmptiesViews();
    void activationScrollsToNewestReading();
    void unitSwitchWhileMeasuringShowsItemAnew();
    void labelsOutliveDeletedItem();

private:
    Widget *window = nullptr;
    TestGaugeControl *gauge = nullptr;
};

void TestItemViews::init()
{
    gauge = testGauge();
    QVERIFY(gauge);
    // The gauge is not made anew with the window, so its open state is set back before the Widget
    // is built; a test that measures calls emitOpened() itself.
    gauge->setOpen(false);
    window = new Widget;
}

void TestItemViews::cleanup()
{
    delete window;
    // Leaves no stale pointer behind should the next init() stop at its check before it makes a
    // window.
    window = nullptr;
}

void TestItemViews::tableViewSettings()
{
    QTableView *view = table(window);
    QVERIFY(view->model());
    QVERIFY(view->model()->parent() == nullptr);
    QCOMPARE(int(view->horizontalHeader()->defaultAlignment()), 132);
    QVERIFY(!view->horizontalHeader()->sectionsClickable());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QList<int> widths;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        widths << view->columnWidth(column);
    // Comparing whole lists also fixes the number of columns at five.
    QCOMPARE(widths, QList<int>({80, 150, 100, 80, 80}));

    // The table offers no context menu.
    bool popped = false;
    // A menu run with exec() would hold sendEvent() below in an event loop of its own. The timer
    // still fires in that loop, notes the popup and closes it, so the test fails instead of
    // hanging.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&popped]() {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popped = true;
            popup->close();
        }
    });
    poll.start(10);
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &event);
    QVERIFY(!popped);
}

void TestItemViews::activationShowsStatistics_data()
{
    QTest::addColumn<QString>("unit");
    // Micrometres in each data row, the mil one included: 254, 508 and 762 are 10, 20 and 30 mil,
    // yet the labels expected are those of the micrometre values.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("lastValue");

    const QString um = Readings::micrometre();
    QTest::newRow("10 20 30 micrometres")
        << um << QList<double> {10, 20, 30}
        << QStringList {"Num:3", "Avg:20.0", "Min:10.0", "Max:30.0"} << "30.0";
    // Activation shows the item in micrometres: texts last computed in mil follow.
    QTest::newRow("last computed in mil")
        << QStringLiteral("mil") << QList<double> {254, 508, 762}
        << QStringList {"Num:3", "Avg:508.0", "Min:254.0", "Max:762.0"} << "762.0";
    // The average comes from the raw values, (-1 + 1300) / 2 = 649.5, while the extremes turn into
    // over-range texts. The table still shows 1300.0.
    QTest::newRow("maximum over range")
        << um << QList<double> {-1, 1300}
        << QStringList {"Num:2", "Avg:649.5", "Min:-OL", "Max: OL"} << "1300.0";
}

void TestItemViews::activationShowsStatistics()
{
    QFETCH(QString, unit);
    QFETCH(QList<double>, values);
    QFETCH(QStringList, labels);
    QFETCH(QString, lastValue);
    // A new item becomes the one shown, so activating the first item below really changes what the
    // views display.
    QVERIFY(newItem(window, "Measure2"));
    ItemData *measure1 = itemAt(itemNode(window, 0));
    measure1->setUnit(unit);
    Readings::append(measure1, values);
    // Whatever the charts showed before is replaced.
    histogram(window)->addValue(999);
    // Two decimals and titles spelled "um" or "mil" differ from what is expected later, so a
    // setting that survives the activation is noticed.
    histogram(window)->setDecimals(2);
    histogram(window)->setYAxisTitle(QStringLiteral("Thickness(um)"));
    chart(window)->addPoint(new ChartPoint(999, "999", QDateTime(), "999mil Fe"), 0);
    chart(window)->setDecimals(2);
    chart(window)->setYAxisTitle(QStringLiteral("Thickness(mil)"));

    activate(window, itemNode(window, 0));
    QCOMPARE(statisticsLabels(window), labels);
    const QAbstractItemModel *m = table(window)->model();
    QCOMPARE(m->rowCount(), values.size());
    QCOMPARE(m->columnCount(), 5);
    // Row numbers count from 1: with three values, the row at index 2 starts with "3".
    QCOMPARE(tableRow(window, values.size() - 1),
        QStringList({QString::number(values.size()), "2024-03-05 08:07:09", lastValue,
            Readings::micrometre(), "Fe"}));

    // The views follow the micrometre unit the activation set.
    QCOMPARE(histogram(window)->valueList(), values);
    QCOMPARE(histogram(window)->labelDecimals(), 1);
    QCOMPARE(chart(window)->labelDecimals(), 1);
    QCOMPARE(histogram(window)->yTitle(), QStringLiteral("Thickness(\u03bcm)"));
    QCOMPARE(chart(window)->yTitle(), QStringLiteral("Thickness(\u03bcm)"));
    QCOMPARE(chart(window)->pointCount(0), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // Points keep the order of the readings and carry the plain value, so -1 and 1300 are
        // expected here even where the labels read OL.
        const ChartPoint &point = chart(window)->point(0, i);
        const DmmData *reading = measure1->readings().at(i);
        QCOMPARE(point.value, values.at(i));
        QCOMPARE(point.valueText, reading->textUm());
        QCOMPARE(point.time, reading->time());
        QVERIFY(!point.readout.isValid());
    }
}

void TestItemViews::emptyItemEmptiesViews()
{
    Readings::append(itemAt(itemNode(window, 0)), {10, 20, 30});
    // Moves away from the item, so that the next line activates it anew with the readings appended
    // behind the window's back.
    activate(window, storeNode(window));
    activate(window, itemNode(window, 0));
    QCOMPARE(table(window)->model()->rowCount(), 3);
    QCOMPARE(chart(window)->pointCount(0), 3);

    QVERIFY(newItem(window, "Measure2"));
    QCOMPARE(table(window)->model()->rowCount(), 0);
    QVERIFY(histogram(window)->valueList().isEmpty());
    QCOMPARE(chart(window)->pointCount(0), 0);
    QCOMPARE(statisticsLabels(window), QStringList({"Num:0", "Avg:0", "Min:0", "Max:0"}));
}

void TestItemViews::activationScrollsToNewestReading()
{
    // Scrolling needs a laid out view: the scroll bar gets its range from the size of the visible
    // table.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QList<double> values;
    for (int i = 0; i < 200; ++i)
        values << i;
    Readings::append(itemAt(itemNode(window, 0)), values);
    QVERIFY(newItem(window, "Measure2"));

    activate(window, itemNode(window, 0));
    QScrollBar *bar = table(window)->verticalScrollBar();
    // Without this check a table that fits its view would pass the next comparison with 0 equal to
    // 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestItemViews::unitSwitchWhileMeasuringShowsItemAnew()
{
    gauge->emitOpened();
    action(window, "actionStart")->trigger();
    gauge->emitDisplay(Readings::make(254, 10));
    gauge->emitDisplay(Readings::make(508, 20));
    QCOMPARE(table(window)->model()->rowCount(), 2);

    // The gauge switched to mil: the readings shown so far are shown again in mil, and the
    // measurement goes on.
    DmmData *mil = Readings::make(762, 30);
    mil->setUnit(QStringLiteral("mil"));
    gauge->emitDisplay(mil);
    QVERIFY(action(window, "actionStop")->isEnabled());
    QCOMPARE(table(window)->model()->rowCount(), 3);
    // The first reading came in as 254 micrometres: 254 / 25.4 = 10, now shown with the two
    // decimals of mil.
    QCOMPARE(tableRow(window, 0).at(2), QStringLiteral("10.00"));
    QCOMPARE(tableRow(window, 2).at(2), QStringLiteral("30.00"));
    // Waits for the labels, which may follow the table with a delay; the table itself must be
    // right at once.
    QTRY_COMPARE(
        statisticsLabels(window), QStringList({"Num:3", "Avg:20.00", "Min:10.00", "Max:30.00"}));
    QCOMPARE(histogram(window)->valueList(), QList<double>({10, 20, 30}));
    QCOMPARE(histogram(window)->yTitle(), QStringLiteral("Thickness(mil)"));
    QCOMPARE(chart(window)->labelDecimals(), 2);
    QCOMPARE(chart(window)->pointCount(0), 3);
}

// Deleting the shown item clears the table, histogram and chart, but the statistics labels keep
// their last texts instead of falling back to "Num:0", as they do for an empty item.
void TestItemViews::labelsOutliveDeletedItem()
{
    Readings::append(itemAt(itemNode(window, 0)), {10, 20, 30});
    activate(window, storeNode(window));
    activate(window, itemNode(window, 0));
    const QStringList shown = statisticsLabels(window);
    QCOMPARE(shown, QStringList({"Num:3", "Avg:20.0", "Min:10.0", "Max:30.0"}));

    QVERIFY(deleteItem(window, itemNode(window, 0)));
    QCOMPARE(table(window)->model()->rowCount(), 0);
    QVERIFY(histogram(window)->valueList().isEmpty());
    QCOMPARE(chart(window)->pointCount(0), 0);
    QCOMPARE(statisticsLabels(window), shown);
}

QTEST_MAIN(TestItemViews)
#include "tst_itemviews.moc"
