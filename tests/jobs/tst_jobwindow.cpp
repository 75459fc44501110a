// Jobs through the window: the Job menu, a tree kept through close and start, a program killed
// in the middle of a flood of readings and started again, a job held by another running
// program, and a job folder that cannot be written.
#include "jobs/job.h"
#include "jobs/jobfile.h"
#include "jobs/recentjobs.h"
#include "tests/device/gaugewindow.h"
#include "tests/jobs/jobtree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {
// The job is looked up by type among the window's QObject descendants. The result would be null if
// there were none, and the callers use it unchecked.
Job *jobOf(const GaugeWindow &window)
{
    return window.window->findChild<Job *>();
}

QString statusOf(const GaugeWindow &window)
{
    return window.text("jobStatus");
}

// Flattens the first two levels of the tree into one list, so a single QCOMPARE checks names,
// order and nesting. A child gets two leading blanks: "Live Data" with one item gives "Live Data",
// "  Measure1". Deeper levels are not visited.
QStringList itemNames(const GaugeWindow &window)
{
    QStringList names;
    QAbstractItemModel *model = window.tree()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        names << group.data().toString();
        for (int child = 0; child < model->rowCount(group); ++child)
            names << QStringLiteral("  ") + model->index(child, 0, group).data().toString();
    }
    return names;
}

// The helper program has to lie in the same folder as this test's binary.
QString childPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("jobchild"));
}

// What SQLite itself says of the file, through Python's own sqlite3 module.
QString integrityOf(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sqlite3, sys; print(sqlite3.connect(sys.argv[1])"
                           ".execute('PRAGMA integrity_check').fetchone()[0])"),
            path});
    // Also taken when python3 cannot be started at all, since waitForFinished() then returns
    // false.
    if (!python.waitForFinished(30000))
        return QStringLiteral("python3 did not finish");
    // Error output is appended so that a Python traceback makes the result differ from "ok" and
    // shows up in the failed comparison.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(python.readAllStandardError());
}
} // namespace

class JobWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void jobMenuBetweenFileAndHelp();
    void startAndCloseLeaveNothing();
    void treeKeptThroughCloseAndStart();
    void newJobAndSaveAs();
    void killedDuringAFlood();
    void jobOfAnotherProgramRefused();
    void damagedJobChangesNothing();
    void unwritableFolderWarnsOnce();

private:
    QString jobsFolder() const { return Job::folder(); }
};

