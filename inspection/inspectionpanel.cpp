/*
 * Shows the judgement of one item and turns clicks and the Delete key into exclusions. Data comes
 * in from ItemInspection: its changed signal runs refresh, which fills the verdict, criteria and
 * statistics, and its marksChanged runs refreshExclusions, which fills the list of excluded
 * readings. Commands go the other way, through excludeReadings and includeSelected to the
 * InspectionBook. Neither of these touches the trees, which follow by way of the two signals.
 * While the panel is hidden, refresh does little more than set m_stale, and catchUp or showEvent
 * makes up for it later.
 */
#include "inspection/inspectionpanel.h"

#include "device/dmmdata.h"
#include "inspection/cachedsizedelegate.h"
#include "inspection/inspectionbook.h"
#include "inspection/iteminspection.h"
#include "items/itemdata.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {
QColor verdictColor(InspectionCriterion::Verdict verdict)
{
    switch (verdict) {
    case InspectionCriterion::Pass:
        return QColor(0x2e, 0x9d, 0x3a);
    case InspectionCriterion::Fail:
        return QColor(0xd0, 0x30, 0x30);
    case InspectionCriterion::Incomplete:
        // Leaves the switch for the grey below, which also serves a value outside the enum.
        // Without a default label a compiler can warn when a new verdict is not handled.
        break;
    }
    return QColor(0x9a, 0x9a, 0x9a);
}

QIcon mark(InspectionCriterion::Verdict verdict)
{
    QPixmap pixmap(14, 14);
    // A new QPixmap holds undefined pixels, so it is cleared before the disc is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(verdictColor(verdict));
    // One pixel stays free on each side of the 14-pixel square, as room for the smoothed edge.
    painter.drawEllipse(QRectF(1, 1, 12, 12));
    return QIcon(pixmap);
}

QTreeWidget *newTree(const QStringList &headers, const char *name)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderLabels(headers);
    tree->setRootIsDecorated(false);
    // The view measures one row and takes its height for all of them, so every row in these trees
    // must be equally high.
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    new CachedSizeDelegate(tree);
    return tree;
}

// Shows `count` rows in the tree, reusing the rows it has.
void setRowCount(QTreeWidget *tree, int count)
{
    // Rows go from the end, so those that stay keep their index and contents. Taking an item out
    // of the tree hands over its ownership, hence the delete.
    while (tree->topLevelItemCount() > count)
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    while (tree->topLevelItemCount() < count)
        tree->addTopLevelItem(new QTreeWidgetItem);
}

// Changes to a tree's rows told to its views once the rows are set, each changed cell with the
// roles that changed. Told as the rows tell them, the views would measure the rows for their
// column widths after each cell; told as one change of every cell, they would measure and
// repaint every cell each frame while readings stream in, most of which show what they showed.
class RowChanges
{
public:
    // From here until the destructor the tree's model sends no signals. Rows must not be added or
    // removed in that time, as the view would not hear of it and the positions kept in m_cells
    // would no longer fit.
    explicit RowChanges(QTreeWidget *tree)
        : m_tree(tree)
        , m_blocker(tree->model())
    { }
    ~RowChanges()
    {
        // Must come first: m_blocker's own destructor runs only after this body, so the signals
        // sent below would otherwise be blocked too.
        m_blocker.unblock();
        QAbstractItemModel *model = m_tree->model();
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const QModelIndex cell = model->index(it->first.first, it->first.second);
            emit model->dataChanged(cell, cell, it->second);
        }
    }
    Q_DISABLE_COPY(RowChanges)

    void setText(QTreeWidgetItem *row, int column, const QString &text)
    {
        // An equal text is not recorded, so a cell that shows what it showed causes no signal and
        // no repaint.
        if (row->text(column) == text)
            return;
        row->setText(column, text);
        // QTreeWidgetItem keeps one value for both roles, so a new text changes both.
        changed(row, column, {Qt::DisplayRole, Qt::EditRole});
    }
    void setToolTip(QTreeWidgetItem *row, int column, const QString &text)
    {
        if (row->toolTip(column) == text)
            return;
        row->setToolTip(column, text);
        changed(row, column, {Qt::ToolTipRole});
    }
    // Records a change the caller has already made to the row. Roles gather per cell: a new note
    // in column 3 and its new tooltip lead to one signal with three roles, not to two signals.
    void changed(QTreeWidgetItem *row, int column, const QVector<int> &roles)
    {
        QVector<int> &cell = m_cells[{m_tree->indexOfTopLevelItem(row), column}];
        for (int role : roles) {
            if (!cell.contains(role))
                cell.append(role);
        }
    }

