// The main window's inspection: the settings dialog, the "Inspection" tab, the table's marks,
// the limit lines and classes of the histogram and the chart, and the report details.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/framepacer.h"
#include "app/icons.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "inspection/histogramclasses.h"
#include "inspection/inspectionbook.h"
#include "inspection/inspectiondialog.h"
#include "inspection/inspectionjoblink.h"
#include "inspection/inspectionpanel.h"
#include "inspection/iteminspection.h"
#include "inspection/reportdetailsdialog.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"
#include "jobs/job.h"

#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>

// Sets up the inspection in order of need: the book first, then the item inspection that reads it,
// then the panel that shows it. The model, the job and the item tree have to exist before this is
// called, since they are connected to here.
void Widget::initInspection()
{
    inspectionBook = new InspectionBook(this);
    itemInspection = new ItemInspection(inspectionBook, this, FramePacer::FrameMs);
    inspectionPanel = new InspectionPanel(itemInspection);
    // Scrolled, so that the window keeps its smallest size.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspectionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(1, 1);
    scroll->setWidget(inspectionPanel);
    ui->tabWidget->addTab(scroll, tr("Inspection"));
    inspectionPanel->watchTable(ui->tv);
    connect(ui->tabWidget, &QTabWidget::currentChanged, inspectionPanel, &InspectionPanel::catchUp);
    dataModel->setMarks(itemInspection);

    actionInspection = new QAction(
        Icons::fromFile(QStringLiteral(":/image/calculate.png")), tr("Inspection\u2026"), this);
    actionInspection->setObjectName(QStringLiteral("actionInspection"));
    actionInspection->setToolTip(tr("Inspection settings of the item"));
    actionReportDetails = new QAction(tr("Report Details\u2026"), this);
    actionReportDetails->setObjectName(QStringLiteral("actionReportDetails"));

    // The job's menu, placed before "&Help" when no one has made it yet.
    QMenu *jobMenu = nullptr;
    // An existing menu is recognised by its translated title, so whoever makes it has to use the
    // same text, or a second one appears.
    for (QAction *action : ui->menuBar->actions()) {
        if (action->menu() && action->menu()->title() == tr("&Job"))
            jobMenu = action->menu();
    }
    if (!jobMenu) {
        jobMenu = new QMenu(tr("&Job"), ui->menuBar);
        // The last menu is taken for the help menu. On an empty bar the null action makes
        // insertMenu() append.
        const QList<QAction *> menus = ui->menuBar->actions();
        ui->menuBar->insertMenu(menus.isEmpty() ? nullptr : menus.last(), jobMenu);
    }
    jobMenu->addSeparator();
    jobMenu->addAction(actionReportDetails);

    // The inspection is kept in the job and comes back with it.
    auto *link = new InspectionJobLink(inspectionBook, job, this);
    connect(job, &Job::replaced, this, [this, link]() {
        QList<ItemData *> items;
        // The tree is walked two levels deep, each group before its children: a group with two
        // children gives three entries.
        for (int row = 0; row < itemModel->rowCount(); ++row) {
            const QModelIndex group = itemModel->index(row, 0);
            items.append(itemAt(group));
            for (int child = 0; child < itemModel->rowCount(group); ++child)
                items.append(itemAt(itemModel->index(child, 0, group)));
        }
        link->load(items);
        // Set again only after the load, so that the active item is taken up with what the job
        // brought back.
        itemInspection->setItem(activeItem);
    });

    // This action edits the item current in the tree, whereas the panel's request below edits the
    // active item; the two can differ.
    connect(actionInspection, &QAction::triggered, this,
        [this]() { editInspection(itemAt(ui->tvItems->currentIndex())); });
    connect(actionReportDetails, &QAction::triggered, this, &Widget::editReportDetails);
    connect(inspectionPanel, &InspectionPanel::settingsRequested, this,
        [this]() { editInspection(activeItem); });
    connect(itemInspection, &ItemInspection::marksChanged, dataModel, &DataModel::marksChanged);
    // Called for readings as well as for settings, so showInspection() keeps the histogram's
    // classes when their bounds are unchanged.
    connect(itemInspection, &ItemInspection::changed, this, &Widget::showInspection);

    // Comes after the connections, so that whatever this emits already reaches the table, the
    // histogram and the chart.
    itemInspection->setItem(activeItem);
    slotCurrentRowChanged(ui->tvItems->currentIndex(), QModelIndex());
}

void Widget::editInspection(ItemData *item)
{
    // Both callers may pass null, when no item is current or active; then no dialog opens.
    if (!item)
        return;
    // An item never shown has no unit yet; it will show micrometres when activated.
    const bool um = item->unit().isEmpty() || item->isMicrometre();
    InspectionDialog dialog(item->name(), um, this);
    dialog.setSettings(inspectionBook->settings(item));
    // The book is written only on OK; after Cancel the item keeps the settings it had.
    if (dialog.exec() == QDialog::Accepted)
        inspectionBook->setSettings(item, dialog.settings());
}

void Widget::editReportDetails()
{
    ReportDetailsDialog dialog(this);
    dialog.setDetails(inspectionBook->reportDetails());
    if (dialog.exec() == QDialog::Accepted)
        inspectionBook->setReportDetails(dialog.details());
}

// Brings the limit lines and the histogram's classes in line with the active item's settings. The
// lines are handed over at each call, the classes only when their bounds differ, because that
// means building new range objects.
void Widget::showInspection()
{
    const InspectionSettings &settings = itemInspection->settings();
    // Without an active item the classes are made for micrometres.
    const bool um = !activeItem || activeItem->isMicrometre();
    QList<QPair<QString, double>> lines;
    // With inactive settings the list stays empty and is still handed on, so that it replaces the
    // lines set before.
    if (settings.isActive()) {
        const InspectionEvaluator evaluator = itemInspection->evaluator();
        for (const auto &line : settings.limitLines())
            lines.append({line.first, evaluator.inUnit(line.second)});
    }
    histogram->setLimitLines(lines);
    ui->chart->setLimitLines(lines);

    const QVector<double> bounds = HistogramClasses::bounds(settings, um);
    // Classes that touch need one bound more than there are classes: the bounds 0, 50 and 100 make
    // the ranges 0 to 50 and 50 to 100, so 3 is compared with 2 + 1. Ranges made below hold the
    // bounds unchanged, which is why comparing the doubles exactly is enough.
    bool same = bounds.size() == histogramRanges.size() + 1;
    for (int i = 0; same && i < histogramRanges.size(); ++i)
        same = histogramRanges.at(i)->low == bounds.at(i)
            && histogramRanges.at(i)->high == bounds.at(i + 1);
    if (same)
        return;
    QList<HistogramRange *> ranges;
    // Each neighbouring pair of bounds makes a range; fewer than two bounds make none.
    for (int i = 0; i + 1 < bounds.size(); ++i)
        ranges.append(new HistogramRange {bounds.at(i), bounds.at(i + 1)});
    // The histogram gets the new ranges before the old ones are deleted, so that it is not left
    // pointing at freed objects. The window keeps ownership through histogramRanges.
    histogram->setRanges(ranges);
    qDeleteAll(histogramRanges);
    histogramRanges = ranges;
    // One decimal for micrometres and two otherwise, as in ItemData::formatValue().
    histogram->setDecimals(um ? 1 : 2);
}
