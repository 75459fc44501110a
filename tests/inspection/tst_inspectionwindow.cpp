// The inspection in the window: its commands after the specified ones, the panel following
// live readings, exclusion by the Delete key and from the panel, the table's marks and the
// limit lines of the histogram and the chart.
#include "tests/device/gaugewindow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// Answers the inspection dialog: ISO 19840, NDFT 100 µm, 1 m² (five readings), with or
// without automatic classes.
WindowTest::Answer iso19840(bool automaticClasses = false)
{
    return [automaticClasses](QWidget *dialog) {
        WindowTest::find<QComboBox>(dialog, "inspectionStandard")->setCurrentIndex(2);
        WindowTest::find<QDoubleSpinBox>(dialog, "inspectionNominal")->setValue(100);
        WindowTest::find<QDoubleSpinBox>(dialog, "inspectionArea")->setValue(1);
        WindowTest::find<QAbstractButton>(dialog, "inspectionAutomaticClasses")
            ->setChecked(automaticClasses);
        static_cast<QDialog *>(dialog)->accept();
    };
}

WindowTest::Answer reason(const QString &text)
{
    return [text](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        QVERIFY(input);
        input->setTextValue(text);
        input->accept();
    };
}

QString verdict(const GaugeWindow &w)
{
    return w.text("inspectionVerdict");
}

QStringList treeColumn(const GaugeWindow &w, const char *tree, int column)
{
    QStringList texts;
    auto *widget = WindowTest::find<QTreeWidget>(w.window, tree);
    for (int i = 0; i < widget->topLevelItemCount(); ++i)
        texts << widget->topLevelItem(i)->text(column);
    return texts;
}

// Makes the Inspection tab current, as the panel shows only there.
void showInspectionTab(const GaugeWindow &w)
{
    WindowTest::find<QTabWidget>(w.window, "tabWidget")->setCurrentIndex(3);
}

// Starts measuring into the measure item and sets the inspection of iso19840() on it.
void measureWithInspection(const GaugeWindow &w, bool automaticClasses = false)
{
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    w.tree()->setCurrentIndex(w.measureNode());
    WindowTest::whenModal(iso19840(automaticClasses));
    w.action("actionInspection")->trigger();
}

// The panel once its pending layout work is done: two grabs with the queued events handled in
// between show the same picture. A null picture if it never settles.
QImage settledPicture(QWidget *panel)
{
    QImage picture = panel->grab().toImage();
    for (int tries = 0; tries < 100; ++tries) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage next = panel->grab().toImage();
        if (next == picture)
            return picture;
        picture = next;
    }
    return QImage();
}

// What the window's backing store holds for `widget`: the pixels on screen.
QImage onScreen(QWidget *widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A widget painted afresh, every child.
QImage repainted(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a tree's cell shows: text, tooltip, mark and the mark's verdict.
using Cells = QMap<QPair<int, int>, QVariantList>;
Cells cells(const QTreeWidget *tree)
{
    Cells shown;
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            shown.insert({row, column},
                {cell.data(), cell.data(Qt::ToolTipRole),
                    cell.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                    cell.data(Qt::UserRole)});
        }
    }
    return shown;
}

QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    return names;
}
} // namespace

class TestInspectionWindow : public QObject
{
    Q_OBJECT
private slots:
    void commandsFollowTheSpecifiedOnes();
    void panelFollowsLiveReadings();
    void deleteKeyExcludesAndPanelIncludes();
    void excludeByNumberFromThePanel();
    void hiddenPanelCatchesUpWhenShown();
    void streamedPanelLooksCaughtUp();
    void treesTellChangedCellsOnly();
    void automaticClassesFollowTheLimits();
};

void TestInspectionWindow::commandsFollowTheSpecifiedOnes()
{
    GaugeWindow w;
    w.tree()->setCurrentIndex(w.measureNode());
    auto *itemBar = WindowTest::find<QToolBar>(w.window, "itemToolBar");
    QCOMPARE(actionNames(itemBar->actions()).last(), QStringLiteral("actionInspection"));
    QCOMPARE(w.action("actionInspection")->text(), QStringLiteral("Inspection\u2026"));

    const QList<QAction *> menus = WindowTest::find<QMenuBar>(w.window, "menuBar")->actions();
    QCOMPARE(menus.first()->text(), QStringLiteral("&File"));
    QCOMPARE(menus.last()->text(), QStringLiteral("&Help"));
    QMenu *job = nullptr;
    for (QAction *menu : menus) {
        if (menu->text() == QLatin1String("&Job"))
            job = menu->menu();
    }
    QVERIFY(job);
    QVERIFY(actionNames(job->actions()).contains(QStringLiteral("actionReportDetails")));

    auto *tabs = WindowTest::find<QTabWidget>(w.window, "tabWidget");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("Inspection"));
}

