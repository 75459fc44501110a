/*
 * Keeps one job in one SQLite database, guarded by a lock file beside it. create(), open() and
 * replace() each close what was open, take the lock of the new path and end in makeNew() or
 * openExisting(), which set up the connection, bring the tables up to date and prepare the write
 * statements last. A job counts as open only while those statements exist. From then on write()
 * brings one JobBatch to the file in one transaction, and load() builds the items from the tables
 * again, refusing rows that do not fit together. Messages for the user go through fail() into
 * m_error, and close() takes everything down in reverse.
 */
#include "jobs/jobfile.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "jobs/epochtimes.h"
#include "jobs/jobschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {
// Qt finds database connections by name, so the count gives every JobFile its own. It is a plain
// int: JobFile objects must not be made from two threads at once.
int connectionCount = 0;

// Only the last suffix goes: "run.1.t3861job" is shown as "run.1".
QString nameOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

// SQLite keeps no NaN: it stores one as NULL, which is read back as NaN.
double doubleOf(const QVariant &value)
{
    return value.isNull() ? std::numeric_limits<double>::quiet_NaN() : value.toDouble();
}

// Local time from milliseconds since the epoch. Working out the zone's offset costs a system call
// per reading (glibc reads the zone file each time when TZ is not set): it is worked out once an
// hour and kept where it is the same at both ends of the hour. The time carries its offset, so
// it shows, compares and converts as the local time it was written from.
class LocalTimes
{
public:
    QDateTime at(qint64 msecs)
    {
        // Division rounds toward zero, so times before 1970 need one less to land in the hour that
        // holds them: -1 ms gives 0 from the division and becomes hour -1, which starts at
        // -3600000 ms. A time exactly on an hour needs no correction.
        const qint64 hour = msecs / HourMs - (msecs < 0 && msecs % HourMs != 0 ? 1 : 0);
        if (hour != m_hour) {
            m_hour = hour;
            const int start = QDateTime::fromMSecsSinceEpoch(hour * HourMs).offsetFromUtc();
            // The last millisecond of the hour, not the first of the next: an offset change
            // exactly on the hour belongs to the next hour and leaves this one steady.
            const int end
                = QDateTime::fromMSecsSinceEpoch(hour * HourMs + HourMs - 1).offsetFromUtc();
            m_steady = start == end;
            m_offset = start;
        }
        // The offset changes somewhere within this hour, say at half past, so neither end speaks
        // for all of it and each time in it is looked up by itself.
        if (!m_steady)
            return QDateTime::fromMSecsSinceEpoch(msecs);
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, m_offset);
    }

private:
    static constexpr qint64 HourMs = 3600 * 1000;
    // No time in milliseconds divides down to this hour, so the first call to at() works out an
    // offset.
    qint64 m_hour = std::numeric_limits<qint64>::min();
    int m_offset = 0;
    bool m_steady = false;
};

// An invalid time becomes a null of integer type, which is stored as NULL; load() then sets no
// time on the reading.
QVariant timeOf(const QDateTime &time, EpochTimes *times)
{
    return time.isValid() ? QVariant(times->msecs(time)) : QVariant(QVariant::LongLong);
}

// The columns take no NULL: a text never set is written as an empty one.
QString textOf(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// SQLite keeps its log, shared memory and rollback journal beside the database under these
// suffixes. They must go with it: one left behind could be taken for part of the next database at
// the same path. A file that is not there is no error.
void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}
} // namespace

