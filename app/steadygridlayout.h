#ifndef STEADYGRIDLAYOUT_H
#define STEADYGRIDLAYOUT_H

#include <QGridLayout>
#include <QVector>

// A grid layout that lays itself out anew only when something it lays out by has changed. A
// label's new text makes the layout of the label's widget invalid, which lays out every widget
// up to the window, one level after the other, whatever the text's size: several times a frame
// for a panel whose texts follow live readings. Here that is cut short when every size, policy,
// spacing and margin the grid and its inner layouts read is as at the last layout, as their
// geometry would come out the same.
class SteadyGridLayout final : public QGridLayout
{
    Q_OBJECT
public:
    explicit SteadyGridLayout(QWidget *parent = nullptr);

    // Puts a steady grid with `grid`'s items, places, stretches, spacing and margins in place of
    // `grid` on its widget, and deletes `grid`. Inner layouts keep their names and objects.
    static SteadyGridLayout *replace(QGridLayout *grid);

    void invalidate() override;
    void setGeometry(const QRect &rect) override;

private:
    QVector<int> inputs() const;

    QVector<int> m_laidOutBy;
};

#endif // STEADYGRIDLAYOUT_H
