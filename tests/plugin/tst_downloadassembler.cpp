// Putting a download together: records take their place from their position, come twice or
// late, and are handed on in the gauge's order; what is missing is known by its runs.
#include "plugins/serialgauge/downloadassembler.h"

#include <QtTest>

namespace {

GaugeFrame record(int position)
{
    // Only the type and the position are filled in. The readings keep their defaults, since these
    // tests tell records apart by index alone.
    GaugeFrame frame;
    frame.type = GaugeFrame::Type::Record;
    frame.index = position;
    return frame;
}

// Writes a run as first-last with both ends included, so a single lost position 3 reads "3-3".
// Without runs the text is empty, which the tables write as "".
QString runsText(const QVector<DownloadAssembler::Run> &runs)
{
    QStringList texts;
    for (const DownloadAssembler::Run &run : runs)
        texts.append(QStringLiteral("%1-%2").arg(run.first).arg(run.second));
    return texts.join(QLatin1Char(','));
}

// What a whole play adds up to. New records are not counted here, because they show up in handedOn
// once the assembler lets them go.
struct Outcome
{
    QList<int> handedOn;
    int duplicates = 0;
    int outOfRange = 0;
};

// Steps: "T<n>" gives the total, a number adds the record at that position; after every step
// the ready records are taken, as the plugin does.
Outcome play(DownloadAssembler *assembler, const QStringList &steps)
{
    Outcome outcome;
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1Char('T'))) {
            assembler->setTotal(step.mid(1).toInt());
        } else {
            switch (assembler->add(record(step.toInt()))) {
            case DownloadAssembler::Result::Duplicate:
                ++outcome.duplicates;
                break;
            case DownloadAssembler::Result::OutOfRange:
                ++outcome.outOfRange;
                break;
            case DownloadAssembler::Result::New:
                break;
            }
        }
        // Taking after each step, not once at the end, matters for the rows about repeats: a
        // record must already have left the assembler when its second copy arrives.
        for (const GaugeFrame &frame : assembler->takeReady())
            outcome.handedOn.append(frame.index);
    }
    return outcome;
}

} // namespace

class TestDownloadAssembler : public QObject
{
    Q_OBJECT

private slots:
    void assembles_data();
    void assembles();
    void givesUp_data();
    void givesUp();
    void resetStartsAfresh();
};

void TestDownloadAssembler::assembles_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("handedOn");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<int>("outOfRange");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("complete");

    QTest::newRow("all in order") << QStringList {"T3", "1", "2", "3"} << QList<int> {1, 2, 3} << 0
                                  << 0 << "" << true;
    // A total of 0 is a known total, so the download is complete at once. With no total at all the
    // same empty lists go with complete = false, as in the last row.
    QTest::newRow("nothing stored") << QStringList {"T0"} << QList<int> {} << 0 << 0 << "" << true;
    QTest::newRow("one lost in the middle") << QStringList {"T6", "1", "2", "4", "5", "6"}
                                            << QList<int> {1, 2} << 0 << 0 << "3-3" << false;
    QTest::newRow("the lost one comes late")
        << QStringList {"T6", "1", "2", "4", "5", "6", "3"} << QList<int> {1, 2, 3, 4, 5, 6} << 0
        << 0 << "" << true;
    // The second 6 arrives while the first still waits behind the gap at 5, and counts as a
    // duplicate all the same. Records 6 to 10 are here, so only 5 is missing, but none of them may
    // be handed on past the gap.
    QTest::newRow("repeated after a gap")
        << QStringList {"T10", "1", "2", "3", "4", "6", "6", "7", "8", "9", "10"}
        << QList<int> {1, 2, 3, 4} << 1 << 0 << "5-5" << false;
    // Steps 1 and 2 hand both records on. Their repeats and the second 3 make three duplicates, so
    // a position has to stay known after its record has left.
    QTest::newRow("repeated after being handed on") << QStringList {"T3", "1", "2", "1", "2", "3",
        "3"} << QList<int> {1, 2, 3} << 3 << 0 << "" << true;
    // Two gaps lie between records that came. The third run, 10-12, has no record after it and
    // ends at the total.
    QTest::newRow("several runs missing") << QStringList {"T12", "1", "4", "5", "9"}
                                          << QList<int> {1} << 0 << 0 << "2-3,6-8,10-12" << false;
    // Positions count from 1 to the total, so with T3 the steps 0, 4 and 999999 are out of range,
    // and 1 is the only record accepted.
    QTest::newRow("beyond the total and position 0") << QStringList {"T3", "0", "4", "1", "999999"}
                                                     << QList<int> {1} << 0 << 3 << "2-3" << false;
    QTest::newRow("records before the total wait for it")
        << QStringList {"2", "1", "3", "T3"} << QList<int> {1, 2, 3} << 0 << 0 << "" << true;
    // When 5 arrives no total is known, so it counts as new and outOfRange stays 0. T3 then
    // discards it without counting it, and 3 is left missing.
    QTest::newRow("a total that comes late drops records beyond it")
        << QStringList {"1", "5", "T3", "2"} << QList<int> {1, 2} << 0 << 0 << "3-3" << false;
    // If T5 replaced T2, the result would be "3-5" missing and not complete.
    QTest::newRow("the first total counts")
        << QStringList {"T2", "T5", "1", "2"} << QList<int> {1, 2} << 0 << 0 << "" << true;
    QTest::newRow("no total, nothing known missing")
        << QStringList {"1", "3"} << QList<int> {} << 0 << 0 << "" << false;
}