// The statements a write runs, prepared once per open file.
struct JobFile::Writes
{
    // Preparing compiles the statements against the tables, so the tables must be up to date by
    // now. The queries hold on to the connection, so this object has to go before the connection
    // is removed; see close().
    explicit Writes(const QSqlDatabase &db)
        : updateItem(db)
        , insertItem(db)
        , deleteReadings(db)
        , deleteReadingValues(db)
        , deleteItemValues(db)
        , deleteItem(db)
        , insertReading(db)
        , deleteJobValue(db)
        , insertJobValue(db)
        , deleteItemValue(db)
        , insertItemValue(db)
        , deleteReadingValue(db)
        , insertReadingValue(db)
    {
        // Takes its values in the same order as insertItem, the id last in both, so that write()
        // can bind a row to either with the same code.
        updateItem.prepare(QStringLiteral("UPDATE items SET position = ?, name = ?, type = ?,"
                                          " unit = ?, active = ? WHERE id = ?"));
        insertItem.prepare(QStringLiteral("INSERT INTO items (position, name, type, unit, active,"
                                          " id) VALUES (?, ?, ?, ?, ?, ?)"));
        deleteReadings.prepare(QStringLiteral("DELETE FROM readings WHERE item_id = ?"));
        deleteReadingValues.prepare(QStringLiteral("DELETE FROM reading_values WHERE item_id = ?"));
        deleteItemValues.prepare(QStringLiteral("DELETE FROM item_values WHERE item_id = ?"));
        deleteItem.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
        // The order of the columns is the order of the positions 0 to 9 bound in write(); change
        // both together.
        insertReading.prepare(QStringLiteral(
            "INSERT INTO readings (item_id, seq, time_ms, value_um, value_mil, text_um,"
            " text_mil, over_range, unit, basis) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        deleteJobValue.prepare(QStringLiteral("DELETE FROM job_values WHERE key = ?"));
        insertJobValue.prepare(QStringLiteral("INSERT INTO job_values (key, value) VALUES (?, ?)"));
        deleteItemValue.prepare(
            QStringLiteral("DELETE FROM item_values WHERE item_id = ? AND key = ?"));
        insertItemValue.prepare(
            QStringLiteral("INSERT INTO item_values (item_id, key, value) VALUES (?, ?, ?)"));
        deleteReadingValue.prepare(
            QStringLiteral("DELETE FROM reading_values WHERE item_id = ? AND seq = ? AND key = ?"));
        insertReadingValue.prepare(QStringLiteral(
            "INSERT INTO reading_values (item_id, seq, key, value) VALUES (?, ?, ?, ?)"));
    }

    QSqlQuery updateItem;
    QSqlQuery insertItem;
    QSqlQuery deleteReadings;
    QSqlQuery deleteReadingValues;
    QSqlQuery deleteItemValues;
    QSqlQuery deleteItem;
    QSqlQuery insertReading;
    QSqlQuery deleteJobValue;
    QSqlQuery insertJobValue;
    QSqlQuery deleteItemValue;
    QSqlQuery insertItemValue;
    QSqlQuery deleteReadingValue;
    QSqlQuery insertReadingValue;
    EpochTimes times;
};

// Only the connection's name is settled here. The connection itself is added by openDatabase() and
// removed by close(), so one object can open several jobs in turn.
JobFile::JobFile(QObject *parent)
    : QObject(parent)
    , m_connection(QStringLiteral("job%1").arg(++connectionCount))
{ }

JobFile::~JobFile()
{
    close();
}

QString JobFile::fileSuffix()
{
    return QStringLiteral("t3861job");
}

// The lock lies beside the job and keeps its full name: "run.t3861job" is locked by
// "run.t3861job.lock". The job's folder must therefore exist before lock() is called.
QString JobFile::lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// Returns false whatever the message, so a failing step can record its reason and leave in one
// statement.
bool JobFile::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Call close() first, so that no lock of an earlier job is still held. On failure m_lock is empty
// again and nothing is left to release.
bool JobFile::lock(const QString &path)
{
    m_lock = std::make_unique<QLockFile>(lockPath(path));
    // Only a lock whose program has died is stale, however old it is.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 means one try without waiting, so the GUI does not hang on a job held
    // elsewhere.
    if (m_lock->tryLock(0))
        return true;
    // Read before the reset below deletes the lock object. It separates a lock somebody holds from
    // a lock file that could not be made, and so picks the message.
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (held)
        return fail(tr("The job \"%1\" is open in another running instance of the program.")
                        .arg(nameOf(path)));
    return fail(tr("The job folder \"%1\" cannot be written.")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

// Leaves the connection registered under m_connection even when opening fails; the callers then
// run close(), which removes it. SQLite makes a missing file by itself, which is why open() checks
// first that the path exists.
bool JobFile::openDatabase(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(tr("The job \"%1\" cannot be opened: %2.")
                        .arg(nameOf(path), db.lastError().databaseText()));
    return true;
}

// For statements run once, without values to bind. The query is local, so none is left on the
// connection when it is closed. The message names m_path, which must be set before the first call.
bool JobFile::exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(sql))
        return fail(tr("The job \"%1\" cannot be written: %2.")
                        .arg(nameOf(m_path), query.lastError().databaseText()));
    return true;
}

// Never takes over an existing file; replace() is for that. The folder is made before locking
// because the lock file lies in it.
bool JobFile::create(const QString &path)
{
    close();
    if (QFileInfo::exists(path))
        return fail(tr("The job \"%1\" exists already.").arg(nameOf(path)));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(
            tr("The job folder \"%1\" cannot be written.").arg(QDir::toNativeSeparators(folder)));
    return lock(path) && makeNew(path);
}

bool JobFile::open(const QString &path)
{
    close();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(tr("The job \"%1\" does not exist.").arg(nameOf(path)));
    if (!info.isFile())
        return fail(tr("\"%1\" is not a job file.").arg(QDir::toNativeSeparators(path)));
    return lock(path) && openExisting(path);
}

// Makes the file at `path` a copy of the job open in `source`, or a new job without items when
// `source` is null. `source` must be another JobFile than this one, which is closed first. It
// stays open on its own file.
bool JobFile::replace(const QString &path, JobFile *source)
{
    close();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(
            tr("The job folder \"%1\" cannot be written.").arg(QDir::toNativeSeparators(folder)));
    if (!lock(path))
        return false;
    // Done only under the lock, so a job in use by another instance is left alone. The old files
    // have to be gone before copyTo(), as VACUUM INTO refuses a target that already has content.
    removeDatabaseFiles(path);
    if (!source)
        return makeNew(path);
    // The copy runs on the source's connection, so the reason for a failure is in the source and
    // is brought over here.
    if (!source->copyTo(path)) {
        m_error = source->errorString();
        close();
        return false;
    }
    return openExisting(path);
}

// Below, the caller holds the lock of `path`.
bool JobFile::makeNew(const QString &path)
{
    m_path = path;
    // Both settings come before the transaction, since SQLite does not change the journal mode or
    // the synchronous level inside one.
    bool made = openDatabase(path) && exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (made) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // The application id, the tables and the version are committed together, so a file never
        // carries the mark of a job without having its tables.
        made = db.transaction()
            && exec(QStringLiteral("PRAGMA application_id=%1").arg(JobSchema::ApplicationId))
            && migrate(0) && db.commit();
        if (!made)
            db.rollback();
    }
    // The half-made file was created here and holds nobody's readings, so it is deleted.
    // openExisting() leaves its file in place when it fails.
    if (!made) {
        const QString error = m_error;
        close();
        removeDatabaseFiles(path);
        m_error = error;
        return false;
    }
    prepareWrites();
    return true;
}

// Used for a job opened by the user and for the fresh copy made by replace(): both pass the same
// checks before anything is written to them.
bool JobFile::openExisting(const QString &path)
{
    m_path = path;
    bool opened = openDatabase(path);
    if (opened) {
        // The message set here replaces any that exec() left during validate(), so the user reads
        // what is wrong with the job rather than an SQLite error.
        switch (validate()) {
        case Validity::Valid:
            break;
        case Validity::NotAJob:
            opened = fail(tr("\"%1\" is not a job file.").arg(QDir::toNativeSeparators(path)));
            break;
        case Validity::Damaged:
            opened = fail(tr("The job \"%1\" is damaged and cannot be opened.").arg(nameOf(path)));
            break;
        case Validity::Newer:
            opened = fail(tr("The job \"%1\" was made by a newer version of the program and"
                             " cannot be opened here.")
                              .arg(nameOf(path)));
            break;
        }
    }
    if (!opened) {
        const QString error = m_error;
        close();
        m_error = error;
        return false;
    }
    prepareWrites();
    return true;
}

// Goes from cheap to costly and from reading to writing: header, version, integrity check,
// settings, migration. A file that is no job, or comes from a newer program, is turned away before
// any statement of ours changes it. Needs the connection opened by openDatabase().
JobFile::Validity JobFile::validate()
{
    // The header tells a job from any other file before SQLite reads a page of it.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Validity::Damaged;
    const QByteArray header = file.read(100);
    file.close();
    // Header numbers are stored with the highest byte first: the bytes 0, 0, 1, 2 give 258. The
    // first byte is widened to unsigned before the shift, as a value from 128 on would not fit a
    // signed int.
    const auto number = [&header](int offset) {
        return qint32(quint32(quint8(header.at(offset))) << 24 | quint8(header.at(offset + 1)) << 16
            | quint8(header.at(offset + 2)) << 8 | quint8(header.at(offset + 3)));
    };
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        || number(68) != JobSchema::ApplicationId)
        return Validity::NotAJob;
    const int version = number(60);
    if (version > JobSchema::currentVersion())
        return Validity::Newer;

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // Gives the single row "ok" for a sound database and otherwise rows that describe the
    // problems, so the first row decides.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok"))
        return Validity::Damaged;
    // Ends the read, which would otherwise still be active on the connection when the journal mode
    // is set.
    query.finish();
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        || !exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return Validity::Damaged;
    if (version < JobSchema::currentVersion()) {
        // All steps and the new version take effect together; after a failure the file still has
        // its old version and tables.
        const bool migrated = db.transaction() && migrate(version) && db.commit();
        if (!migrated) {
            db.rollback();
            return Validity::Damaged;
        }
    }
    return Validity::Valid;
}

