#include "items/rowheaderview.h"

#include <QAbstractItemModel>
#include <QEvent>

RowHeaderView::RowHeaderView(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As QTableView sets up its own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *rows = model();
    if (!rows || isSortIndicatorShown()
        || rows->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid()
        || rows->headerData(logicalIndex, orientation(), Qt::FontRole).isValid()
        || rows->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);

    const QString text = rows->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    auto known = sizeOfText.constFind(text);
    if (known == sizeOfText.constEnd())
        known = sizeOfText.insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
    return known.value();
}

bool RowHeaderView::event(QEvent *event)
{
    forgetSizes(event);
    return QHeaderView::event(event);
}

// QHeaderView measures its sections again when its viewport learns of the change, before the
// header itself does.
bool RowHeaderView::viewportEvent(QEvent *event)
{
    forgetSizes(event);
    return QHeaderView::viewportEvent(event);
}

// What a text measures depends on the font and the style.
void RowHeaderView::forgetSizes(const QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sizeOfText.clear();
}
