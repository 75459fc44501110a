/*
 * Keeps a job's items, readings and values in step with a file by gathering changes and writing
 * them in batches. Signals of the tree and of each tracked item mark what has changed and start a
 * timer; the timer, or flush() at once, runs writeStep(), which builds a batch of the differences,
 * writes it and only then clears the marks. startNew() takes over a tree as it stands, while
 * open() hands out loaded items that belong to no tree until follow() connects one. finish()
 * writes and then forgets the job, so that another can take its place.
 */
#include "jobs/job.h"

#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "jobs/jobfile.h"
#include "jobs/recentjobs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>

namespace {
// How long changes gather before they are written: well inside the second a crash may cost.
constexpr int WriteDelayMs = 250;
// How soon a file that could not be written is tried again.
constexpr int RetryDelayMs = 1000;
// Readings per transaction, so that a large import gives the event loop a turn in between.
constexpr int ReadingsPerStep = 5000;
} // namespace

Job::Job(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Job::writeLater);
}

Job::~Job()
{
    finish();
}

QString Job::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("jobs"));
}

QString Job::newJobPath()
{
    const QDir dir(folder());
    const QString base = QStringLiteral("Job %1").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")));
    QString path = dir.filePath(base + QLatin1Char('.') + JobFile::fileSuffix());
    // Counts up until a name is free: the plain name, then "(2)", then "(3)". Nothing is created
    // here, so the name is not reserved.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(
            QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(JobFile::fileSuffix()));
    return path;
}

QString Job::unfinishedJob(int *readings)
{
    // A lock file left beside a recent job is the sign that its program did not end properly. The
    // first such job with readings wins; where there is none, *readings stays untouched.
    for (const QString &path : RecentJobs::paths()) {
        if (!QFileInfo::exists(path) || !QFileInfo::exists(JobFile::lockPath(path)))
            continue;
        QLockFile lock(JobFile::lockPath(path));
        // With 0 a lock never counts as stale by its age, so a job kept open for hours is not
        // taken from its program. The lock of a process that is gone can still be taken.
        lock.setStaleLockTime(0);
        // Held: the job is open in a running program.
        if (!lock.tryLock(0))
            continue;
        // Without the stale lock the job counts as ended: it is offered only this once.
        lock.unlock();
        JobFile file;
        if (!file.open(path))
            continue;
        const int count = file.readingCount();
        file.close();
        if (count > 0) {
            *readings = count;
            return path;
        }
    }
    return QString();
}

QString Job::name() const
{
    // completeBaseName() cuts from the last dot on, so the dot in a time such as 14.05 stays in
    // the name; baseName() would stop at it.
    return QFileInfo(m_path).completeBaseName();
}

bool Job::isOnDisk() const
{
    return m_file != nullptr;
}

void Job::reset()
{
    // Forgets without writing; finish() is the way to keep what is pending.
    m_timer.stop();
    for (const QMetaObject::Connection &connection : qAsConst(m_treeConnections))
        disconnect(connection);
    m_treeConnections.clear();
    m_tree.clear();
    // The items can outlive the job. A connection left here would mark the next job as changed
    // whenever one of them changes.
    for (const Tracked &tracked : qAsConst(m_items)) {
        for (const QMetaObject::Connection &connection : tracked.connections)
            disconnect(connection);
    }
    m_items.clear();
    delete m_file;
    m_file = nullptr;
    m_path.clear();
    m_values.clear();
    m_dirtyValues.clear();
    m_removed.clear();
    m_nextId = 1;
    m_worthAFile = false;
    m_treeDirty = false;
    m_failing = false;
    m_readingCount = 0;
}

void Job::finish()
{
    // A new job that nothing worth a file has happened to leaves no file behind.
    if (m_file || m_worthAFile)
        flush();
    reset();
}

