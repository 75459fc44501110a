// The job without a window: what reaches a tree of items comes back from the file exactly, a
// file is made only when there is something to keep, files that are no job of ours are refused
// without being touched, and a file that cannot be written is reported once and caught up on.
#include "jobs/job.h"
#include "jobs/jobfile.h"
#include "jobs/recentjobs.h"
#include "tests/jobs/jobtree.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <limits>
#include <memory>
#include <sys/resource.h>

using JobTest::reading;
using JobTest::Tree;

namespace {
// Gives an empty array for a file that cannot be opened as well as for an empty one, so a caller
// that needs content has to check the size.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A job read back; its items are deleted with it, after the job has let go of them.
struct Reopened
{
    // Needed because Q_DISABLE_COPY declares a copy constructor, which suppresses the implicit
    // default one.
    Reopened() = default;
    ~Reopened()
    {
        job.finish();
        qDeleteAll(items);
    }
    Q_DISABLE_COPY(Reopened)

    Job job;
    // A flat list in tree order: Store Data at 0, Live Data at 1, then the children of Live Data
    // from 2 on. Measure1 is therefore items.at(2) in the tests below.
    QList<ItemData *> items;
    // Counted like the list above: the second child of Live Data gives 3.
    int activeRow = -1;
};

// Returns null and prints the job's error when the file cannot be opened. QVERIFY cannot be used
// in a function that returns a value, so callers verify the pointer. The job that wrote the file
// must have ended before this is called, or its lock makes open() fail.
std::unique_ptr<Reopened> reopen(const QString &path)
{
    auto reopened = std::make_unique<Reopened>();
    if (!reopened->job.open(path, &reopened->items, &reopened->activeRow)) {
        qWarning("%s", qPrintable(reopened->job.errorString()));
        return nullptr;
    }
    return reopened;
}
} // namespace

class JobTestCase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nothingKeptWithoutAChange();
    void fileMadeAtTheFirstReading();
    void readingsComeBackExactly_data();
    void readingsComeBackExactly();
    void treeComesBack();
    void changesAfterWritingAreWritten();
    void valuesComeBack();
    void clearedItemDropsItsReadingValues();
    void largeImportWrittenInSteps();
    void refusedFiles_data();
    void refusedFiles();
    void secondHolderRefused();
    void unwritableFolderWarnsOnceAndCatchesUp();
    void fullDiskWarnsOnceAndCatchesUp();

private:
    // Needs the folder that init() makes, so it can be used from a test but not before one.
    QString jobPath(const QString &name = QStringLiteral("job")) const
    {
        return m_dir->filePath(name + QStringLiteral(".t3861job"));
    }
    // Held by pointer so that init() can put a new folder in its place. The old one is removed
    // with its contents at that moment, and no test sees the files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void JobTestCase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void JobTestCase::nothingKeptWithoutAChange()
{
    // The tree is declared ahead of the job that follows it, here and in the other tests, so that
    // the job is destroyed first, while the model and its items still exist.
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        // Activation sets the unit and moves the active mark: no reason for a file.
        tree.child(0)->setUnit(QStringLiteral("mil"));
        tree.live->child(0)->setData(false, ActiveRole);
        tree.model.item(0)->setData(true, ActiveRole);
        // With nothing to keep, flush() reports success although it makes no file.
        QVERIFY(job.flush());
        QVERIFY(!job.isOnDisk());
    }
    // Checked after the job is gone, so ending it must not leave a file behind either.
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(RecentJobs::paths().isEmpty());
}

void JobTestCase::fileMadeAtTheFirstReading()
{
    Tree tree;
    Job job;
    QSignalSpy state(&job, &Job::stateChanged);
    job.startNew(&tree.model, jobPath());
    tree.child(0)->appendReading(reading(120), true);
    // Written by the job's own timer, well within a second.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(jobPath()), 1000);
    // The file's existence alone does not show that the reading has been dealt with, so the count
    // is waited for separately.
    QTRY_COMPARE(job.readingCount(), 1);
    QVERIFY(job.isOnDisk());
    QVERIFY(QFileInfo::exists(JobFile::lockPath(jobPath())));
    QCOMPARE(RecentJobs::paths(), QStringList {jobPath()});
    QVERIFY(!state.isEmpty());
    // Ending the job releases its lock. The job object lives on to the end of the test, so without
    // this call reopen() would be refused.
    job.finish();
    // A proper end leaves no lock behind.
    QVERIFY(!QFileInfo::exists(JobFile::lockPath(jobPath())));
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    QCOMPARE(reopened->items.at(2)->readings().size(), 1);
}

