#ifndef PLAINCELLDELEGATE_H
#define PLAINCELLDELEGATE_H

#include <QStyledItemDelegate>

// Paints a table's cells as QStyledItemDelegate does, less one layout of each text. To place a
// cell's parts the style measures its text, then lays it out twice more to elide and draw it. In
// a view whose selection covers the whole cell (a table's does) the text gets the rest of the
// cell whatever it measures, so the style is not asked to measure it: one layout fewer per cell
// painted, while readings stream in.
class PlainCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

#endif // PLAINCELLDELEGATE_H