private:
    QTreeWidget *m_tree;
    QSignalBlocker m_blocker;
    std::map<std::pair<int, int>, QVector<int>> m_cells;
};
} // namespace

// The widgets are created without a parent and get one when the layouts holding them are installed
// on the panel or the group box. The trees and labels must exist before the first refresh, so that
// comes last.
InspectionPanel::InspectionPanel(ItemInspection *inspection, QWidget *parent)
    : QWidget(parent)
    , m_inspection(inspection)
    , m_summary(new QLabel)
    , m_verdict(new QLabel)
    , m_settings(new QPushButton(tr("Settings\u2026")))
    , m_criteria(
          newTree({tr("Criterion"), tr("Figure"), tr("Limit"), tr("Note")}, "inspectionCriteria"))
    , m_statistics(newTree({tr("Statistic"), tr("Value")}, "inspectionStatistics"))
    , m_excluded(newTree({tr("No."), tr("Value"), tr("Reason")}, "inspectionExcluded"))
    , m_number(new QSpinBox)
    , m_exclude(new QPushButton(tr("Exclude\u2026")))
    , m_include(new QPushButton(tr("Include Again")))
{
    setObjectName(QStringLiteral("inspectionPanel"));
    m_summary->setObjectName(QStringLiteral("inspectionSummary"));
    m_summary->setWordWrap(true);
    m_verdict->setObjectName(QStringLiteral("inspectionVerdict"));
    m_verdict->setWordWrap(true);
    QFont big = m_verdict->font();
    // A 10-point font becomes 14 points.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_verdict->setFont(big);
    m_settings->setObjectName(QStringLiteral("inspectionSettings"));
    m_number->setObjectName(QStringLiteral("inspectionExcludeNumber"));
    m_exclude->setObjectName(QStringLiteral("inspectionExclude"));
    m_include->setObjectName(QStringLiteral("inspectionInclude"));
    // The criterion, its figure and its limit always show whole; a long note is cut at the
    // panel's edge and shows whole as a tooltip.
    m_criteria->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise set this column back to
    // fitting its contents.
    m_criteria->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Asks for the height of its rows only, so that the panel fits the window's default size
    // without scrolling.
    m_criteria->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_criteria->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_statistics->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_excluded->header()->setStretchLastSection(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_summary, 1);
    top->addWidget(m_settings);

    auto *excludedBox = new QGroupBox(tr("Excluded readings"));
    auto *excludedLayout = new QHBoxLayout(excludedBox);
    excludedLayout->addWidget(m_excluded, 1);
    auto *commands = new QVBoxLayout;
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(tr("No.")));
    numberRow->addWidget(m_number, 1);
    commands->addLayout(numberRow);
    commands->addWidget(m_exclude);
    commands->addWidget(m_include);
    commands->addStretch();
    excludedLayout->addLayout(commands);
    // As high as the statistics beside it, whatever the list holds.
    excludedBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    // The criteria take the whole width: their figures and limits are what the inspector reads.
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_statistics, 2);
    lower->addWidget(excludedBox, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_verdict);
    layout->addWidget(m_criteria, 1);
    layout->addLayout(lower);

    connect(m_settings, &QPushButton::clicked, this, &InspectionPanel::settingsRequested);
    connect(m_exclude, &QPushButton::clicked, this, &InspectionPanel::excludeNumbered);
    connect(m_include, &QPushButton::clicked, this, &InspectionPanel::includeSelected);
    connect(m_inspection, &ItemInspection::changed, this, &InspectionPanel::refresh);
    connect(m_inspection, &ItemInspection::marksChanged, this, &InspectionPanel::refreshExclusions);
    // The signals tell only of later changes, so the present state is fetched once here.
    refresh();
    refreshExclusions();
}

