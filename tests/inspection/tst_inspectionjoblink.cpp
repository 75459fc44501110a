// The inspection kept in the job: settings, exclusions and report details come back with the
// job, an included reading loses its value, and a job without an inspection gets no file.
#include "inspection/inspectionbook.h"
#include "inspection/inspectionjoblink.h"
#include "jobs/job.h"
#include "tests/jobs/jobtree.h"

#include <QTemporaryDir>
#include <QTest>

using JobTest::reading;
using JobTest::Tree;

// Both tests write to the same path, one after the other, in a directory that lasts as long as the
// test object.
class TestInspectionJobLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void inspectionComesBackWithTheJob();
    void nothingWrittenWithoutAnInspection();

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("job.t3861job")); }
};

// Runs before each test. Without it the file left by the first test could make the check for a
// missing file fail.
void TestInspectionJobLink::init()
{
    QFile::remove(path());
}

void TestInspectionJobLink::inspectionComesBackWithTheJob()
{
    InspectionSettings iso;
    iso.standard = InspectionSettings::Iso19840;
    iso.nominalUm = 125;
    iso.roughnessUm = 25;
    ReportDetails details;
    details.setValue(ReportDetails::Project, QStringLiteral("Bridge 7"));
    {
        // The block destroys the first job, book and link before the file is opened again, so what
        // is compared below has been through the file.
        Tree tree;
        Job job;
        job.startNew(&tree.model, path());
        InspectionBook book;
        InspectionJobLink link(&book, &job);
        ItemData *item = tree.child(0);
        for (int i = 0; i < 4; ++i)
            item->appendReading(reading(100 + i), true);
        book.setSettings(item, iso);
        // Rows count from 0. Row 1 is excluded with a reason, row 3 is excluded and then included
        // again, row 2 is excluded without a reason, so rows 1 and 2 remain.
        book.exclude(item, 1, QStringLiteral("Repeated spot reading"));
        book.exclude(item, 3, QStringLiteral("Weld"));
        book.exclude(item, 2, QString());
        book.include(item, 3);
        book.setReportDetails(details);
        QVERIFY(job.flush());
        job.finish();
    }
    Job job;
    QList<ItemData *> items;
    int activeRow = -1;
    // The opened items belong to the test, which deletes them after the job is finished.
    QVERIFY(job.open(path(), &items, &activeRow));
    InspectionBook book;
    InspectionJobLink link(&book, &job);
    link.load(items);
    // The third item in the opened list is the one that was tree.child(0) when the settings were
    // made.
    ItemData *item = items.at(2);
    QCOMPARE(book.settings(item), iso);
    QCOMPARE(book.settings(items.at(0)), InspectionSettings());
    // An empty reason still counts as an exclusion, so row 2 must come back with an empty text,
    // not vanish.
    QCOMPARE(book.exclusions(item),
        (QMap<int, QString> {{1, QStringLiteral("Repeated spot reading")}, {2, QString()}}));
    QCOMPARE(book.reportDetails(), details);
    job.finish();
    qDeleteAll(items);
}

void TestInspectionJobLink::nothingWrittenWithoutAnInspection()
{
    Tree tree;
    Job job;
    job.startNew(&tree.model, path());
    InspectionBook book;
    InspectionJobLink link(&book, &job);
    // Loading items that have no inspection must not count as a change, or flush() would create
    // the file.
    link.load({tree.store(), tree.child(0)});
    QVERIFY(job.flush());
    QVERIFY(!job.isOnDisk());
    QVERIFY(!QFile::exists(path()));
    job.finish();
}

QTEST_GUILESS_MAIN(TestInspectionJobLink)
#include "tst_inspectionjoblink.moc"