// The version is the number of steps already applied, so it is also the index of the next one:
// with three steps, a file at version 2 runs only steps.at(2) and is then marked 3. New steps may
// only be added at the end. The caller must have begun a transaction, or a failing statement would
// leave the steps before it in the file.
bool JobFile::migrate(int fromVersion)
{
    const QList<QStringList> steps = JobSchema::steps();
    for (int step = fromVersion; step < steps.size(); ++step) {
        for (const QString &statement : steps.at(step)) {
            if (!exec(statement))
                return false;
        }
    }
    return exec(QStringLiteral("PRAGMA user_version=%1").arg(steps.size()));
}

// The last act of opening, because it is what makes isOpen() true.
void JobFile::prepareWrites()
{
    m_writes = std::make_unique<Writes>(QSqlDatabase::database(m_connection, false));
}

// The order matters: the prepared queries go first, since Qt wants no query left on a connection
// it removes, then the connection, and the lock only when the database is closed, so that another
// instance cannot get in earlier. Does no harm when nothing is open.
void JobFile::close()
{
    m_writes.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_lock.reset();
    m_path.clear();
}

bool JobFile::isOpen() const
{
    return m_writes != nullptr;
}

// Every statement failing in write() ends here. Rolling back undoes the whole batch and leaves the
// connection ready for the next transaction. The query keeps its own error, so it can be read
// afterwards.
bool JobFile::failWrite(const QSqlQuery &query)
{
    QSqlDatabase::database(m_connection, false).rollback();
    return fail(tr("The job \"%1\" cannot be written: %2.")
                    .arg(nameOf(m_path), query.lastError().databaseText()));
}

