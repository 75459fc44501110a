#ifndef ROWHEADERVIEW_H
#define ROWHEADERVIEW_H

#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

// The reading table's row header, a QHeaderView that measures alike sections once. After every
// appended row QHeaderView measures up to 200 sections anew for its width; the table's rows all
// carry the same (empty) header text, so each measurement is the same style query, and together
// they cost more than the rest of a reading's way into the window. A section that brings a size,
// font or icon of its own is measured by QHeaderView as before.
class RowHeaderView final : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowHeaderView(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void forgetSizes(const QEvent *event);

    mutable QHash<QString, QSize> sizeOfText;
};

#endif // ROWHEADERVIEW_H