void JobTestCase::readingsComeBackExactly_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("um");
    QTest::addColumn<double>("mil");
    QTest::addColumn<QString>("textUm");
    QTest::addColumn<QString>("textMil");
    QTest::addColumn<int>("overRange");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("basis");

    const QString um = QStringLiteral("\u03bcm");
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1765981234567);
    QTest::newRow("micrometre") << um << 123.0 << 123.0 / 25.4 << "123"
                                << "4.84" << 0 << time << "Fe";
    // U+00B5, the micro sign, looks like the Greek letter U+03BC of the other rows but is another
    // character. It has to come back as it was, not be made uniform.
    QTest::newRow("mil with the micro sign") << QStringLiteral("\u00b5m") << 50.8 << 2.0 << "51"
                                             << "2.00" << 0 << time << "NFe";
    QTest::newRow("over range keeps its blanks") << um << 0.0 << 0.0 << "    OL"
                                                 << "    OL" << 1 << time << "Fe";
    QTest::newRow("below range keeps its blanks") << um << 0.0 << 0.0 << "   -OL"
                                                  << "   -OL" << -1 << time << "Fe";
    // 7 micrometres would be about 0.28 mil, not 0.25, so a mil value worked out from the other on
    // reading would be noticed here.
    QTest::newRow("no time, no texts")
        << QString() << 7.0 << 0.25 << QString() << QString() << 0 << QDateTime() << QString();
    // NaN is unequal to itself under ==, which is why the comparison goes through sameDouble() and
    // its bytes.
    QTest::newRow("not a number") << um << std::numeric_limits<double>::quiet_NaN()
                                  << std::numeric_limits<double>::infinity() << "x"
                                  << "y" << 0 << time << "Fe";
    // The smallest positive and the largest finite double: a detour through a shorter decimal text
    // or a narrower type would lose them. The time is one millisecond later than in the other
    // rows, so rounding it would show as well.
    QTest::newRow("tiny and huge") << um << 5e-324 << 1.7976931348623157e308 << "0"
                                   << "0.00" << 0 << time.addMSecs(1) << "Fe";
}

void JobTestCase::readingsComeBackExactly()
{
    QFETCH(QString, unit);
    QFETCH(double, um);
    QFETCH(double, mil);
    QFETCH(QString, textUm);
    QFETCH(QString, textMil);
    QFETCH(int, overRange);
    QFETCH(QDateTime, time);
    QFETCH(QString, basis);

    // The pointer is kept after the item has been given the reading, because the original is what
    // the reopened reading is compared with. The tree outlives the inner block for the same
    // reason.
    auto *original = new DmmData;
    original->setTime(time);
    original->setValueUm(um);
    original->setValueMil(mil);
    original->setTextUm(textUm);
    original->setTextMil(textMil);
    original->setOverRange(overRange);
    original->setUnit(unit);
    original->setBasis(basis);
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        tree.child(0)->appendReading(original, true);
        // The flush result is checked while the job exists. The block then ends the job, which
        // frees the file for reopen().
        QVERIFY(job.flush());
    }
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    const QList<DmmData *> readings = reopened->items.at(2)->readings();
    QCOMPARE(readings.size(), 1);
    QVERIFY(JobTest::sameReading(readings.first(), original));
    // The same local time as shown.
    QCOMPARE(readings.first()->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
        original->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
}