void Job::startNew(TvItemModel *tree, const QString &path)
{
    finish();
    m_path = path;
    connectTree(tree);
    for (int row = 0; row < tree->rowCount(); ++row) {
        const QModelIndex group = tree->index(row, 0);
        // Existing nodes are taken in as if just inserted, each group before its children. With a
        // store group and a live group holding one item, the ids are 1, 2 and 3.
        nodesInserted(QModelIndex(), row, row);
        if (tree->rowCount(group) > 0)
            nodesInserted(group, 0, tree->rowCount(group) - 1);
    }
    // The tree as it stands is the start, no reason yet to make a file.
    m_worthAFile = false;
    // nodesInserted() has started the timer. m_treeDirty stays set, so the first real change
    // writes the whole tree along with it.
    m_timer.stop();
    countReadings();
    emit stateChanged();
    emit replaced();
}

bool Job::open(const QString &path, QList<ItemData *> *items, int *activeRow)
{
    auto *file = new JobFile(this);
    QList<JobFile::LoadedItem> loaded;
    QHash<QString, QString> values;
    // The new file is opened and loaded before finish() touches the current job, so a failure
    // leaves that job as it was.
    if (!file->open(path) || !file->load(&loaded, &values)) {
        m_error = file->errorString();
        delete file;
        return false;
    }
    finish();
    m_file = file;
    m_path = path;
    m_values = values;
    items->clear();
    *activeRow = -1;
    for (const JobFile::LoadedItem &entry : qAsConst(loaded)) {
        if (entry.active)
            *activeRow = items->size();
        // Tracked as already in the file, so the loaded readings are not written a second time.
        track(entry.item, entry.id, true);
        Tracked &tracked = m_items[entry.item];
        tracked.values = entry.values;
        tracked.readingValues = entry.readingValues;
        // The row as the file has it. Its position is the count of items before it, as treeRows()
        // numbers them, so an unchanged item compares equal and is not written.
        tracked.row = {entry.id, int(items->size()), entry.item->name(), entry.item->dataType(),
            entry.item->unit(), entry.active};
        // New items get ids above every loaded one: ids 1, 2 and 7 make the next one 8.
        m_nextId = qMax(m_nextId, entry.id + 1);
        items->append(entry.item);
    }
    // track() has set the mark, but nothing differs from the file yet.
    m_treeDirty = false;
    RecentJobs::add(path);
    return true;
}

void Job::follow(TvItemModel *tree)
{
    // Connected only now, so the insertions that built the tree are not taken for changes.
    connectTree(tree);
    m_treeDirty = true;
    countReadings();
    emit stateChanged();
    emit replaced();
}

bool Job::saveAs(const QString &path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (target == QFileInfo(m_path).absoluteFilePath())
        return flush();
    // The result does not matter here: whatever could not be written stays marked and goes into
    // the new file with the flush below.
    flush();
    // The marks of what is written are kept as they are, so the new file has to start with the
    // contents of the old one. On failure the job stays with its old file.
    if (m_file) {
        auto *file = new JobFile(this);
        // Held first, so that no other program takes the file while it is replaced.
        if (!file->replace(target, m_file)) {
            m_error = file->errorString();
            delete file;
            return false;
        }
        delete m_file;
        m_file = file;
        m_path = target;
    } else {
        auto *file = new JobFile(this);
        if (!file->replace(target, nullptr)) {
            m_error = file->errorString();
            delete file;
            return false;
        }
        m_file = file;
        m_path = target;
        // No item is in a file yet, so the whole tree has to go into this one.
        m_treeDirty = true;
    }
    RecentJobs::add(m_path);
    m_worthAFile = true;
    const bool written = flush();
    emit stateChanged();
    return written;
}

bool Job::flush()
{
    // Blocks until nothing is left: 12000 new readings take three steps of 5000, 5000 and 2000. A
    // failure ends the loop and leaves the rest to the timer.
    for (;;) {
        switch (writeStep()) {
        case Step::Failed:
            m_timer.start(RetryDelayMs);
            return false;
        case Step::Done:
            return true;
        case Step::More:
            break;
        }
    }
}

