#include "items/readingtableview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

ReadingTableView::ReadingTableView(QWidget *parent)
    : QTableView(parent)
{ }

void ReadingTableView::setModel(QAbstractItemModel *newModel)
{
    if (QAbstractItemModel *old = model())
        disconnect(old, nullptr, this, nullptr);
    m_appendedFrom = -1;
    m_wholeLayout = true;
    QTableView::setModel(newModel);
    if (!newModel)
        return;
    connect(newModel, &QAbstractItemModel::rowsInserted, this, &ReadingTableView::rowsAppended);
    // Whatever else changes the rows or columns is laid out and painted whole.
    const auto whole = [this] { m_wholeLayout = true; };
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, whole);
    connect(newModel, &QAbstractItemModel::rowsMoved, this, whole);
    connect(newModel, &QAbstractItemModel::columnsInserted, this, whole);
    connect(newModel, &QAbstractItemModel::columnsRemoved, this, whole);
    connect(newModel, &QAbstractItemModel::columnsMoved, this, whole);
    connect(newModel, &QAbstractItemModel::modelReset, this, whole);
    connect(newModel, &QAbstractItemModel::layoutChanged, this, whole);
}

void ReadingTableView::rowsAppended(const QModelIndex &parent, int first, int last)
{
    if (parent != rootIndex() || last != model()->rowCount(parent) - 1) {
        m_wholeLayout = true;
        return;
    }
    if (m_appendedFrom < 0 || first < m_appendedFrom)
        m_appendedFrom = first;
}

void ReadingTableView::doItemsLayout()
{
    const int first = m_appendedFrom;
    const bool whole = m_wholeLayout || first < 0;
    m_appendedFrom = -1;
    m_wholeLayout = false;
    if (whole) {
        m_layoutWaiting = false;
        QTableView::doItemsLayout();
        return;
    }
    const int top = appendedRowsTop(first);
    if (top >= viewport()->height()) {
        layOutLater();
        return;
    }
    m_layoutWaiting = true;
    if (layOutWaiting())
        return;
    viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

// Where row `first` starts in the viewport, the rows from it on being the last ones. Worked out
// from the header's length and the sizes of those rows: asking the header for a position after
// an insertion makes it add up the sizes of all rows, a million in a large item.
int ReadingTableView::appendedRowsTop(int first) const
{
    const QHeaderView *rows = verticalHeader();
    if (rows->sectionsMoved())
        return rowViewportPosition(first);
    int appended = 0;
    for (int row = first; row < rows->count(); ++row)
        appended += rows->sectionSize(row);
    return rows->length() - appended - rows->offset();
}

void ReadingTableView::layOutLater()
{
    m_layoutWaiting = true;
    // Its range is what changes: asking for its paint asks the window for one.
    verticalScrollBar()->update();
    if (m_watchedWindow == window())
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window();
    m_watchedWindow->installEventFilter(this);
}

bool ReadingTableView::layOutWaiting()
{
    if (!m_layoutWaiting)
        return false;
    m_layoutWaiting = false;
    const QRect before = viewport()->geometry();
    const int column = horizontalScrollBar()->value();
    updateGeometries();
    if (viewport()->geometry() == before && horizontalScrollBar()->value() == column)
        return false;
    viewport()->update();
    return true;
}

void ReadingTableView::followNewest()
{
    if (!isVisible()) {
        m_followWhenShown = true;
        return;
    }
    m_followWhenShown = false;
    layOutWaiting();
    scrollToBottom();
}

bool ReadingTableView::event(QEvent *event)
{
    // What changes how every cell is drawn.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
        m_wholeLayout = true;
        break;
    default:
        break;
    }
    return QTableView::event(event);
}

// The window's paints all start with its update request: what waits is laid out before them.
bool ReadingTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::UpdateRequest)
        layOutWaiting();
    return QTableView::eventFilter(watched, event);
}

void ReadingTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_followWhenShown)
        followNewest();
}
