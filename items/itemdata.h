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
// statistics last computed for it. The statistics are kept as running figures, so that a reading
// appended to an item of any size costs the same; they come out exactly as a walk over the whole
// list would give them, since the sum grows in list order.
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
    // A change between micrometres and mil formats statistics already computed anew in the new
    // unit: no figure stays under a unit it is not in.
    void setUnit(const QString &unit);
    DataType dataType() const { return m_type; }
    QList<DmmData *> readings() const { return m_readings; }
    ItemStatistics *statistics() const { return m_statistics; }

    // Takes ownership of the reading.
    void appendReading(DmmData *reading, bool update);
    // Takes ownership of the readings, appended in their order without updating the statistics;
    // one readingAppended for them all.
    void appendReadings(const QList<DmmData *> &readings);
    // Deletes every reading: whoever shows them must drop them first.
    void clearReadings();
    // Over-range readings count in `num` only: the average leaves them out, and they make the
    // maximum " OL" or the minimum "-OL".
    void updateStatistics();
    QString formatValue(double x) const;

    // The micrometre unit text the program writes; see Thickness::unitOf for what counts as one.
    static QString micrometre();
    bool isMicrometre() const;

signals:
    // What a job needs to keep the item on disk.
    void readingAppended();
    void readingsCleared();
    void nameChanged();
    void unitChanged();

private:
    Q_DISABLE_COPY(ItemData)

    // The figures of the first `counted` readings, judged in one unit.
    struct Running
    {
        int counted = 0;
        bool micrometre = true;
        int numbers = 0; // readings in range
        double sum = 0;
        double minimum = 0;
        double maximum = 0;
        int over = 0;
        int under = 0;
    };
    void count(const DmmData *reading);
    void publish();

    QString m_name;
    QList<DmmData *> m_readings;
    ItemStatistics *m_statistics;
    QString m_unit;
    DataType m_type;
    Running m_running;
    bool m_computed = false; // the record holds figures, not the first "0" texts
};

Q_DECLARE_METATYPE(ItemData *)

#endif // ITEMDATA_H
