// The main window's item tree, item commands and item views.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/icons.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "device/gaugeinterfaces.h"
#include "device/gaugestatus.h"
#include "inspection/iteminspection.h"
#include "items/datamodel.h"
#include "items/tvitemmodel.h"

#include <QDebug>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// The groups are found by these rows, so buildItemTree() has to append them in this order.
enum TopLevelRow { StoreRow = 0, LiveRow = 1 };

// The node holds a bare pointer and does not own the item: removing a node leaves its item alive,
// so whoever removes it deletes the item as well.
QStandardItem *newNode(const QIcon &icon, ItemData *item)
{
    auto *node = new QStandardItem(icon, item->name());
    node->setData(QVariant::fromValue(item), ItemRole);
    return node;
}
} // namespace

// An invalid index, or a node without an item, gives nullptr.
ItemData *Widget::itemAt(const QModelIndex &index) const
{
    return index.data(ItemRole).value<ItemData *>();
}

ItemData *Widget::storeItem() const
{
    return itemAt(itemModel->index(StoreRow, 0));
}

void Widget::buildItemTree()
{
    ui->tvItems->setHeaderHidden(true);
    ui->tvItems->setAnimated(true);
    ui->tvItems->header()->setStretchLastSection(true);
    ui->tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);

    itemModel = new TvItemModel(this);
    itemModel->setHorizontalHeaderLabels({QStringLiteral("Name")});
    ui->tvItems->setModel(itemModel);

    const QString storeName = tr("Store Data");
    itemModel->appendRow(newNode(Icons::fromFile(QStringLiteral(":/image/rom.png")),
        new ItemData(storeName, ItemData::StoreData)));
    const QString liveName = tr("Live Data");
    // Set before the first itemSetToActive(), which compares its index with this group's.
    liveGroup = newNode(Icons::fromFile(QStringLiteral(":/image/live.png")),
        new ItemData(liveName, ItemData::LiveData));
    itemModel->appendRow(liveGroup);
    liveGroup->appendRow(newNode(
        measureIcon, new ItemData(QStringLiteral("Measure%1").arg(1), ItemData::MeasureData)));
    // The one group with an item. Before the view's first layout, expand() only notes it, where
    // expandAll() lays the tree out at once and again when the window is shown.
    ui->tvItems->expand(liveGroup->index());

    // Row 0 below the live group: the measurement item just appended, which is active and current
    // from the start.
    const QModelIndex first = itemModel->index(0, 0, itemModel->index(LiveRow, 0));
    itemSetToActive(first);
    ui->tvItems->setCurrentIndex(first);
    slotCurrentRowChanged(first, QModelIndex());
}

void Widget::stopMeasuring()
{
    // The gauge status hears of a stop only if a measurement was running, so callers may stop
    // without asking first.
    if (measuring)
        gaugeStatus->measuringStopped();
    measuring = false;
    updateStartAction();
    ui->actionStop->setEnabled(false);
}

void Widget::newItem(QString name, ItemData::DataType type)
{
    if (name.isEmpty())
        return;
    // A running measurement ends before the active item changes, so its readings do not run on
    // into the new item.
    stopMeasuring();
    auto *item = new ItemData(name, type);
    QStandardItem *node = newNode(measureIcon, item);
    liveGroup->appendRow(node);
    const QModelIndex index = node->index();
    itemSetToActive(index);
    ui->tvItems->setCurrentIndex(index);
    slotCurrentRowChanged(index, QModelIndex());
}

void Widget::itemSetToActive(QModelIndex index)
{
    // The live group only holds items and cannot be active itself; the store group can.
    if (!index.isValid() || index == liveGroup->index())
        return;
    ItemData *item = itemAt(index);
    // Choosing the active item again changes nothing: its unit stays and a running measurement
    // goes on.
    if (item == activeItem)
        return;
    activeItem = item;
    // Every newly activated item starts in micrometres, whatever unit it had before.
    activeItem->setUnit(ItemData::micrometre());
    dataModel->setItem(activeItem);
    if (itemInspection)
        itemInspection->setItem(activeItem);

    // The mark is taken off every group and child before the new one is set, so that one node at
    // most carries it. The tree is two levels deep, which these two loops rely on.
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        QStandardItem *group = itemModel->item(row);
        group->setData(false, ActiveRole);
        for (int child = 0; child < group->rowCount(); ++child)
            group->child(child)->setData(false, ActiveRole);
    }
    itemModel->setData(index, true, ActiveRole);

    // Must precede refreshItemViews(), which does nothing while measuring is set and would leave
    // the previous item's readings in view.
    stopMeasuring();
    refreshItemViews();
}

// The commands depend on the place in the tree: a node with a parent is an item of a group, and of
// the groups themselves only the store can be activated and downloaded to. The live group returns
// early and so gets no inspection command.
QList<QAction *> Widget::itemActions(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    QList<QAction *> actions;
    if (index.parent().isValid())
        actions = {ui->actionItemSetToActive, ui->actionItemRename, ui->actionItemNew,
            ui->actionItemDelete};
    else if (index.row() == StoreRow)
        actions = {ui->actionItemSetToActive, ui->actionItemDownload};
    else
        return {ui->actionItemNew};
    // Our own commands follow the item's own ones.
    if (actionInspection)
        actions.append(actionInspection);
    return actions;
}

void Widget::slotCurrentRowChanged(QModelIndex current, QModelIndex)
{
    if (!current.isValid())
        return;
    // addActions() appends, so the commands of the previous node have to go first.
    ui->itemToolBar->clear();
    ui->itemToolBar->addActions(itemActions(current));
}

