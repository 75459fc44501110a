#ifndef ITEMDATA_H
#define ITEMDATA_H

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class DmmData;

// Count, average, minimum and maximum of an item, the last three ready to show.
struct ItemStatistics
{
    int num = 0;
    QString avg = QStringLiteral("0");
    QString min = QStringLiteral("0");
    QString max = QStringLiteral("0");
};

// One measurement item: a named, typed list of readings it owns, its display unit and the
// statistics last computed for it.
class ItemData : public QObject
{
    Q_OBJECT
public:
    enum DataType { LiveData = 0, MeasureData = 1, ImportData = 2, StoreData = 3 };
    Q_ENUM(DataType)

    ItemData(const QString &name, DataType type, QObject *parent = nullptr);
    ~ItemData() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString unit() const { return m_unit; }
    void setUnit(const QString &unit);
    DataType dataType() const { return m_type; }
    QList<DmmData *> readings() const { return m_readings; }
    ItemStatistics *statistics() const { return m_statistics; }

    // Takes ownership of the reading.
    void appendReading(DmmData *reading, bool update);
    // Deletes every reading: whoever shows them must drop them first.
    void clearReadings();
    void updateStatistics();
    QString formatValue(double x) const;

    // The micrometre unit text; anything else is mil.
    static QString micrometre();
    bool isMicrometre() const { return m_unit == micrometre(); }

signals:
    // What a job needs to keep the item on disk.
    void readingAppended();
    void readingsCleared();
    void nameChanged();
    void unitChanged();

private:
    Q_DISABLE_COPY(ItemData)

    QString m_name;
    QList<DmmData *> m_readings;
    ItemStatistics *m_statistics;
    QString m_unit;
    DataType m_type;
};

Q_DECLARE_METATYPE(ItemData *)

#endif // ITEMDATA_H