void JobTestCase::treeComesBack()
{
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        tree.store()->setUnit(QStringLiteral("\u03bcm"));
        for (int i = 0; i < 3; ++i)
            tree.store()->appendReading(reading(100 + i), true);
        tree.child(0)->setUnit(QStringLiteral("mil"));
        // 254 micrometres are 254 / 25.4 = 10 mil, the average of 10.00 expected from the reopened
        // item, whose unit is mil.
        tree.child(0)->appendReading(reading(254, QStringLiteral("mil")), true);
        ItemData *imported = tree.add(QStringLiteral("Import1"), ItemData::ImportData);
        imported->setUnit(QStringLiteral("\u03bcm"));
        // 300 and 500 give the average of 400.0 checked below. The times of 1000 and 2000 ms show
        // that the readings also keep their order.
        imported->appendReading(reading(300, QStringLiteral("\u03bcm"), 1000), false);
        imported->appendReading(reading(500, QStringLiteral("\u03bcm"), 2000), false);
        // The blanks around the name belong to it and must not be trimmed. The item has no
        // readings and still has to come back.
        tree.add(QStringLiteral("  spaced name "), ItemData::MeasureData);
        tree.live->child(0)->setData(false, ActiveRole);
        // Child 1 of Live Data is Import1, which is number 3 in the flat list: two top-level items
        // and Measure1 come before it.
        tree.live->child(1)->setData(true, ActiveRole);
        QVERIFY(job.flush());
        // Three in Store Data, one in Measure1 and two in Import1; the empty items add nothing.
        QCOMPARE(job.readingCount(), 6);
    }
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    const QList<ItemData *> &items = reopened->items;
    QCOMPARE(items.size(), 5);
    const QList<std::tuple<QString, ItemData::DataType, int>> expected {
        {"Store Data", ItemData::StoreData, 3}, {"Live Data", ItemData::LiveData, 0},
        {"Measure1", ItemData::MeasureData, 1}, {"Import1", ItemData::ImportData, 2},
        {"  spaced name ", ItemData::MeasureData, 0}};
    // The list sizes were compared above, so the index stays within the expected entries.
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->name(), std::get<0>(expected.at(i)));
        QCOMPARE(items.at(i)->dataType(), std::get<1>(expected.at(i)));
        QCOMPARE(items.at(i)->readings().size(), std::get<2>(expected.at(i)));
    }
    QCOMPARE(reopened->activeRow, 3);
    QCOMPARE(items.at(2)->unit(), QStringLiteral("mil"));
    // Statistics are computed anew, in the item's unit.
    QCOMPARE(items.at(2)->statistics()->num, 1);
    QCOMPARE(items.at(2)->statistics()->avg, QStringLiteral("10.00"));
    QCOMPARE(items.at(3)->statistics()->avg, QStringLiteral("400.0"));
    QCOMPARE(items.at(3)->readings().at(1)->time().toMSecsSinceEpoch(), 2000);
}

void JobTestCase::changesAfterWritingAreWritten()
{
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        // Each item gets a value of its own, 1 to 4, so that a reading filed under the wrong item
        // can be recognised after reopening.
        tree.store()->appendReading(reading(1), true);
        tree.child(0)->appendReading(reading(2), true);
        tree.add(QStringLiteral("Measure2"), ItemData::MeasureData)
            ->appendReading(reading(3), true);
        tree.add(QStringLiteral("Measure3"), ItemData::MeasureData)
            ->appendReading(reading(4), true);
        QVERIFY(job.flush());

        // A second download replaces Store Data; an item is renamed, another deleted.
        tree.store()->clearReadings();
        tree.store()->appendReading(reading(10), true);
        tree.store()->appendReading(reading(11), true);
        tree.child(0)->setName(QStringLiteral("Alpha"));
        // Takes out Measure2, which is already on disk. Measure3 moves up to row 1, so the next
        // item added lands in row 2, the row removed further down.
        tree.remove(1);
        // Deleted before it was ever written.
        tree.add(QStringLiteral("brief"), ItemData::MeasureData);
        tree.remove(2);
        QVERIFY(job.flush());
        // Two new readings in Store Data and one each in Alpha and Measure3. The replaced reading
        // and that of the deleted item no longer count.
        QCOMPARE(job.readingCount(), 4);
    }
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    const QList<ItemData *> &items = reopened->items;
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(0)->readings().size(), 2);
    QVERIFY(JobTest::sameDouble(items.at(0)->readings().at(1)->valueUm(), 11));
    QCOMPARE(items.at(2)->name(), QStringLiteral("Alpha"));
    QCOMPARE(items.at(3)->name(), QStringLiteral("Measure3"));
    // Measure3 still has its own reading, although the item written before it was deleted and the
    // rows moved.
    QVERIFY(JobTest::sameDouble(items.at(3)->readings().at(0)->valueUm(), 4));
}

