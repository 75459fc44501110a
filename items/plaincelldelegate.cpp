#include "items/plaincelldelegate.h"

#include <QApplication>

void PlainCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style still draws the text, which it takes from the option. Where the selection covers
    // the whole cell, the style gives the text what the mark and the check box leave of the
    // cell whatever its size; elsewhere it places the text by its size.
    if (opt.showDecorationSelected)
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
