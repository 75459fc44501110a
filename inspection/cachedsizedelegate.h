#ifndef CACHEDSIZEDELEGATE_H
#define CACHEDSIZEDELEGATE_H

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyle>
#include <QStyledItemDelegate>

// An item delegate that measures a cell again only when something its size follows has changed.
// A view whose columns fit their contents measures every cell of a column after any change to
// one of them, each time laying out the text anew: for panels whose figures follow live
// readings, several times a frame. Sizes are kept per cell with what they were measured from.
class CachedSizeDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Installs itself as `view`'s delegate.
    explicit CachedSizeDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Measured
    {
        QString text;
        QFont font;
        qint64 icon = 0;
        QSize decorationSize;
        QSize wrapSize;
        int features = 0;
        int decorationPosition = 0;
        int checkState = 0;
        int direction = 0;
        int state = 0;
        const QStyle *style = nullptr;
        const QWidget *widget = nullptr;
        QSize size;

        bool sameInputs(const Measured &other) const;
    };

    mutable QHash<quint64, Measured> m_cells;
};

#endif // CACHEDSIZEDELEGATE_H