// All or nothing: when this returns false, the file is as it was before the batch and the caller
// still has to bring the same changes again.
bool JobFile::write(const JobBatch &batch)
{
    if (!isOpen())
        return fail(tr("No job is open."));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(tr("The job \"%1\" cannot be written: %2.")
                        .arg(nameOf(m_path), db.lastError().databaseText()));
    Writes &w = *m_writes;
    for (const JobItemRow &row : batch.items) {
        // Tries the update and inserts only when no row had the id. SQLite counts a matched row as
        // affected even if its values stay the same, so an unchanged item is not inserted a second
        // time.
        for (QSqlQuery *query : {&w.updateItem, &w.insertItem}) {
            query->addBindValue(row.position);
            query->addBindValue(textOf(row.name));
            query->addBindValue(row.type);
            query->addBindValue(textOf(row.unit));
            query->addBindValue(row.active ? 1 : 0);
            query->addBindValue(row.id);
            if (!query->exec())
                return failWrite(*query);
            if (query->numRowsAffected() > 0)
                break;
        }
    }
    // Before the readings, so that an item cleared and measured again within one batch loses its
    // old readings and keeps the new ones, numbered from 0 again.
    for (const qint64 id : batch.clearedItems) {
        for (QSqlQuery *query : {&w.deleteReadings, &w.deleteReadingValues}) {
            query->addBindValue(id);
            if (!query->exec())
                return failWrite(*query);
        }
    }
    QSqlQuery &insert = w.insertReading;
    for (const JobReadingRun &run : batch.readings) {
        // The number in the file is the index in the item's list: first 100 and count 20 write
        // readings 100 to 119. load() accepts an item only if its numbers run from 0 without a
        // gap.
        for (int i = run.first; i < run.first + run.count; ++i) {
            const DmmData *reading = run.readings.at(i);
            insert.bindValue(0, run.itemId);
            insert.bindValue(1, i);
            insert.bindValue(2, timeOf(reading->time(), &w.times));
            insert.bindValue(3, reading->valueUm());
            insert.bindValue(4, reading->valueMil());
            insert.bindValue(5, textOf(reading->textUm()));
            insert.bindValue(6, textOf(reading->textMil()));
            insert.bindValue(7, reading->overRange());
            insert.bindValue(8, textOf(reading->unit()));
            insert.bindValue(9, textOf(reading->basis()));
            if (!insert.exec())
                return failWrite(insert);
        }
    }
    // After the readings, because clearing an item also deletes the values of its readings: those
    // set since then are in this batch and must survive it.
    for (const JobValue &value : batch.values) {
        QSqlQuery *remove = &w.deleteJobValue;
        QSqlQuery *add = &w.insertJobValue;
        if (value.itemId != 0) {
            remove = value.seq < 0 ? &w.deleteItemValue : &w.deleteReadingValue;
            add = value.seq < 0 ? &w.insertItemValue : &w.insertReadingValue;
        }
        // A value is replaced by deleting and inserting it. The binding follows the placeholders
        // of the chosen pair: item 7 with seq 3 binds 7, 3, key and then 7, 3, key, value; item 7
        // with seq -1 leaves out the seq; item 0 binds only the key and the value.
        for (QSqlQuery *query : {remove, add}) {
            // A null value stops after the delete, which removes the key. An empty text that is
            // not null is stored like any other.
            if (query == add && value.value.isNull())
                break;
            if (value.itemId != 0)
                query->addBindValue(value.itemId);
            if (value.itemId != 0 && value.seq >= 0)
                query->addBindValue(value.seq);
            query->addBindValue(value.key);
            if (query == add)
                query->addBindValue(value.value);
            if (!query->exec())
                return failWrite(*query);
        }
    }
    // Last, so that rows, readings or values the same batch wrote for a removed item go too. What
    // belongs to the item is deleted before its own row. An item that was never written matches no
    // rows, which is no error.
    for (const qint64 id : batch.removedItems) {
        for (QSqlQuery *query :
            {&w.deleteReadingValues, &w.deleteItemValues, &w.deleteReadings, &w.deleteItem}) {
            query->addBindValue(id);
            if (!query->exec())
                return failWrite(*query);
        }
    }
    if (!db.commit()) {
        // Taken before the rollback, which could put an error of its own in its place. The
        // rollback is needed because a failed commit can leave the transaction open, and the next
        // write could not begin one.
        const QString error = db.lastError().databaseText();
        db.rollback();
        return fail(tr("The job \"%1\" cannot be written: %2.").arg(nameOf(m_path), error));
    }
    return true;
}

