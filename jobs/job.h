#ifndef JOB_H
#define JOB_H

#include "jobs/jobbatch.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

class ItemData;
class JobFile;
class QModelIndex;
class TvItemModel;

// The current job: the whole item tree, kept in a job file as it changes. The job follows the
// tree model and every item in it; whatever reaches an item (live readings, a download, an
// import) and every change to the tree is written within a second, in batched transactions on
// the GUI thread. A new job's file is made at its first change, so a run without measuring
// leaves nothing behind. When the file cannot be written the job says so once (writeFailed) and
// keeps everything in memory, trying again later.
//
// Other features keep their data in the job through values: text under a key ("feature/name";
// JSON for anything structured), for the job, for an item or for one reading of an item (by its
// index in the item). They are written with the readings and come back with the job; listen to
// `replaced` to read them anew when another job takes the window.
class Job final : public QObject
{
    Q_OBJECT
public:
    explicit Job(QObject *parent = nullptr);
    ~Job() override;

    // Where new jobs go, and a new job's file there named by the time.
    static QString folder();
    static QString newJobPath();
    // The most recent job whose program died with it open (it has readings; its count in
    // `readings`), or an empty path. Each such job is reported once.
    static QString unfinishedJob(int *readings);

    // Starts a new job whose file is `path`: the tree as it is now is the job, written at the
    // first change.
    void startNew(TvItemModel *tree, const QString &path);
    // Reads the job at `path` into new items in tree order (Store Data, Live Data, then the
    // items below it) for the caller to place and own; `activeRow` is the index of the active
    // one in that list, or -1. On failure nothing changes and errorString() says why. On
    // success the previous job is finished; call follow() once the items are in the tree.
    bool open(const QString &path, QList<ItemData *> *items, int *activeRow);
    // Follows the tree that now holds the items open() gave.
    void follow(TvItemModel *tree);
    // Continues in a copy of the job at `path` (replacing that file), the current file staying
    // as it was.
    bool saveAs(const QString &path);
    // Writes what is pending and closes the file; the job follows nothing any more.
    void finish();
    // Writes everything pending now. False when the file cannot be written.
    bool flush();

    QString path() const { return m_path; }
    QString name() const;
    int readingCount() const { return m_readingCount; }
    bool isOnDisk() const;
    // True while the file cannot be written.
    bool isFailing() const { return m_failing; }
    QString errorString() const { return m_error; }

    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    QString itemValue(const ItemData *item, const QString &key) const;
    void setItemValue(const ItemData *item, const QString &key, const QString &value);
    QString readingValue(const ItemData *item, int reading, const QString &key) const;
    void setReadingValue(
        const ItemData *item, int reading, const QString &key, const QString &value);

signals:
    // The name, the reading count or the state on disk changed.
    void stateChanged();
    // The file could not be written; given once until a write succeeds again.
    void writeFailed(const QString &message);
    // Another job (new or opened) took the place of the previous one.
    void replaced();

private:
    Q_DISABLE_COPY(Job)

    struct Tracked
    {
        ItemData *item = nullptr;
        qint64 id = 0;
        int written = 0;
        bool cleared = false;
        bool inDatabase = false;
        JobItemRow row;
        QHash<QString, QString> values;
        QHash<int, QHash<QString, QString>> readingValues;
        QSet<QString> dirtyValues;
        QSet<QPair<int, QString>> dirtyReadingValues;
        QList<QMetaObject::Connection> connections;
    };

    void reset();
    void track(ItemData *item, qint64 id, bool inDatabase);
    void connectTree(TvItemModel *tree);
    void nodesInserted(const QModelIndex &parent, int first, int last);
    void itemDestroyed(QObject *object);
    void readingsCleared(ItemData *item);
    enum class Step { Failed, Done, More };

    void changed(bool worthAFile);
    void writeLater();
    Step writeStep();
    QList<JobItemRow> treeRows() const;
    void countReadings();

    QString m_path;
    JobFile *m_file = nullptr;
    QPointer<TvItemModel> m_tree;
    QList<QMetaObject::Connection> m_treeConnections;
    QHash<const QObject *, Tracked> m_items;
    QHash<QString, QString> m_values;
    QSet<QString> m_dirtyValues;
    QList<qint64> m_removed;
    qint64 m_nextId = 1;
    bool m_worthAFile = false;
    bool m_treeDirty = false;
    bool m_failing = false;
    bool m_writing = false;
    int m_readingCount = 0;
    QString m_error;
    QTimer m_timer;
};

#endif // JOB_H
