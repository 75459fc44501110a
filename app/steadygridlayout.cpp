/*
 * Describes a grid and everything in it as one flat list of integers, and lets a request for a new
 * layout through only when that list has changed. setGeometry() places the items and then keeps
 * the list in m_laidOutBy; invalidate() builds it afresh and compares. An empty list means that
 * nothing is known and never holds an invalidation back, so a grid that cannot be described
 * behaves like a plain QGridLayout. replace() moves an already filled grid, such as one made by a
 * form, into this class.
 */
#include "app/steadygridlayout.h"

#include <QBoxLayout>
#include <QWidget>

namespace {

// A size takes two entries, width first: 120 × 30 adds 120, 30.
void addSize(QVector<int> *v, const QSize &size)
{
    v->append(size.width());
    v->append(size.height());
}

// Everything a layout item's geometry follows from, its inner layouts' items included. False
// when the item's height follows its width, which is not kept here.
bool addInputs(QVector<int> *v, QLayoutItem *item)
{
    v->append(int(item->alignment()));
    v->append(int(item->expandingDirections()));
    // An empty item, such as that of a hidden widget, takes no room, so hiding or showing a widget
    // has to change the list.
    v->append(item->isEmpty() ? 1 : 0);
    // The list is left partly filled here; inputs() throws it away when the result is false.
    if (item->hasHeightForWidth())
        return false;
    if (QWidget *widget = item->widget()) {
        // The marks 1, 2 and 3 tell a widget, a layout and any other item (a spacer) apart, so one
        // kind put in place of another gives a different list.
        v->append(1);
        const QSizePolicy policy = widget->sizePolicy();
        v->append(int(policy.horizontalPolicy()));
        v->append(int(policy.verticalPolicy()));
        v->append(policy.horizontalStretch());
        v->append(policy.verticalStretch());
        v->append(policy.retainSizeWhenHidden() ? 1 : 0);
        v->append(widget->isHidden() ? 1 : 0);
        addSize(v, widget->sizeHint());
        addSize(v, widget->minimumSizeHint());
        addSize(v, widget->minimumSize());
        addSize(v, widget->maximumSize());
        v->append(int(widget->layoutDirection()));
        // The style may give the widget's layout item margins of its own.
        const quint64 style = quint64(quintptr(widget->style()));
        // One int cannot hold a 64-bit pointer, so it goes in as two halves. Widening it to 64
        // bits first keeps the shift by 32 defined where pointers have 32 bits.
        v->append(int(style & 0xffffffffU));
        v->append(int(style >> 32));
        return true;
    }
    if (QLayout *layout = item->layout()) {
        v->append(2);
        v->append(layout->count());
        // For a grid whose two spacings differ this is -1; both are added separately below.
        v->append(layout->spacing());
        v->append(int(layout->sizeConstraint()));
        v->append(layout->isEnabled() ? 1 : 0);
        const QMargins margins = layout->contentsMargins();
        for (int side : {margins.left(), margins.top(), margins.right(), margins.bottom()})
            v->append(side);
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            v->append(int(box->direction()));
            for (int i = 0; i < box->count(); ++i)
                v->append(box->stretch(i));
        } else if (!qobject_cast<QGridLayout *>(layout)) {
            // Another layout class may place its items by values not read here, so it counts as
            // not describable.
            return false;
        }
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            v->append(grid->horizontalSpacing());
            v->append(grid->verticalSpacing());
            v->append(int(grid->originCorner()));
            for (int i = 0; i < grid->count(); ++i) {
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                for (int n : {row, column, rowSpan, columnSpan})
                    v->append(n);
            }
            // Going by rows and columns rather than items takes in the empty ones, whose stretch
            // and minimum size still shape the grid.
            for (int row = 0; row < grid->rowCount(); ++row) {
                v->append(grid->rowStretch(row));
                v->append(grid->rowMinimumHeight(row));
            }
            for (int column = 0; column < grid->columnCount(); ++column) {
                v->append(grid->columnStretch(column));
                v->append(grid->columnMinimumWidth(column));
            }
        }
        // A single item that cannot be described, at any depth, makes the whole grid so.
        for (int i = 0; i < layout->count(); ++i) {
            if (!addInputs(v, layout->itemAt(i)))
                return false;
        }
        return true;
    }
    v->append(3);
    addSize(v, item->sizeHint());
    addSize(v, item->minimumSize());
    addSize(v, item->maximumSize());
    return true;
}

} // namespace