void JobWindowTest::init()
{
    // Every case starts with no jobs at all.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

// Qt Test runs this after each case, so a dialog that a case left open fails that case instead of
// disturbing the next one.
void JobWindowTest::cleanup()
{
    QVERIFY(!QApplication::activeModalWidget());
}

void JobWindowTest::jobMenuBetweenFileAndHelp()
{
    GaugeWindow window;
    const QList<QAction *> menus = WindowTest::find<QMenuBar>(window.window, "menuBar")->actions();
    // Guards the index size() - 2 below. Counting Job and Help from the end lets other menus stand
    // between File and Job.
    QVERIFY(menus.size() >= 3);
    QCOMPARE(menus.first()->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(menus.size() - 2)->text(), QStringLiteral("&Job"));
    QCOMPARE(menus.last()->text(), QStringLiteral("&Help"));
    QStringList entries;
    for (QAction *action : menus.at(menus.size() - 2)->menu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    // The job's own entries, then the report details of the inspection.
    QCOMPARE(entries,
        QStringList({"New Job", "Open Job...", "Save Job As...", "Recent Jobs", "|",
            "Show Job Folder", "|", "Report Details\u2026"}));
}

void JobWindowTest::startAndCloseLeaveNothing()
{
    {
        GaugeWindow window;
        QCOMPARE(itemNames(window), QStringList({"Store Data", "Live Data", "  Measure1"}));
        QVERIFY2(statusOf(window).startsWith(QStringLiteral("Job ")), qPrintable(statusOf(window)));
        QVERIFY2(statusOf(window).endsWith(QStringLiteral(": 0 readings")),
            qPrintable(statusOf(window)));
        window.apply(QStringLiteral("activate store"));
        window.apply(QStringLiteral("activate measure"));
        // With no reading taken, flush() has to succeed without creating anything. The folder is
        // checked only after the inner scope has destroyed the window, so a write on closing would
        // be noticed too.
        QVERIFY(jobOf(window)->flush());
    }
    QVERIFY(!QFileInfo::exists(jobsFolder()));
}

void JobWindowTest::treeKeptThroughCloseAndStart()
{
    // Holds the readings of the first window's item at first, then copies owned by this test,
    // because the comparison happens after that window is gone.
    QList<DmmData *> sent;
    QString path;
    {
        GaugeWindow window;
        window.gauge->setOpen(true);
        window.apply(QStringLiteral("opened"));
        window.apply(QStringLiteral("start"));
        for (int i = 0; i < 5; ++i)
            window.gauge->emitDisplay(JobTest::floodReading(i));
        window.apply(QStringLiteral("new item"));
        window.apply(QStringLiteral("start"));
        window.gauge->emitDisplay(newReading(300, QStringLiteral("mil"), QStringLiteral("NFe")));
        window.apply(QStringLiteral("import item"));
        window.apply(QStringLiteral("activate measure"));
        path = jobOf(window)->path();
        // Five readings in the first item and one in the second make 6; the imported item adds
        // none. The status text may lag behind the readings, hence the wait.
        QTRY_VERIFY(statusOf(window).endsWith(QStringLiteral(": 6 readings")));
        for (int i = 0; i < 5; ++i)
            sent << window.measureItem(0)->readings().at(i);
        // Closing asks nothing.
        window.window->close();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(RecentJobs::paths(), QStringList {path});
        // Kept beyond the window's readings for the comparison below.
        for (DmmData *&reading : sent) {
            auto *copy = new DmmData;
            copy->setTime(reading->time());
            copy->setValueUm(reading->valueUm());
            copy->setValueMil(reading->valueMil());
            copy->setTextUm(reading->textUm());
            copy->setTextMil(reading->textMil());
            copy->setOverRange(reading->overRange());
            copy->setUnit(reading->unit());
            copy->setBasis(reading->basis());
            // The loop variable is a reference to the list's pointer, so this replaces the entry
            // in `sent` itself.
            reading = copy;
        }
    }
    GaugeWindow window;
    // A new start shows a fresh job with one empty item; the earlier tree comes back only through
    // openJob().
    QCOMPARE(itemNames(window), QStringList({"Store Data", "Live Data", "  Measure1"}));
    QVERIFY(window.window->openJob(path));
    QCOMPARE(itemNames(window),
        QStringList({"Store Data", "Live Data", "  Measure1", "  Measure2", "  Import1"}));
    // The first item was active at closing, although others were added after it, so the job must
    // bring back the selection as well as the items.
    QCOMPARE(window.measureItem(0), window.itemOf(window.tree()->currentIndex()));
    QCOMPARE(window.measureNode(0).data(ActiveRole).toBool(), true);
    const QList<DmmData *> back = window.measureItem(0)->readings();
    QCOMPARE(back.size(), 5);
    for (int i = 0; i < back.size(); ++i)
        QVERIFY2(JobTest::sameReading(back.at(i), sent.at(i)), qPrintable(QString::number(i)));
    qDeleteAll(sent);
    // The table shows the active item alone, 5 rows, while the status line below counts the whole
    // job, 6 readings.
    QCOMPARE(window.table()->rowCount(), 5);
    QCOMPARE(window.measureItem(1)->readings().first()->unit(), QStringLiteral("mil"));
    QCOMPARE(window.measureItem(1)->readings().first()->basis(), QStringLiteral("NFe"));
    QCOMPARE(statusOf(window), QFileInfo(path).completeBaseName() + QStringLiteral(": 6 readings"));
}

void JobWindowTest::newJobAndSaveAs()
{
    GaugeWindow window;
    window.gauge->setOpen(true);
    window.apply(QStringLiteral("opened"));
    window.apply(QStringLiteral("start"));
    window.gauge->emitDisplay(JobTest::floodReading(0));
    Job *job = jobOf(window);
    // Puts the first reading into the first job's file before the job moves to another path; the
    // end of this case reads it back from there.
    QVERIFY(job->flush());
    const QString first = job->path();

    const QString copy = QDir(jobsFolder()).filePath(QStringLiteral("Bridge 7.t3861job"));
    // The name is given without its extension, and the path expected below has it added. The
    // answer must be prepared before trigger(), because the next line already expects the new
    // path.
    WindowTest::answerFileDialog(QDir(jobsFolder()).filePath(QStringLiteral("Bridge 7")));
    window.action("actionJobSaveAs")->trigger();
    QCOMPARE(job->path(), copy);
    QTRY_COMPARE(statusOf(window), QStringLiteral("Bridge 7: 1 reading"));
    window.apply(QStringLiteral("start"));
    window.gauge->emitDisplay(JobTest::floodReading(1));
    QVERIFY(job->flush());

    window.action("actionJobNew")->trigger();
    QCOMPARE(itemNames(window), QStringList({"Store Data", "Live Data", "  Measure1"}));
    QVERIFY(window.measureItem()->readings().isEmpty());
    // A new job gets no file until there is something to keep, so the recent list below holds just
    // the two earlier jobs, latest first.
    QVERIFY(!job->isOnDisk());
    QCOMPARE(RecentJobs::paths(), QStringList({copy, first}));

    // The copy went on, the first job kept what it had.
    QVERIFY(window.window->openJob(first));
    // The first file holds the one reading taken before Save As; the copy holds that one and the
    // one taken after it, 2 in all.
    QCOMPARE(window.measureItem()->readings().size(), 1);
    QVERIFY(window.window->openJob(copy));
    QCOMPARE(window.measureItem()->readings().size(), 2);
}

void JobWindowTest::killedDuringAFlood()
{
    QProcess child;
    child.start(childPath(), {QStringLiteral("flood")});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // When each count was seen: whatever reached the item a second before the kill is kept.
    QList<QPair<qint64, int>> seen;
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;

    // Runs for at least 2.5 seconds and until the child has reported 1000 readings, so that there
    // are counts older than the last second to compare with.
    while (clock.elapsed() < 2500 || seen.isEmpty() || seen.last().second < 1000) {
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        // Output arrives in arbitrary pieces, so only complete lines are taken. From "120\n13" the
        // count 120 is recorded and "13" waits in `pending` for its line end.
        while (pending.contains('\n')) {
            const int end = pending.indexOf('\n');
            seen.append({clock.elapsed(), pending.left(end).toInt()});
            pending.remove(0, end + 1);
        }
        QVERIFY(clock.elapsed() < 60000);
    }
    const qint64 killedAt = clock.elapsed();
    child.kill();
    QVERIFY(child.waitForFinished());
    // Takes the last count seen at least a second before the kill. With a kill at 2600 ms, a count
    // seen at 1500 ms qualifies and one seen at 1700 ms does not.
    int kept = 0;
    for (const auto &entry : qAsConst(seen)) {
        if (entry.first <= killedAt - 1000)
            kept = entry.second;
    }
    QVERIFY(kept > 0);

    // Started again: the per-user folder is named after the program.
    const QString testName = QCoreApplication::applicationName();
    // From here on the job and recent-list lookups go to the child's folder. The guard puts the
    // name back even when a failing check returns early, and only after the window declared below
    // it is destroyed.
    QCoreApplication::setApplicationName(QStringLiteral("jobchild"));
    const auto restoreName = qScopeGuard([&]() { QCoreApplication::setApplicationName(testName); });
    const QStringList recent = RecentJobs::paths();
    QCOMPARE(recent.size(), 1);
    const QString path = recent.first();
    // Checked before the window opens the file, so the result tells what the kill left behind and
    // not what the program made of it.
    QCOMPARE(integrityOf(path), QStringLiteral("ok"));

    QString question;
    // Prepared before the window exists, because the question comes from starting it.
    WindowTest::answerMessageBox(QMessageBox::Yes, &question);
    GaugeWindow window;
    QTRY_VERIFY(!question.isEmpty());
    const QList<DmmData *> readings = window.measureItem()->readings();
    QCOMPARE(question,
        QStringLiteral("The program did not close properly last time. Reopen the measurements of "
                       "that job (%1 readings)?")
            .arg(readings.size()));
    // More than `kept` is fine, as part of the last second may have reached the file too. The loop
    // below then demands an unbroken run from reading 0: nothing missing, doubled or out of order.
    QVERIFY2(readings.size() >= kept,
        qPrintable(QStringLiteral("%1 of %2").arg(readings.size()).arg(kept)));
    for (int i = 0; i < readings.size(); ++i) {
        const std::unique_ptr<DmmData> expected(JobTest::floodReading(i));
        QVERIFY2(
            JobTest::sameReading(readings.at(i), expected.get()), qPrintable(QString::number(i)));
    }
    QCOMPARE(jobOf(window)->path(), path);
    // Asked once: the next start knows nothing to offer.
    int count = 0;
    QVERIFY(Job::unfinishedJob(&count).isEmpty());
}

void JobWindowTest::jobOfAnotherProgramRefused()
{
    QProcess child;
    child.start(childPath(), {QStringLiteral("hold")});
    QVERIFY(child.waitForStarted());
    // The child prints the path of the job it holds. The wait also ends if the child dies, and the
    // path check that follows then fails at once instead of after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 30000);
    const QString path = QString::fromLocal8Bit(child.readLine()).trimmed();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    GaugeWindow window;
    int count = 0;
    // A job open elsewhere is no crash to offer.
    QVERIFY(Job::unfinishedJob(&count).isEmpty());
    QString message;
    WindowTest::answerMessageBox(QMessageBox::Ok, &message);
    QVERIFY(!window.window->openJob(path));
    QVERIFY2(message.contains(QStringLiteral("is open in another running instance")),
        qPrintable(message));
    QCOMPARE(itemNames(window), QStringList({"Store Data", "Live Data", "  Measure1"}));
    QVERIFY(jobOf(window)->path() != path);
    // The child has to stay alive up to here, since its running is what keeps the job held during
    // the checks above.
    child.kill();
    QVERIFY(child.waitForFinished());
}

void JobWindowTest::damagedJobChangesNothing()
{
    const QString path = QDir(jobsFolder()).filePath(QStringLiteral("broken.t3861job"));
    QVERIFY(QDir().mkpath(jobsFolder()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 15 characters and the first zero byte form the 16-byte mark of an SQLite file, but the
    // rest of the 215 bytes is zero and describes no database. A look at the beginning alone would
    // not reject it.
    file.write(QByteArray("SQLite format 3") + QByteArray(200, '\0'));
    file.close();

    GaugeWindow window;
    window.gauge->setOpen(true);
    window.apply(QStringLiteral("opened"));
    window.apply(QStringLiteral("start"));
    window.gauge->emitDisplay(JobTest::floodReading(0));
    QString message;
    WindowTest::answerMessageBox(QMessageBox::Ok, &message);
    QVERIFY(!window.window->openJob(path));
    QVERIFY2(message.contains(QStringLiteral("is not a job file")), qPrintable(message));
    // Still measuring into the same item.
    window.gauge->emitDisplay(JobTest::floodReading(1));
    // One reading from before the refused opening and one from after it: the failure neither
    // replaced the item nor stopped the measurement.
    QCOMPARE(window.measureItem()->readings().size(), 2);
}

void JobWindowTest::unwritableFolderWarnsOnce()
{
    // A file where the jobs folder should be.
    QVERIFY(QDir().mkpath(QFileInfo(jobsFolder()).absolutePath()));
    // A plain file at this path keeps the folder from being created whatever rights the test runs
    // with, which removing write permission would not do for root.
    QFile blocker(jobsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    GaugeWindow window;
    window.gauge->setOpen(true);
    window.apply(QStringLiteral("opened"));
    window.apply(QStringLiteral("start"));
    QString message;
    WindowTest::answerMessageBox(QMessageBox::Ok, &message);
    window.gauge->emitDisplay(JobTest::floodReading(0));
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("cannot be written")), qPrintable(message));
    QTRY_VERIFY(statusOf(window).endsWith(QStringLiteral("(not saved)")));
    for (int i = 1; i < 20; ++i)
        window.gauge->emitDisplay(JobTest::floodReading(i));
    // Flushing reports the failure, yet all 20 readings, 0 to 19, must still be in the item,
    // because a job that cannot be written must not cost measurements.
    QVERIFY(!jobOf(window)->flush());
    QCOMPARE(window.measureItem()->readings().size(), 20);
    // The retries show no second message.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(blocker.remove());
    // Nothing but removing the blocker is done here: the job has to recover through its own
    // retries within 3 seconds, and the status must then count all 20 readings, including those
    // taken while writing failed.
    QTRY_VERIFY_WITH_TIMEOUT(!jobOf(window)->isFailing(), 3000);
    QTRY_VERIFY(statusOf(window).endsWith(QStringLiteral(": 20 readings")));
}

// Supplies main() with a QApplication, which the windows need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(JobWindowTest)
#include "tst_jobwindow.moc"