void Widget::on_actionItemNew_triggered()
{
    // The suggested number is one more than the count of names that start with "Measure", groups
    // included, not one more than the highest number: Measure1 and Measure5 suggest Measure3. The
    // user can overwrite it.
    int n = 1;
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        const QModelIndex group = itemModel->index(row, 0);
        if (itemAt(group)->name().startsWith(QLatin1String("Measure")))
            ++n;
        for (int child = 0; child < itemModel->rowCount(group); ++child) {
            if (itemAt(itemModel->index(child, 0, group))
                    ->name()
                    .startsWith(QLatin1String("Measure")))
                ++n;
        }
    }
    const QString name = QInputDialog::getText(
        this, QString(), tr("Name:"), QLineEdit::Normal, QStringLiteral("Measure%1").arg(n))
                             .trimmed();
    // Cancelling the dialog gives an empty text too, so it creates nothing, just as a name of
    // blanks does after trimming.
    if (!name.isEmpty())
        newItem(name, ItemData::MeasureData);
}

void Widget::on_actionItemDelete_triggered()
{
    // Neither group goes: without "Live Data" no item could be created any more.
    const QModelIndex index = ui->tvItems->currentIndex();
    if (!index.isValid() || !index.parent().isValid())
        return;
    if (QMessageBox::question(this, QString(), tr("Are you sure delete this item?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    dataModel->clear();
    histogram->clear();
    ui->chart->clear();

    ItemData *item = itemAt(index);
    const bool wasActive = item == activeItem;
    delete item;
    itemModel->removeRow(index.row(), index.parent());
    // Cleared before the next activation, so that itemSetToActive() does not compare with the
    // address of the deleted item.
    activeItem = nullptr;
    dataModel->setItem(nullptr);
    // The removal has moved the view's current index. If that is now the live group or nothing,
    // itemSetToActive() returns at once and no item is active.
    if (wasActive)
        itemSetToActive(ui->tvItems->currentIndex());
    // Without an active item a measurement would throw every reading away.
    if (!activeItem)
        stopMeasuring();
}

void Widget::on_actionItemRename_triggered()
{
    const QModelIndex index = ui->tvItems->currentIndex();
    // The live group may be renamed, the store group may not.
    if (!index.isValid() || (!index.parent().isValid() && index.row() == StoreRow))
        return;
    const QString name = QInputDialog::getText(
        this, QString(), tr("New name:"), QLineEdit::Normal, index.data(Qt::DisplayRole).toString())
                             .trimmed();
    if (name.isEmpty())
        return;
    // The name goes into the item and not through the model's setData(), so the view is asked to
    // repaint the node itself.
    itemAt(index)->setName(name);
    ui->tvItems->update(index);
    stopMeasuring();
}

void Widget::on_actionItemSetToActive_triggered()
{
    itemSetToActive(ui->tvItems->currentIndex());
}

void Widget::on_tvItems_activated(QModelIndex index)
{
    itemSetToActive(index);
}

void Widget::slotItemModeleditDataChanged(QModelIndex index)
{
    if (index.row() != 0)
        qDebug().noquote().nospace()
            << "slotItemModeleditDataChanged  " << index.data(Qt::DisplayRole).toString();
}

void Widget::refreshItemViews()
{
    // While measuring, the views keep what they show; without an active item there is nothing to
    // show.
    if (measuring || !activeItem)
        return;
    rebuildItemViews();
}

// Shows the active item anew in its unit: titles, decimals, every view and the statistics.
void Widget::rebuildItemViews()
{
    // Needs an active item; the unit is read once, so that values, texts, titles and decimals all
    // agree on it.
    const bool um = activeItem->isMicrometre();
    const QList<DmmData *> readings = activeItem->readings();
    QList<double> values;
    QList<ChartPoint *> points;
    values.reserve(readings.size());
    points.reserve(readings.size());
    for (const DmmData *reading : readings) {
        // Each reading gives one histogram value and one chart point, both in the order of the
        // readings.
        const double value = Thickness::judgedValue(*reading, um);
        values.append(value);
        points.append(
            new ChartPoint(value, Thickness::valueText(*reading, um), reading->time(), QVariant()));
    }

    dataModel->clear();
    dataModel->setReadings(readings);
    ui->tv->followNewest();

    histogram->clear();
    ui->chart->clear();
    // Titles and decimals change while both charts are empty, so no value of the new item is shown
    // under the old unit.
    showUnit(um);
    histogram->addValues(values);
    ui->chart->addPoints(points, 0);

    showStatistics();
}

void Widget::showUnit(bool micrometre)
{
    const QString title = micrometre ? QStringLiteral("%1(%2)").arg(tr("Thickness"), tr("\u03bcm"))
                                     : tr("Thickness(mil)");
    // One decimal in micrometres, two in mil: 0.01 mil is about 0.25 micrometres, so the steps are
    // of a similar size.
    const int decimals = micrometre ? 1 : 2;
    histogram->setYAxisTitle(title);
    histogram->setDecimals(decimals);
    ui->chart->setYAxisTitle(title);
    ui->chart->setDecimals(decimals);
}

void Widget::showStatistics()
{
    // Without an active item the labels keep their last texts.
    if (!activeItem)
        return;
    const ItemStatistics *statistics = activeItem->statistics();
    ui->lcdNum->setText(QStringLiteral("Num:%1").arg(statistics->num));
    ui->lcdAvg->setText(QStringLiteral("Avg:") + statistics->avg);
    ui->lcdMin->setText(QStringLiteral("Min:") + statistics->min);
    ui->lcdMax->setText(QStringLiteral("Max:") + statistics->max);
    // The inspection may not exist yet; where it does, it is brought up to date after each
    // rebuild, which ends here.
    if (itemInspection)
        itemInspection->sync();
}