void Job::writeLater()
{
    switch (writeStep()) {
    case Step::Failed:
        m_timer.start(RetryDelayMs);
        break;
    case Step::Done:
        break;
    case Step::More:
        // A delay of 0 runs the next step after the events already waiting, so a large import does
        // not freeze the window.
        m_timer.start(0);
        break;
    }
}

void Job::connectTree(TvItemModel *tree)
{
    m_tree = tree;
    m_treeConnections = {
        connect(tree, &QAbstractItemModel::rowsInserted, this, &Job::nodesInserted),
        connect(tree, &QAbstractItemModel::rowsRemoved, this,
            [this]() {
                m_treeDirty = true;
                changed(true);
            }),
        // The active mark.
        connect(tree, &QAbstractItemModel::dataChanged, this,
            [this]() {
                m_treeDirty = true;
                // Moving the active mark is saved in an existing file but is no reason to create
                // one.
                changed(false);
            }),
    };
}

void Job::nodesInserted(const QModelIndex &parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // An item that is tracked already keeps its id, and a node without an item is passed over.
        auto *item = m_tree->index(row, 0, parent).data(ItemRole).value<ItemData *>();
        if (item && !m_items.contains(item))
            track(item, m_nextId++, false);
    }
    m_treeDirty = true;
    changed(true);
}

void Job::track(ItemData *item, qint64 id, bool inDatabase)
{
    Tracked &tracked = m_items[item];
    tracked.item = item;
    tracked.id = id;
    tracked.inDatabase = inDatabase;
    // Readings are only ever appended or cleared as a whole, so a count is enough to tell the
    // written ones from the new ones.
    tracked.written = inDatabase ? item->readings().size() : 0;
    tracked.connections = {
        connect(item, &ItemData::readingAppended, this, [this]() { changed(true); }),
        connect(item, &ItemData::readingsCleared, this, [this, item]() { readingsCleared(item); }),
        connect(item, &ItemData::nameChanged, this,
            [this]() {
                m_treeDirty = true;
                changed(true);
            }),
        connect(item, &ItemData::unitChanged, this,
            [this]() {
                m_treeDirty = true;
                // Activating an item in the window sets its unit, so a unit alone does not make a
                // file.
                changed(false);
            }),
        connect(item, &QObject::destroyed, this, &Job::itemDestroyed),
    };
    m_treeDirty = true;
}

void Job::itemDestroyed(QObject *object)
{
    // Only the address is used, since the ItemData part is already gone when destroyed() arrives.
    // The entry must go, because countReadings() and writeStep() call into each tracked item.
    const auto it = m_items.find(object);
    if (it == m_items.end())
        return;
    // An item that never reached the file leaves nothing to remove there.
    if (it->inDatabase)
        m_removed.append(it->id);
    m_items.erase(it);
    m_treeDirty = true;
    changed(true);
}

void Job::readingsCleared(ItemData *item)
{
    const auto it = m_items.find(item);
    if (it == m_items.end())
        return;
    Tracked &tracked = *it;
    // Counting from 0 again writes later readings from the first on; the file is told to drop the
    // old ones only if it knows the item. Values tied to reading numbers go too, or they would
    // attach to the new readings.
    tracked.written = 0;
    tracked.cleared = tracked.inDatabase;
    tracked.readingValues.clear();
    tracked.dirtyReadingValues.clear();
    changed(true);
}

void Job::changed(bool worthAFile)
{
    m_worthAFile = m_worthAFile || worthAFile;
    // A running timer is not restarted: readings arriving every 100 ms would otherwise put off a
    // delay of 250 ms for as long as they come.
    if (!m_timer.isActive() && !m_writing)
        m_timer.start(m_failing ? RetryDelayMs : WriteDelayMs);
}

