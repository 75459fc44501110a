#ifndef DATAMODEL_H
#define DATAMODEL_H

#include <QAbstractTableModel>
#include <QList>

class DmmData;
class ItemData;
class ReadingMarks;

// The reading table of the active item: number, time, value, unit and basis. The readings belong
// to the item; the model only points at them and must be cleared before they are deleted.
class DataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The time column's date-time itself, for writers that store date-times rather than texts.
    static constexpr int DateTimeRole = Qt::UserRole;

    explicit DataModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setItem(ItemData *item);
    int appendReading(DmmData *reading);
    int setReadings(const QList<DmmData *> &readings);
    void clear();
    // Marks rows (excluded readings greyed with their reason as tooltip, readings outside the
    // limits in red) from `marks`, which the model does not own; null marks nothing.
    void setMarks(const ReadingMarks *marks);
    // The marks changed: every row is shown anew.
    void marksChanged();

private:
    QVariant mark(int row, int role) const;

    QList<DmmData *> m_readings;
    ItemData *m_item = nullptr;
    const ReadingMarks *m_marks = nullptr;
};

#endif // DATAMODEL_H