void JobTestCase::valuesComeBack()
{
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        // A value of the job is reason enough for a file, even without a single reading;
        // isOnDisk() below confirms it.
        job.setValue(QStringLiteral("report/project"), QStringLiteral("Bridge 7"));
        // An empty string is a value and is kept, while a null string, as used for report/gone
        // below, removes the entry. The checks after reopening therefore ask isNull() and not
        // isEmpty().
        job.setValue(QStringLiteral("report/empty"), QStringLiteral(""));
        job.setValue(QStringLiteral("report/gone"), QStringLiteral("x"));
        // Writes report/gone to disk first, so that its removal has to reach the file and not just
        // the memory.
        QVERIFY(job.flush());
        QVERIFY(job.isOnDisk());
        job.setValue(QStringLiteral("report/gone"), QString());
        ItemData *item = tree.child(0);
        item->appendReading(reading(5), true);
        item->appendReading(reading(6), true);
        job.setItemValue(item, QStringLiteral("inspection/limits"), QStringLiteral("{\"min\":40}"));
        // Readings are numbered from 0 within their item: 1 is the second of the two, and 2, tried
        // next, is one past the end.
        job.setReadingValue(
            item, 1, QStringLiteral("inspection/excluded"), QStringLiteral("probe"));
        // Only readings the item has can carry values.
        job.setReadingValue(item, 2, QStringLiteral("inspection/excluded"), QStringLiteral("x"));
        QCOMPARE(job.readingValue(item, 2, QStringLiteral("inspection/excluded")), QString());
        QCOMPARE(job.readingValue(item, 1, QStringLiteral("inspection/excluded")),
            QStringLiteral("probe"));
        QVERIFY(job.flush());
    }
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    const Job &job = reopened->job;
    // Values are looked up by item pointer, so this has to be the item that open() made, not the
    // one in the tree.
    ItemData *item = reopened->items.at(2);
    QCOMPARE(job.value(QStringLiteral("report/project")), QStringLiteral("Bridge 7"));
    QVERIFY(!job.value(QStringLiteral("report/empty")).isNull());
    QVERIFY(job.value(QStringLiteral("report/gone")).isNull());
    QCOMPARE(
        job.itemValue(item, QStringLiteral("inspection/limits")), QStringLiteral("{\"min\":40}"));
    QCOMPARE(
        job.readingValue(item, 1, QStringLiteral("inspection/excluded")), QStringLiteral("probe"));
    QVERIFY(job.readingValue(item, 0, QStringLiteral("inspection/excluded")).isNull());
    QVERIFY(job.itemValue(reopened->items.at(0), QStringLiteral("inspection/limits")).isNull());
}

void JobTestCase::clearedItemDropsItsReadingValues()
{
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        tree.store()->appendReading(reading(5), true);
        // The value hangs on the reading's number. The reading added after the clearing gets
        // number 0 again and must not inherit the old value.
        job.setReadingValue(tree.store(), 0, QStringLiteral("k"), QStringLiteral("old"));
        job.setItemValue(tree.store(), QStringLiteral("kept"), QStringLiteral("yes"));
        QVERIFY(job.flush());
        tree.store()->clearReadings();
        // The value is gone from memory at once, before the next flush.
        QVERIFY(job.readingValue(tree.store(), 0, QStringLiteral("k")).isNull());
        // A reading with the same number is written before reopening; otherwise the lookup at the
        // end would find nothing simply because there is no reading 0.
        tree.store()->appendReading(reading(6), true);
        QVERIFY(job.flush());
    }
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    QVERIFY(reopened->job.readingValue(reopened->items.at(0), 0, QStringLiteral("k")).isNull());
    QCOMPARE(reopened->job.itemValue(reopened->items.at(0), QStringLiteral("kept")),
        QStringLiteral("yes"));
}

void JobTestCase::largeImportWrittenInSteps()
{
    Tree tree;
    // More than one transaction takes.
    const int count = 12000;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        ItemData *imported = tree.add(QStringLiteral("Import1"), ItemData::ImportData);
        for (int i = 0; i < count; ++i)
            imported->appendReading(reading(i % 1000, QStringLiteral("\u03bcm"), i), false);
        // No flush() here: the job has to get through all the readings by itself while the event
        // loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(job.readingCount(), count, 5000);
    }
    // Small enough to mail: well under 100 bytes a reading.
    QVERIFY2(QFileInfo(jobPath()).size() < 100 * count,
        qPrintable(QString::number(QFileInfo(jobPath()).size())));
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    const QList<DmmData *> readings = reopened->items.at(3)->readings();
    QCOMPARE(readings.size(), count);
    // The readings were given the times 0 to 11999 ms, so the last one shows that the order held
    // across the steps.
    QCOMPARE(readings.last()->time().toMSecsSinceEpoch(), count - 1);
}