SteadyGridLayout::SteadyGridLayout(QWidget *parent)
    : QGridLayout(parent)
{ }

// Everything is copied out first, because the old grid must be gone before the new one is made: a
// widget has one layout at a time, and QLayout's constructor does not install a second. For the
// same reason `grid` must be its widget's own layout, not one nested in another.
SteadyGridLayout *SteadyGridLayout::replace(QGridLayout *grid)
{
    QWidget *widget = grid->parentWidget();
    struct Place
    {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
        Qt::Alignment alignment;
    };
    QVector<Place> places;
    for (int i = 0; i < grid->count(); ++i) {
        Place place {grid->itemAt(i), 0, 0, 0, 0, grid->itemAt(i)->alignment()};
        grid->getItemPosition(i, &place.row, &place.column, &place.rowSpan, &place.columnSpan);
        places.append(place);
    }
    QVector<QPair<int, int>> rows, columns;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append({grid->rowStretch(row), grid->rowMinimumHeight(row)});
    for (int column = 0; column < grid->columnCount(); ++column)
        columns.append({grid->columnStretch(column), grid->columnMinimumWidth(column)});
    // These are the values in effect: margins or spacing that came from the style are set
    // explicitly on the new grid.
    const QMargins margins = grid->contentsMargins();
    const int horizontal = grid->horizontalSpacing();
    const int vertical = grid->verticalSpacing();
    const QLayout::SizeConstraint constraint = grid->sizeConstraint();
    const Qt::Corner corner = grid->originCorner();
    const QString name = grid->objectName();
    // takeAt() hands the items over without deleting them; those still in the grid would be
    // deleted with it. The widgets remain children of `widget` throughout.
    while (grid->count() > 0) {
        QLayoutItem *item = grid->takeAt(0);
        // Inner layouts are the grid's children: they would go with it.
        if (QLayout *inner = item->layout())
            inner->setParent(nullptr);
    }
    // From here on the caller's pointer, such as the one a form keeps, must not be used.
    delete grid;

    auto *steady = new SteadyGridLayout(widget);
    steady->setObjectName(name);
    steady->setContentsMargins(margins);
    steady->setHorizontalSpacing(horizontal);
    steady->setVerticalSpacing(vertical);
    steady->setSizeConstraint(constraint);
    steady->setOriginCorner(corner);
    // addLayout() also makes the inner layout a child of the new grid, which addItem() alone would
    // not do.
    for (const Place &place : qAsConst(places)) {
        if (QLayout *inner = place.item->layout())
            steady->addLayout(
                inner, place.row, place.column, place.rowSpan, place.columnSpan, place.alignment);
        else
            steady->addItem(place.item, place.row, place.column, place.rowSpan, place.columnSpan,
                place.alignment);
    }
    for (int row = 0; row < rows.size(); ++row) {
        steady->setRowStretch(row, rows.at(row).first);
        steady->setRowMinimumHeight(row, rows.at(row).second);
    }
    for (int column = 0; column < columns.size(); ++column) {
        steady->setColumnStretch(column, columns.at(column).first);
        steady->setColumnMinimumWidth(column, columns.at(column).second);
    }
    return steady;
}

QVector<int> SteadyGridLayout::inputs() const
{
    QVector<int> v;
    QWidget *widget = parentWidget();
    // The grid is itself a layout item, so the same walk serves for it and for its inner layouts.
    if (!widget || !addInputs(&v, const_cast<SteadyGridLayout *>(this)))
        return {};
    // Right-to-left direction mirrors the columns without changing any size.
    v.append(int(widget->layoutDirection()));
    return v;
}

void SteadyGridLayout::invalidate()
{
    // Before the first layout there is nothing to compare with, and the request goes through.
    if (!m_laidOutBy.isEmpty() && inputs() == m_laidOutBy)
        return;
    // Until the next setGeometry() further requests pass at once, without the list being built
    // again.
    m_laidOutBy.clear();
    QGridLayout::invalidate();
}

void SteadyGridLayout::setGeometry(const QRect &rect)
{
    QGridLayout::setGeometry(rect);
    // Only a finished layout arms the check in invalidate().
    m_laidOutBy = inputs();
}