void TestDownloadAssembler::assembles()
{
    QFETCH(QStringList, steps);
    DownloadAssembler assembler;
    const Outcome outcome = play(&assembler, steps);

    QTEST(outcome.handedOn, "handedOn");
    QTEST(outcome.duplicates, "duplicates");
    QTEST(outcome.outOfRange, "outOfRange");
    QTEST(runsText(assembler.missing()), "missing");
    QTEST(assembler.isComplete(), "complete");
    // The assembler's own count has to agree with the records play() really took out.
    QCOMPARE(assembler.handedOn(), outcome.handedOn.size());
}

void TestDownloadAssembler::givesUp_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QList<int>>("rest");

    // Records 1 to 4 leave during play(), so the rest begins at 6, behind the lost 5.
    QTest::newRow("one lost") << QStringList {"T10", "1", "2", "3", "4", "6", "7", "8", "9", "10"}
                              << "5-5" << QList<int> {6, 7, 8, 9, 10};
    QTest::newRow("the end lost") << QStringList {"T5", "1", "2", "3"} << "4-5" << QList<int> {};
    QTest::newRow("nothing came") << QStringList {"T3"} << "1-3" << QList<int> {};
    QTest::newRow("runs between") << QStringList {"T8", "2", "5", "6"} << "1-1,3-4,7-8"
                                  << QList<int> {2, 5, 6};
}

void TestDownloadAssembler::givesUp()
{
    QFETCH(QStringList, steps);
    DownloadAssembler assembler;
    // The count is taken before giveUp(), which releases further records. Those come back through
    // the rest argument, while the return value holds the lost runs.
    const int before = play(&assembler, steps).handedOn.size();
    QVector<GaugeFrame> rest;
    QTEST(runsText(assembler.giveUp(&rest)), "lost");

    QList<int> positions;
    for (const GaugeFrame &frame : rest)
        positions.append(frame.index);
    QTEST(positions, "rest");
    // Lost positions are not counted as handed on. In the row "one lost" the count is 4 + 5 = 9
    // although the total is 10.
    QCOMPARE(assembler.handedOn(), before + positions.size());
    // Giving up closes the gaps: the download counts as complete and nothing is missing any more,
    // even in the row where no record came.
    QVERIFY(assembler.isComplete());
    QVERIFY(assembler.missing().isEmpty());
    // A record that comes after all counts as a duplicate, not as a new one.
    QCOMPARE(assembler.add(record(1)), DownloadAssembler::Result::Duplicate);
}

void TestDownloadAssembler::resetStartsAfresh()
{
    DownloadAssembler assembler;
    // Leaves state of each kind behind: a total, record 1 handed on, and record 3 waiting behind
    // the gap at 2.
    play(&assembler, {"T3", "1", "3"});
    assembler.reset();
    QVERIFY(!assembler.hasTotal());
    QCOMPARE(assembler.received(), 0);
    // This works only if reset() clears everything. An old total of 3 would win over T2, as the
    // first total counts, and a remembered position 1 would turn the new record 1 into a
    // duplicate.
    QCOMPARE(play(&assembler, {"T2", "1", "2"}).handedOn, (QList<int> {1, 2}));
}

QTEST_GUILESS_MAIN(TestDownloadAssembler)
#include "tst_downloadassembler.moc"