// May be called at any time: refresh tests the visibility itself and leaves m_stale set if the
// panel is still hidden.
void InspectionPanel::catchUp()
{
    if (m_stale)
        refresh();
}

void InspectionPanel::showEvent(QShowEvent *event)
{
    // The show event comes before the first painting, so the panel does not appear with outdated
    // figures.
    catchUp();
    QWidget::showEvent(event);
}

// Works in two parts. The number box and its button are kept right even while hidden, as that
// costs little. The rest waits for a visible panel, because result() judges only when asked, and
// returning before that call is what saves the work.
void InspectionPanel::refresh()
{
    const int readings = m_inspection->item() ? m_inspection->item()->readings().size() : 0;
    // With 40 readings the box runs from 1 to 40. With none it is fixed at 0, which
    // excludeNumbered takes as nothing to exclude.
    m_number->setRange(readings > 0 ? 1 : 0, readings);
    m_exclude->setEnabled(readings > 0);
    // Behind another tab the panel waits until it is shown: judging a large item anew for a
    // panel no one sees would cost every reading a walk over all values.
    m_stale = !isVisibleTo(window());
    // The test asks whether the panel would show if its window did, so a window that is not open
    // yet does not make the panel stale.
    if (m_stale)
        return;

    const InspectionSettings &settings = m_inspection->settings();
    const InspectionResult &result = m_inspection->result();
    const InspectionEvaluator evaluator = m_inspection->evaluator();
    const bool active = settings.isActive();

    m_summary->setText(
        active ? evaluator.settingsSummary() : tr("No inspection is set for this item."));
    m_verdict->setText(active ? result.summary() : QString());
    // A new palette makes the label update, so it is set only when the verdict differs from the
    // one last coloured.
    if (m_shownVerdict != result.verdict) {
        m_shownVerdict = result.verdict;
        QPalette palette = m_verdict->palette();
        palette.setColor(QPalette::WindowText, verdictColor(result.verdict));
        m_verdict->setPalette(palette);
    }
    m_verdict->setVisible(active);
    m_criteria->setVisible(active);
    m_settings->setEnabled(m_inspection->item() != nullptr);

    // The row count is settled before RowChanges blocks the model, so that the view hears of new
    // and removed rows. Without a standard the list is emptied.
    setRowCount(m_criteria, active ? result.criteria.size() : 0);
    {
        // Lives only as long as this block, so the criteria's changes are sent before the
        // statistics are filled.
        RowChanges changes(m_criteria);
        for (int i = 0; i < m_criteria->topLevelItemCount(); ++i) {
            const InspectionCriterion &c = result.criteria.at(i);
            QTreeWidgetItem *row = m_criteria->topLevelItem(i);
            // The verdict is kept one higher than its value because a new row holds nothing, which
            // reads as 0. A verdict with the value 0 is stored as 1 and so still differs from a
            // row never marked.
            if (row->data(0, Qt::UserRole).toInt() != c.verdict + 1) {
                row->setData(0, Qt::UserRole, c.verdict + 1);
                row->setIcon(0, mark(c.verdict));
                row->setToolTip(0, InspectionResult::verdictName(c.verdict));
                // Icon, tooltip and verdict were set on the row directly while the model is
                // blocked, so they have to be reported by hand.
                changes.changed(row, 0, {Qt::UserRole, Qt::DecorationRole, Qt::ToolTipRole});
            }
            changes.setText(row, 0, c.text);
            changes.setText(row, 1, c.figure);
            changes.setText(row, 2, c.limit);
            changes.setText(row, 3, c.note);
            changes.setToolTip(row, 3, c.note);
        }
    }

    const auto lines = evaluator.statisticsTexts(result.statistics);
    setRowCount(m_statistics, lines.size());
    // Sends its changes when the method returns. The statistics are filled whether or not a
    // standard is set.
    RowChanges changes(m_statistics);
    for (int i = 0; i < lines.size(); ++i) {
        changes.setText(m_statistics->topLevelItem(i), 0, lines.at(i).first);
        changes.setText(m_statistics->topLevelItem(i), 1, lines.at(i).second);
    }
}

