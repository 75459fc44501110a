#include "items/readingtableview.h"

#include <QEvent>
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
        QTableView::doItemsLayout();
        return;
    }
    const QRect before = viewport()->geometry();
    const int column = horizontalScrollBar()->value();
    updateGeometries();
    if (viewport()->geometry() != before || horizontalScrollBar()->value() != column) {
        viewport()->update();
        return;
    }
    const int top = rowViewportPosition(first);
    if (top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

void ReadingTableView::followNewest()
{
    if (!isVisible()) {
        m_followWhenShown = true;
        return;
    }
    m_followWhenShown = false;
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

void ReadingTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_followWhenShown)
        followNewest();
}
