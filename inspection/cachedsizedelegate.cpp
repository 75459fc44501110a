/*
 * Answers a view's size queries from a per-cell store. sizeHint gathers what the measuring depends
 * on, compares it with what was kept for that cell, and lets the style measure again only when the
 * two differ. eventFilter watches the view and empties the store when its style changes.
 */
#include "inspection/cachedsizedelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

CachedSizeDelegate::CachedSizeDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
{
    // The view does not take ownership of a delegate; being its QObject child is what ends this
    // one's life with it.
    view->setItemDelegate(this);
    view->installEventFilter(this);
}

bool CachedSizeDelegate::Measured::sameInputs(const Measured &other) const
{
    return text == other.text && icon == other.icon && features == other.features
        && decorationSize == other.decorationSize && wrapSize == other.wrapSize
        && decorationPosition == other.decorationPosition && checkState == other.checkState
        && direction == other.direction && state == other.state && style == other.style
        && widget == other.widget && font == other.font;
}

QSize CachedSizeDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A size the model supplies wins and is never stored.
    const QVariant given = index.data(Qt::SizeHintRole);
    if (given.isValid())
        return qvariant_cast<QSize>(given);

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    Measured now;
    now.text = opt.text;
    now.font = opt.font;
    now.icon = opt.icon.isNull() ? 0 : opt.icon.cacheKey();
    // Left empty for unwrapped text, so that widening a column does not force a new measurement.
    now.decorationSize = opt.decorationSize;
    // Wrapped text is as high as the width it is given allows.
    if (opt.features & QStyleOptionViewItem::WrapText)
        now.wrapSize = opt.rect.size();
    now.features = int(opt.features);
    now.decorationPosition = int(opt.decorationPosition);
    now.checkState = int(opt.checkState);
    now.direction = int(opt.direction);
    now.state = int(opt.state);
    now.style = style;
    now.widget = widget;

    // Row in the upper 32 bits, column in the lower: row 2, column 3 gives 0x200000003.
    const quint64 cell = (quint64(quint32(index.row())) << 32) | quint32(index.column());
    const auto known = m_cells.constFind(cell);
    if (known != m_cells.constEnd() && known->sameInputs(now))
        return known->size;
    now.size = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
    m_cells.insert(cell, now);
    return now.size;
}

bool CachedSizeDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Other watched objects are editors, whose keys and focus the base class handles.
    if (watched != parent())
        return QStyledItemDelegate::eventFilter(watched, event);
    // A new style sheet may measure the same text differently through the same style.
    if (event->type() == QEvent::StyleChange)
        m_cells.clear();
    return false;
}