// Fills `items` and `values` only when everything has been read and fits together; until then they
// stay untouched. The caller then owns the ItemData objects.
bool JobFile::load(QList<LoadedItem> *items, QHash<QString, QString> *values)
{
    QList<LoadedItem> loaded;
    QHash<QString, QString> jobValues;
    // The one way out on failure: it deletes the items built so far, which nobody else knows of
    // yet.
    const auto damaged = [this, &loaded]() {
        for (const LoadedItem &item : qAsConst(loaded))
            delete item.item;
        return fail(tr("The job \"%1\" is damaged and cannot be opened.").arg(nameOf(m_path)));
    };
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Rows are read once from first to last, so Qt need not keep those already passed; with many
    // readings that saves much memory.
    query.setForwardOnly(true);

    if (!query.exec(
            QStringLiteral("SELECT id, name, type, unit, active FROM items ORDER BY position, id")))
        return damaged();
    // The index in `loaded` for each item id, by which the readings and values below find their
    // item.
    QHash<qint64, int> rowOfId;
    while (query.next()) {
        const int row = loaded.size();
        const int type = query.value(2).toInt();
        // Store Data, Live Data, then only items that take readings.
        const bool expected = row == 0 ? type == ItemData::StoreData
            : row == 1                 ? type == ItemData::LiveData
                       : type == ItemData::MeasureData || type == ItemData::ImportData;
        const qint64 id = query.value(0).toLongLong();
        if (!expected || rowOfId.contains(id))
            return damaged();
        LoadedItem item;
        item.id = id;
        item.item = new ItemData(query.value(1).toString(), ItemData::DataType(type));
        item.item->setUnit(query.value(3).toString());
        item.active = query.value(4).toInt() != 0;
        rowOfId.insert(id, row);
        loaded.append(item);
    }
    // next() returns false at the end and on an error alike; only lastError() tells a complete
    // list from one cut short. Both Store Data and Live Data must be there.
    if (query.lastError().isValid() || loaded.size() < 2)
        return damaged();

    if (!query.exec(QStringLiteral(
            "SELECT item_id, seq, time_ms, value_um, value_mil, text_um, text_mil, over_range,"
            " unit, basis FROM readings ORDER BY item_id, seq")))
        return damaged();
    // Most readings share their unit and basis: share the text too.
    QString unit;
    QString basis;
    LocalTimes times;
    while (query.next()) {
        const int row = rowOfId.value(query.value(0).toLongLong(), -1);
        if (row < 0)
            return damaged();
        ItemData *item = loaded.at(row).item;
        // The rows come in order of seq, so each must equal the number of readings the item
        // already has: 0, 1, 3 fails at 3, where 2 is due. Values of readings are found by this
        // index, so a gap would attach them to the wrong reading.
        if (query.value(1).toInt() != item->readings().size())
            return damaged();
        auto *reading = new DmmData;
        const QVariant time = query.value(2);
        if (!time.isNull())
            reading->setTime(times.at(time.toLongLong()));
        reading->setValueUm(doubleOf(query.value(3)));
        reading->setValueMil(doubleOf(query.value(4)));
        reading->setTextUm(query.value(5).toString());
        reading->setTextMil(query.value(6).toString());
        reading->setOverRange(query.value(7).toInt());
        const QString readingUnit = query.value(8).toString();
        // Assigned only when the text differs, so a run of readings in one unit shares a single
        // string instead of holding one each.
        if (readingUnit != unit)
            unit = readingUnit;
        reading->setUnit(unit);
        const QString readingBasis = query.value(9).toString();
        if (readingBasis != basis)
            basis = readingBasis;
        reading->setBasis(basis);
        item->appendReading(reading, false);
    }
    if (query.lastError().isValid())
        return damaged();

    if (!query.exec(QStringLiteral("SELECT item_id, key, value FROM item_values")))
        return damaged();
    while (query.next()) {
        const int row = rowOfId.value(query.value(0).toLongLong(), -1);
        if (row < 0)
            return damaged();
        loaded[row].values.insert(query.value(1).toString(), query.value(2).toString());
    }
    if (!query.exec(QStringLiteral("SELECT item_id, seq, key, value FROM reading_values")))
        return damaged();
    while (query.next()) {
        const int row = rowOfId.value(query.value(0).toLongLong(), -1);
        const int seq = query.value(1).toInt();
        // A value must belong to a reading that was loaded: an item with 5 readings takes seq 0 to
        // 4.
        if (row < 0 || seq < 0 || seq >= loaded.at(row).item->readings().size())
            return damaged();
        loaded[row].readingValues[seq].insert(query.value(2).toString(), query.value(3).toString());
    }
    if (!query.exec(QStringLiteral("SELECT key, value FROM job_values")))
        return damaged();
    while (query.next())
        jobValues.insert(query.value(0).toString(), query.value(1).toString());
    if (query.lastError().isValid())
        return damaged();

    // Once per item over its full list, and only when nothing can fail any more.
    for (const LoadedItem &item : qAsConst(loaded))
        item.item->updateStatistics();
    *items = loaded;
    *values = jobValues;
    return true;
}

// Needs a path without a file that has content. SQLite writes the committed state, including what
// is still in the log beside the database, into one compact file; copying the main file alone
// could miss the latest transactions. What has not been passed to write() is not in the copy.
bool JobFile::copyTo(const QString &path)
{
    if (!isOpen())
        return fail(tr("No job is open."));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(path);
    if (!query.exec()) {
        // Clears away a copy that broke off, for instance on a full disk, so that it is not taken
        // for a job later.
        removeDatabaseFiles(path);
        return fail(tr("The job cannot be saved as \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(path), query.lastError().databaseText()));
    }
    return true;
}

// Counts in the database without loading any items. A failed query also gives 0 and leaves
// errorString() as it was, so 0 does not prove that the job is empty.
int JobFile::readingCount()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM readings")) || !query.next())
        return 0;
    return query.value(0).toInt();
}
