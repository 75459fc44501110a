#ifndef READINGTABLEVIEW_H
#define READINGTABLEVIEW_H

#include <QPointer>
#include <QTableView>

// The reading table's view: a QTableView that takes appended rows without repainting the rows
// it already shows. QTableView lays itself out after every change of its row count and then
// repaints its whole viewport; following the newest reading, every frame painted all visible
// cells again although the rows above the new ones only move, which the scroll copies. When
// nothing but rows at the end changed since the last layout and the viewport kept its place and
// size, only the area from the first new row down is repainted. Rows appended below the
// viewport change nothing but the scroll bars, so their layout waits for the window's next
// paint (or the next follow), once for all rows of a frame instead of after each. Any other
// change lays out and repaints as QTableView does. While hidden it does not follow the newest
// row; it catches up when shown.
class ReadingTableView final : public QTableView
{
    Q_OBJECT
public:
    explicit ReadingTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;
    // Scrolls to the newest row now, or when next shown.
    void followNewest();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rowsAppended(const QModelIndex &parent, int first, int last);
    int appendedRowsTop(int first) const;
    void layOutLater();
    // Lays out what waits for the next paint; true when the viewport moved or changed its size.
    bool layOutWaiting();

    int m_appendedFrom = -1; // the first row appended since the last layout, if any
    bool m_wholeLayout = false;
    bool m_layoutWaiting = false;
    bool m_followWhenShown = false;
    QPointer<QWidget> m_watchedWindow; // whose paints lay out what waits
};

#endif // READINGTABLEVIEW_H