void Job::countReadings()
{
    int count = 0;
    for (const Tracked &tracked : qAsConst(m_items))
        count += tracked.item->readings().size();
    // Runs with each write step, so listeners hear of a new count once per step and not after each
    // reading.
    if (count != m_readingCount) {
        m_readingCount = count;
        emit stateChanged();
    }
}

QList<JobItemRow> Job::treeRows() const
{
    QList<JobItemRow> rows;
    if (!m_tree)
        return rows;
    const auto add = [this, &rows](const QModelIndex &node) {
        auto *item = node.data(ItemRole).value<ItemData *>();
        // Looked up before the item is used: a node may still hold the pointer of a deleted item,
        // which itemDestroyed() has taken out of m_items.
        const auto it = m_items.constFind(item);
        if (it == m_items.constEnd())
            return;
        // The position is the number of rows so far, each group followed by its children, so it
        // has no gaps.
        rows.append({it->id, int(rows.size()), item->name(), item->dataType(), item->unit(),
            node.data(ActiveRole).toBool()});
    };
    for (int row = 0; row < m_tree->rowCount(); ++row) {
        const QModelIndex group = m_tree->index(row, 0);
        add(group);
        for (int child = 0; child < m_tree->rowCount(group); ++child)
            add(m_tree->index(child, 0, group));
    }
    return rows;
}

Job::Step Job::writeStep()
{
    // A call that comes in while a batch is being written must not build a second one from marks
    // not yet cleared.
    if (m_writing)
        return Step::Done;
    countReadings();
    if (!m_file) {
        // The file is made only once a change is worth it.
        if (!m_worthAFile || m_path.isEmpty())
            return Step::Done;
        auto *file = new JobFile(this);
        if (!file->create(m_path)) {
            m_error = file->errorString();
            delete file;
            // Only the first failure in a row is announced; the retries stay quiet until a write
            // succeeds.
            if (!m_failing) {
                m_failing = true;
                emit stateChanged();
                emit writeFailed(m_error);
            }
            return Step::Failed;
        }
        m_file = file;
        RecentJobs::add(m_path);
        emit stateChanged();
    }

    JobBatch batch;
    QList<JobItemRow> rows;
    if (m_treeDirty) {
        rows = treeRows();
        for (const JobItemRow &row : qAsConst(rows)) {
            for (const Tracked &tracked : qAsConst(m_items)) {
                // Only new or changed rows are written. Removing an item moves up those after it,
                // so their positions differ and they are written too.
                if (tracked.id == row.id && (!tracked.inDatabase || tracked.row != row))
                    batch.items.append(row);
            }
        }
    }
    // The budget is shared by all items: with 3000 and 4000 unwritten readings, the step takes
    // 3000 of the first and 2000 of the second, and the remaining 2000 ask for another step.
    int budget = ReadingsPerStep;
    bool more = false;
    for (const Tracked &tracked : qAsConst(m_items)) {
        if (tracked.cleared)
            batch.clearedItems.append(tracked.id);
        const QList<DmmData *> readings = tracked.item->readings();
        const int unwritten = readings.size() - tracked.written;
        if (unwritten <= 0)
            continue;
        const int count = qMin(unwritten, budget);
        if (count > 0)
            batch.readings.append({tracked.id, readings, tracked.written, count});
        budget -= count;
        more = more || count < unwritten;
    }
    // The item id 0 and the reading -1 mark a value of the job itself; ids given out here start at
    // 1. A key that was removed is sent with a null text.
    for (const QString &key : qAsConst(m_dirtyValues))
        batch.values.append({0, -1, key, m_values.value(key)});
    for (const Tracked &tracked : qAsConst(m_items)) {
        for (const QString &key : tracked.dirtyValues)
            batch.values.append({tracked.id, -1, key, tracked.values.value(key)});
        for (const QPair<int, QString> &key : tracked.dirtyReadingValues) {
            // A reading not written yet takes its values in a later step.
            if (key.first < tracked.written
                || std::any_of(
                    batch.readings.cbegin(), batch.readings.cend(), [&](const JobReadingRun &run) {
                        return run.itemId == tracked.id && key.first < run.first + run.count;
                    }))
                batch.values.append({tracked.id, key.first, key.second,
                    tracked.readingValues.value(key.first).value(key.second)});
        }
    }
    batch.removedItems = m_removed;
    if (batch.isEmpty()) {
        m_treeDirty = false;
        return Step::Done;
    }

    // Also keeps changed() from starting the timer while the batch is written.
    m_writing = true;
    const bool written = m_file->write(batch);
    m_writing = false;
    // No mark has been cleared, so the next try builds the same changes again, with whatever has
    // come since.
    if (!written) {
        m_error = m_file->errorString();
        if (!m_failing) {
            m_failing = true;
            emit stateChanged();
            emit writeFailed(m_error);
        }
        return Step::Failed;
    }

    // The marks follow what the batch held and not the items as they are now, so readings beyond
    // the budget still count as unwritten.
    for (Tracked &tracked : m_items) {
        tracked.cleared = false;
        tracked.dirtyValues.clear();
        for (const JobItemRow &row : qAsConst(rows)) {
            if (row.id == tracked.id) {
                tracked.row = row;
                tracked.inDatabase = true;
            }
        }
        for (const JobReadingRun &run : qAsConst(batch.readings)) {
            if (run.itemId == tracked.id)
                tracked.written = run.first + run.count;
        }
        for (auto it = tracked.dirtyReadingValues.begin();
             it != tracked.dirtyReadingValues.end();) {
            // Values of readings that are still unwritten keep their mark for the step that writes
            // those readings.
            if (it->first < tracked.written)
                it = tracked.dirtyReadingValues.erase(it);
            else
                ++it;
        }
    }
    m_dirtyValues.clear();
    m_removed.clear();
    m_treeDirty = false;
    if (m_failing) {
        m_failing = false;
        emit stateChanged();
    }
    return more ? Step::More : Step::Done;
}