// Runs when ItemInspection reloads, not for each new reading, so it sets the cells plainly without
// RowChanges and also works while the panel is hidden. QMap iterates by ascending key, which lists
// the readings in their order in the item.
void InspectionPanel::refreshExclusions()
{
    const QMap<int, QString> &exclusions = m_inspection->exclusions();
    const ItemData *item = m_inspection->item();
    const QList<DmmData *> readings = item ? item->readings() : QList<DmmData *>();
    setRowCount(m_excluded, exclusions.size());
    int i = 0;
    for (auto it = exclusions.cbegin(); it != exclusions.cend(); ++it, ++i) {
        QTreeWidgetItem *row = m_excluded->topLevelItem(i);
        // Keys count from 0 and the display from 1. The number is stored as an int because
        // includeSelected reads it back to find the reading.
        row->setData(0, Qt::DisplayRole, it.key() + 1);
        // An exclusion can name a row the item does not have: key 12 with ten readings gives no
        // reading, and its value stays blank.
        const DmmData *reading = it.key() < readings.size() ? readings.at(it.key()) : nullptr;
        row->setText(1,
            !reading                   ? QString()
                : item->isMicrometre() ? reading->textUm().trimmed()
                                       : reading->textMil().trimmed());
        row->setText(2, it.value());
    }
    m_include->setEnabled(!exclusions.isEmpty());
}

// Asks for one reason for the whole group and hands the rows to the book. Does nothing without an
// item, without a row left to exclude, or when the dialog is cancelled.
void InspectionPanel::excludeReadings(const QList<int> &rows)
{
    ItemData *item = m_inspection->item();
    if (!item)
        return;
    QList<int> fresh;
    for (int row : rows) {
        // Rows already excluded are left out so that they keep their reason. With ten readings of
        // which row 5 is excluded, the rows 2, 5 and 40 come down to row 2, and the prompt speaks
        // of No. 3.
        if (row >= 0 && row < item->readings().size() && !m_inspection->exclusions().contains(row))
            fresh.append(row);
    }
    if (fresh.isEmpty())
        return;
    const QString prompt = fresh.size() == 1
        ? tr("Why is reading No. %1 left out of the judgement?").arg(fresh.first() + 1)
        : tr("Why are these %1 readings left out of the judgement?").arg(fresh.size());
    bool ok = false;
    // The list is editable, so the inspector may type another reason. An empty one is accepted
    // too.
    const QString reason = QInputDialog::getItem(this, tr("Exclude Reading"), prompt,
        {tr("Repeated spot reading"), tr("Measured on a weld or an edge"),
            tr("Probe not placed flat"), tr("Contaminated surface")},
        0, true, &ok)
                               .trimmed();
    if (ok)
        m_inspection->book()->exclude(item, fresh, reason);
}

// The table must not be null. Only the table given last is served, as eventFilter compares with
// m_table.
void InspectionPanel::watchTable(QAbstractItemView *table)
{
    m_table = table;
    table->installEventFilter(this);
}

bool InspectionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        QList<int> rows;
        const QModelIndexList selected = m_table->selectionModel()->selectedRows();
        for (const QModelIndex &index : selected)
            rows.append(index.row());
        // selectedRows() returns only rows selected across all columns. Where single cells are
        // selected it is empty, and the row of the current cell is taken instead.
        if (rows.isEmpty() && m_table->currentIndex().isValid())
            rows.append(m_table->currentIndex().row());
        // The selection lists rows in no promised order, so they are sorted before they reach the
        // prompt and the book.
        std::sort(rows.begin(), rows.end());
        excludeReadings(rows);
        // The key is used up here even if nothing was excluded, so the table never acts on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InspectionPanel::excludeNumbered()
{
    // The box counts from 1, so 1 stands for row 0. The value 0 occurs only without readings.
    if (m_number->value() > 0)
        excludeReadings({m_number->value() - 1});
}

void InspectionPanel::includeSelected()
{
    QTreeWidgetItem *row = m_excluded->currentItem();
    // With a single excluded reading there is no doubt which is meant, so it need not be selected
    // first.
    if (!row && m_excluded->topLevelItemCount() == 1)
        row = m_excluded->topLevelItem(0);
    // Takes 1 off the displayed number to get back the key that refreshExclusions started from.
    if (row && m_inspection->item())
        m_inspection->book()->include(
            m_inspection->item(), row->data(0, Qt::DisplayRole).toInt() - 1);
}