void JobTestCase::refusedFiles_data()
{
    // The first column picks the change made to a good job file, the second is a part of the error
    // text that open() has to give.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "text"
                               << "is not a job file";
    QTest::newRow("empty file") << "empty"
                                << "is not a job file";
    QTest::newRow("another program's database") << "foreign"
                                                << "is not a job file";
    QTest::newRow("newer version") << "future"
                                   << "was made by a newer version";
    QTest::newRow("damaged pages") << "pages"
                                   << "is damaged";
    QTest::newRow("cut short") << "cut"
                               << "is damaged";
    QTest::newRow("missing") << "missing"
                             << "does not exist";
}

void JobTestCase::refusedFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    Tree tree;
    {
        Job job;
        job.startNew(&tree.model, jobPath());
        for (int i = 0; i < 600; ++i)
            tree.child(0)->appendReading(reading(i), false);
        QVERIFY(job.flush());
    }
    // Taken once the job has ended, then changed in memory. For a foreign file the top byte of the
    // application id is XORed, which is bound to change it; for a newer version the lowest byte of
    // the version, at offset 63, goes up by one.
    QByteArray bytes = contents(jobPath());
    // Above 8192 bytes the middle lies at 4096 or beyond. The 4096 bytes overwritten from there
    // fit within the file, and both they and the cut leave the header intact, so the damage has to
    // be found behind a header that still looks right.
    QVERIFY(bytes.size() > 8192);
    // The header: user_version at offset 60, application_id at 68, both big-endian.
    if (damage == QLatin1String("text"))
        bytes = "No.,Time,Value\n1,2026-12-17,120\n";
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    else if (damage == QLatin1String("foreign"))
        bytes[68] = bytes[68] ^ 0x55;
    else if (damage == QLatin1String("future"))
        bytes[63] = bytes[63] + 1;
    else if (damage == QLatin1String("pages"))
        bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\x5a'));
    else if (damage == QLatin1String("cut"))
        bytes.truncate(bytes.size() / 2);
    if (damage == QLatin1String("missing"))
        QVERIFY(QFile::remove(jobPath()));
    else
        QVERIFY(writeFile(jobPath(), bytes));

    // The current job goes on untouched.
    Tree current;
    Job job;
    job.startNew(&current.model, jobPath(QStringLiteral("current")));
    current.child(0)->appendReading(reading(1), true);
    QList<ItemData *> items;
    int activeRow = -1;
    QVERIFY(!job.open(jobPath(), &items, &activeRow));
    QVERIFY2(job.errorString().contains(message), qPrintable(job.errorString()));
    // A refused file hands out no items, so there is nothing to delete here.
    QVERIFY(items.isEmpty());
    QCOMPARE(job.path(), jobPath(QStringLiteral("current")));
    // The earlier job can still write after the refusal, so open() did not end it on the way.
    QVERIFY(job.flush());
    QCOMPARE(job.readingCount(), 1);
    // The refused file is left exactly as it was, with no lock and no journal beside it.
    if (damage != QLatin1String("missing"))
        QCOMPARE(contents(jobPath()), bytes);
    QVERIFY(!QFileInfo::exists(JobFile::lockPath(jobPath())));
    // The write-ahead log that SQLite keeps next to a database in that mode; opening the file for
    // writing could have left one.
    QVERIFY(!QFileInfo::exists(jobPath() + "-wal"));
}

void JobTestCase::secondHolderRefused()
{
    Tree tree;
    Job first;
    first.startNew(&tree.model, jobPath());
    tree.child(0)->appendReading(reading(1), true);
    QVERIFY(first.flush());

    // Two jobs in one process play the two instances: the lock also holds between objects of the
    // same program.
    Job second;
    QList<ItemData *> items;
    int activeRow = -1;
    QVERIFY(!second.open(jobPath(), &items, &activeRow));
    QVERIFY2(second.errorString().contains("is open in another running instance"),
        qPrintable(second.errorString()));
    first.finish();
    // The job that was refused can try again with the same lists, because the failed attempt left
    // nothing in them.
    QVERIFY(second.open(jobPath(), &items, &activeRow));
    // The job lets go of the items before they are deleted, the order Reopened keeps as well.
    second.finish();
    qDeleteAll(items);
}