QString Job::value(const QString &key) const
{
    return m_values.value(key);
}

void Job::setValue(const QString &key, const QString &value)
{
    // A null text removes the key, while an empty one is a value like others. The key is marked in
    // both cases, so that the removal reaches the file too.
    if (value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    m_dirtyValues.insert(key);
    changed(true);
}

QString Job::itemValue(const ItemData *item, const QString &key) const
{
    const auto it = m_items.constFind(item);
    return it == m_items.constEnd() ? QString() : it->values.value(key);
}

void Job::setItemValue(const ItemData *item, const QString &key, const QString &value)
{
    const auto it = m_items.find(item);
    // Values of an item that is not tracked are dropped without a word.
    if (it == m_items.end())
        return;
    if (value.isNull())
        it->values.remove(key);
    else
        it->values.insert(key, value);
    it->dirtyValues.insert(key);
    changed(true);
}

QString Job::readingValue(const ItemData *item, int reading, const QString &key) const
{
    const auto it = m_items.constFind(item);
    return it == m_items.constEnd() ? QString() : it->readingValues.value(reading).value(key);
}

void Job::setReadingValue(
    const ItemData *item, int reading, const QString &key, const QString &value)
{
    const auto it = m_items.find(item);
    // A value needs an existing reading, since it is stored under the reading's number.
    if (it == m_items.end() || reading < 0 || reading >= it->item->readings().size())
        return;
    if (value.isNull()) {
        it->readingValues[reading].remove(key);
        // operator[] above creates an entry even when there is nothing to remove, so an empty one
        // is dropped again.
        if (it->readingValues.value(reading).isEmpty())
            it->readingValues.remove(reading);
    } else {
        it->readingValues[reading].insert(key, value);
    }
    it->dirtyReadingValues.insert({reading, key});
    changed(true);
}
