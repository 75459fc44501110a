#ifndef JOBFILE_H
#define JOBFILE_H

#include "jobs/jobbatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class ItemData;
class QLockFile;
class QSqlDatabase;
class QSqlQuery;

// One job file: a SQLite database reached through Qt SQL, held by one program at a time through
// a lock file beside it. All of the program's SQL lives here and in JobSchema.
class JobFile final : public QObject
{
    Q_OBJECT
public:
    // One item as read from a file, in tree order. The item is new and belongs to whoever takes
    // it from the list.
    struct LoadedItem
    {
        ItemData *item = nullptr;
        qint64 id = 0;
        bool active = false;
        QHash<QString, QString> values;
        QHash<int, QHash<QString, QString>> readingValues;
    };

    explicit JobFile(QObject *parent = nullptr);
    ~JobFile() override;

    // Makes a new, empty job at `path`, which must not exist yet.
    bool create(const QString &path);
    // Opens an existing job: refused when it is no job, damaged, of a newer version or held by
    // another running program. A job of an older version is brought up to date.
    bool open(const QString &path);
    // Takes `path` over, replacing whatever file is there unless another running program holds
    // it: a copy of `source`'s job, or a new, empty job when there is no source.
    bool replace(const QString &path, JobFile *source);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    // Why the last call failed, as a sentence for the user.
    QString errorString() const { return m_error; }

    // Reads the whole job: its items in tree order (Store Data, Live Data, then the items below
    // Live Data) with their readings and values, and the job's own values.
    bool load(QList<LoadedItem> *items, QHash<QString, QString> *values);
    // Writes the batch in one transaction: all of it or, on failure, nothing.
    bool write(const JobBatch &batch);
    // Writes a complete copy of the job to `path`, which must not exist yet.
    bool copyTo(const QString &path);
    // The number of readings in the file.
    int readingCount();

    static QString fileSuffix();
    // The lock file that marks a job as open in a running program.
    static QString lockPath(const QString &path);

private:
    Q_DISABLE_COPY(JobFile)

    enum class Validity { Valid, NotAJob, Damaged, Newer };

    bool lock(const QString &path);
    bool makeNew(const QString &path);
    bool openExisting(const QString &path);
    bool openDatabase(const QString &path);
    Validity validate();
    bool migrate(int fromVersion);
    bool exec(const QString &sql);
    bool fail(const QString &message);
    bool failWrite(const QSqlQuery &query);
    void prepareWrites();

    QString m_path;
    QString m_connection;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    struct Writes;
    std::unique_ptr<Writes> m_writes;
};

#endif // JOBFILE_H
