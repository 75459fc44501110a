#include "items/plaincelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

// The pen the style draws a cell's text with.
QColor textColour(const QStyleOptionViewItem &option)
{
    QPalette::ColorGroup group
        = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

void PlainCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!opt.showDecorationSelected) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // Where the selection covers the whole cell, the style gives the text what the mark and the
    // check box leave of the cell whatever its size: it need not measure it.
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const bool oneLine = !opt.text.isEmpty() && !opt.text.contains(QLatin1Char('\n'))
        && !opt.text.contains(QChar::LineSeparator);
    // The focus frame is drawn over the text and an editor's frame around it: the style draws
    // those cells, and texts it elides.
    if (!oneLine || opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)
        || style->inherits("QStyleSheetStyle")) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The style lays a text out once to elide it and once more to draw it; one layout does
    // where it fits.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                           .adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                         : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (line.textLength() < opt.text.size() || line.naturalTextWidth() > rect.width()) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    const QRect placed
        = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
            QSize(rect.width(), int(line.height())), rect);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(textColour(opt));
    layout.draw(painter, QPointF(rect.x(), placed.y()));
    painter->restore();
}