void TestInspectionWindow::panelFollowsLiveReadings()
{
    GaugeWindow w;
    showInspectionTab(w);
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    QCOMPARE(w.text("inspectionSummary"), QStringLiteral("No inspection is set for this item."));

    w.tree()->setCurrentIndex(w.measureNode());
    WindowTest::whenModal(iso19840());
    w.action("actionInspection")->trigger();
    QCOMPARE(
        w.text("inspectionSummary"), QStringLiteral("ISO 19840, NDFT 100.0 \u03bcm, 1 m\u00b2"));
    QCOMPARE(verdict(w), QStringLiteral("Incomplete: 5 more readings"));

    const QStringList expected {"Incomplete: 4 more readings", "Incomplete: 3 more readings",
        "Incomplete: 2 more readings", "Incomplete: 1 more reading", "Pass",
        "Fail: 1 of 4 criteria not met"};
    const QList<double> values {120, 130, 110, 125, 115, 70};
    for (int i = 0; i < values.size(); ++i) {
        w.gauge->emitDisplay(newReading(values.at(i), Micrometre));
        // Readings in quick succession show once per frame.
        QTRY_COMPARE(verdict(w), expected.at(i));
    }
    QCOMPARE(treeColumn(w, "inspectionCriteria", 1),
        (QStringList {"6", "111.7 \u03bcm", "70.0 \u03bcm", "0.0 % (0 of 6)"}));
    QCOMPARE(treeColumn(w, "inspectionStatistics", 1).first(), QStringLiteral("6"));

    // The table marks the reading below 80 % of the NDFT, and only that one.
    const QModelIndex low = w.table()->index(5, 2);
    QCOMPARE(low.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(low.data(Qt::ToolTipRole).toString(), QStringLiteral("Outside the limits"));
    QVERIFY(!w.table()->index(4, 2).data(Qt::ForegroundRole).isValid());

    const QList<QPair<QString, double>> lines {{"NDFT", 100.0}, {"80 % NDFT", 80.0}};
    QCOMPARE(w.histogram()->limitLines(), lines);
    QCOMPARE(w.chart()->limitLines(), lines);
}

void TestInspectionWindow::deleteKeyExcludesAndPanelIncludes()
{
    GaugeWindow w;
    showInspectionTab(w);
    measureWithInspection(w);
    for (double v : {120.0, 130.0, 110.0, 70.0, 125.0, 115.0})
        w.gauge->emitDisplay(newReading(v, Micrometre));
    QTRY_COMPARE(verdict(w), QStringLiteral("Fail: 1 of 4 criteria not met"));

    auto *table = WindowTest::find<QTableView>(w.window, "tv");
    table->selectRow(3);
    WindowTest::whenModal(reason(QStringLiteral("Repeated spot reading")));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(verdict(w), QStringLiteral("Pass"));

    const QModelIndex excluded = w.table()->index(3, 2);
    QCOMPARE(excluded.data(Qt::ToolTipRole).toString(),
        QStringLiteral("Excluded: Repeated spot reading"));
    QCOMPARE(excluded.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    QCOMPARE(w.table()->rowCount(), 6);
    QCOMPARE(treeColumn(w, "inspectionExcluded", 0), QStringList {"4"});
    QCOMPARE(treeColumn(w, "inspectionExcluded", 1), QStringList {"70"});
    QCOMPARE(treeColumn(w, "inspectionExcluded", 2), QStringList {"Repeated spot reading"});
    QCOMPARE(treeColumn(w, "inspectionStatistics", 1).first(), QStringLiteral("5 (1 excluded)"));

    WindowTest::find<QPushButton>(w.window, "inspectionInclude")->click();
    QCOMPARE(verdict(w), QStringLiteral("Fail: 1 of 4 criteria not met"));
    QCOMPARE(treeColumn(w, "inspectionExcluded", 0), QStringList());
    QCOMPARE(w.table()->index(3, 2).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Outside the limits"));
}

void TestInspectionWindow::excludeByNumberFromThePanel()
{
    GaugeWindow w;
    showInspectionTab(w);
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    for (double v : {120.0, 130.0, 110.0})
        w.gauge->emitDisplay(newReading(v, Micrometre));

    auto *number = WindowTest::find<QSpinBox>(w.window, "inspectionExcludeNumber");
    QTRY_COMPARE(number->maximum(), 3);
    number->setValue(2);
    WindowTest::whenModal(reason(QStringLiteral("Probe not placed flat")));
    WindowTest::find<QPushButton>(w.window, "inspectionExclude")->click();
    QTRY_COMPARE(treeColumn(w, "inspectionExcluded", 2), QStringList {"Probe not placed flat"});
    // Without an inspection the statistics still leave the reading out.
    QCOMPARE(treeColumn(w, "inspectionStatistics", 1).mid(0, 2),
        (QStringList {"2 (1 excluded)", "115.0 \u03bcm"}));
    QCOMPARE(w.table()->index(1, 0).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Excluded: Probe not placed flat"));
}

void TestInspectionWindow::hiddenPanelCatchesUpWhenShown()
{
    GaugeWindow w;
    measureWithInspection(w);
    // The table tab is current: the panel waits until it is shown.
    for (double v : {120.0, 130.0, 110.0, 125.0, 115.0, 70.0})
        w.gauge->emitDisplay(newReading(v, Micrometre));

    showInspectionTab(w);
    QTRY_COMPARE(verdict(w), QStringLiteral("Fail: 1 of 4 criteria not met"));
    QCOMPARE(treeColumn(w, "inspectionStatistics", 1).first(), QStringLiteral("6"));
}

// The panel kept up to date reading by reading paints as one that shows the same readings at
// once: column widths and all.
void TestInspectionWindow::streamedPanelLooksCaughtUp()
{
    const QList<double> values {120, 130, 110, 125, 115, 70, 1250, 95.5, 101};
    QImage pictures[2];
    for (int streamed = 0; streamed < 2; ++streamed) {
        GaugeWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        if (streamed)
            showInspectionTab(w);
        measureWithInspection(w);
        for (double v : values) {
            w.gauge->emitDisplay(newReading(v, Micrometre));
            if (streamed)
                QTest::qWait(5);
        }
        showInspectionTab(w);
        QTRY_COMPARE(
            treeColumn(w, "inspectionStatistics", 1).first(), QString::number(values.size()));
        pictures[streamed] = settledPicture(WindowTest::find<QWidget>(w.window, "inspectionPanel"));
        QVERIFY(!pictures[streamed].isNull());
    }
    QVERIFY(pictures[0] == pictures[1]);
}

// Each refresh tells the views of the criteria and the statistics about the cells that show
// something new, one cell at a time, and about no other cell; what is on screen then is what the
// panel painted afresh shows.
void TestInspectionWindow::treesTellChangedCellsOnly()
{
    GaugeWindow w;
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    showInspectionTab(w);
    measureWithInspection(w);
    QList<QTreeWidget *> trees;
    QList<QSet<QPair<int, int>>> told;
    QList<Cells> before;
    for (const char *name : {"inspectionCriteria", "inspectionStatistics"}) {
        QTreeWidget *tree = WindowTest::find<QTreeWidget>(w.window, name);
        const int i = trees.size();
        trees << tree;
        told << QSet<QPair<int, int>>();
        before << cells(tree);
        connect(tree->model(), &QAbstractItemModel::dataChanged, this,
            [&told, i](const QModelIndex &first, const QModelIndex &last) {
                QCOMPARE(first, last);
                told[i].insert({first.row(), first.column()});
            });
    }

    // Incomplete, passing, failing on the minimum, and Cp and Cpk from 30 readings on.
    QList<double> values {120, 130, 110, 125, 115, 70, 101, 101, 1250, 95.5};
    for (int i = 0; i < 25; ++i)
        values << 100 + (i * 37) % 41;
    int changedCells = 0;
    QStringList verdicts;
    QSet<int> statisticsRows;
    for (int n = 0; n < values.size(); ++n) {
        w.gauge->emitDisplay(newReading(values.at(n), Micrometre));
        QTRY_COMPARE(treeColumn(w, "inspectionStatistics", 1).first(), QString::number(n + 1));
        QCoreApplication::processEvents();
        for (int t = 0; t < trees.size(); ++t) {
            const Cells now = cells(trees.at(t));
            QSet<QPair<int, int>> changed;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const QVariantList empty {QVariant(), QVariant(), 0, QVariant()};
                if (before.at(t).value(it.key(), empty) != it.value())
                    changed.insert(it.key());
            }
            QCOMPARE(told.at(t), changed);
            changedCells += changed.size();
            told[t].clear();
            before[t] = now;
        }
        verdicts << verdict(w);
        statisticsRows << trees.last()->topLevelItemCount();
        QWidget *panel = WindowTest::find<QWidget>(w.window, "inspectionPanel");
        QTRY_COMPARE(onScreen(panel), repainted(panel));
    }
    QVERIFY(changedCells > 2 * values.size());
    // The marks changed with the verdict, and the note on rough figures came and went.
    QVERIFY(verdicts.contains(QStringLiteral("Pass")));
    QCOMPARE(verdict(w), QStringLiteral("Fail: 1 of 4 criteria not met"));
    QVERIFY(statisticsRows.contains(trees.last()->topLevelItemCount() + 1));
}

void TestInspectionWindow::automaticClassesFollowTheLimits()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    for (double v : {95.0, 105.0})
        w.gauge->emitDisplay(newReading(v, Micrometre));
    QCOMPARE(w.histogram()->classCount(), 8);

    w.tree()->setCurrentIndex(w.measureNode());
    WindowTest::whenModal(iso19840(true));
    w.action("actionInspection")->trigger();
    // 80 µm up to half again 100 µm: 17.5 µm classes from 62.5 µm, one from 0 and the two open
    // ones.
    QCOMPARE(w.histogram()->classCount(), 9);
    QCOMPARE(w.histogram()->valueList(), (QList<double> {95.0, 105.0}));
}

QTEST_MAIN(TestInspectionWindow)
#include "tst_inspectionwindow.moc"