void JobTestCase::unwritableFolderWarnsOnceAndCatchesUp()
{
    // A file where the folder should be: unwritable even for root.
    const QString blocker = m_dir->filePath(QStringLiteral("jobs"));
    QVERIFY(writeFile(blocker, "not a folder"));
    const QString path = m_dir->filePath(QStringLiteral("jobs/job.t3861job"));
    Tree tree;
    Job job;
    QSignalSpy failed(&job, &Job::writeFailed);
    job.startNew(&tree.model, path);
    tree.child(0)->appendReading(reading(1), true);
    // Waits for the job's own attempt to write; flush() has not been called yet.
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(job.isFailing());
    QVERIFY2(failed.first().first().toString().contains(QDir::toNativeSeparators(blocker)),
        qPrintable(failed.first().first().toString()));
    // Measuring goes on in memory; the retries say nothing more.
    for (int i = 0; i < 5; ++i) {
        tree.child(0)->appendReading(reading(2 + i), true);
        QVERIFY(!job.flush());
    }
    QCOMPARE(failed.size(), 1);
    // One reading before the failure and five after it: the count includes readings that are not
    // on disk yet.
    QCOMPARE(job.readingCount(), 6);

    QVERIFY(QFile::remove(blocker));
    // The path is free again, but the folder does not exist. The job has to create it and write on
    // its own, without a flush() from the test.
    QTRY_VERIFY_WITH_TIMEOUT(!job.isFailing(), 3000);
    QVERIFY(job.isOnDisk());
    job.finish();
    QCOMPARE(failed.size(), 1);
    const auto reopened = reopen(path);
    QVERIFY(reopened);
    QCOMPARE(reopened->items.at(2)->readings().size(), 6);
}

void JobTestCase::fullDiskWarnsOnceAndCatchesUp()
{
    Tree tree;
    Job job;
    QSignalSpy failed(&job, &Job::writeFailed);
    job.startNew(&tree.model, jobPath());
    tree.child(0)->appendReading(reading(1), true);
    // The file is made while there is room, so that the failure below hits a job that is already
    // on disk.
    QVERIFY(job.flush());
    {
        // No file of this process may grow any more: a full disk. Beyond the limit a write fails
        // with EFBIG instead of raising SIGXFSZ.
        rlimit previous {};
        getrlimit(RLIMIT_FSIZE, &previous);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        // The limit applies to each file by itself, so the larger of the two sizes is taken. A
        // missing log counts as 0.
        const qint64 largest
            = qMax(QFileInfo(jobPath()).size(), QFileInfo(jobPath() + "-wal").size());
        // The soft limit alone is lowered. The hard one keeps its value, since a process without
        // privileges could not raise it again afterwards.
        const rlimit limit {rlim_t(largest), previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 8000; ++i)
            tree.child(0)->appendReading(reading(i), false);
        // The results are stored and checked after the limit and the signal handler have been put
        // back: a failing QVERIFY leaves the function at once and would leave both in force for
        // the rest of the run.
        const bool written = job.flush();
        tree.child(0)->appendReading(reading(7), true);
        const bool writtenAgain = job.flush();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
        QVERIFY(!written);
        QVERIFY(!writtenAgain);
    }
    QCOMPARE(failed.size(), 1);
    QVERIFY(job.isFailing());
    // With the limit lifted the job recovers through its own retry, with no call from the test.
    QTRY_VERIFY_WITH_TIMEOUT(!job.isFailing(), 3000);
    job.finish();
    QCOMPARE(failed.size(), 1);
    const auto reopened = reopen(jobPath());
    QVERIFY(reopened);
    // One reading before the limit, 8000 under it and one more after the first failed flush. None
    // is lost or written twice, and the last added, with the value 7, is still last.
    QCOMPARE(reopened->items.at(2)->readings().size(), 8002);
    QCOMPARE(reopened->items.at(2)->readings().last()->valueUm(), 7.0);
}

QTEST_MAIN(JobTestCase)
#include "tst_job.moc"
