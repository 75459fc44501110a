// Work paced to one run per frame: a request after a quiet frame runs at once, a burst runs its
// first and its newest work only, the newest work of a burst is never dropped, and work run at
// once takes the place of the waiting one.
#include "app/framethrottle.h"

#include <QElapsedTimer>
#include <QtTest>

class TestFrameThrottle : public QObject
{
    Q_OBJECT
private slots:
    void quietRequestRunsAtOnce();
    void burstRunsFirstAndNewest_data();
    void burstRunsFirstAndNewest();
    void floodRunsOncePerFrame();
    void workMayAskAgain();
    void runNowTakesThePlaceOfWaitingWork();
};

void TestFrameThrottle::quietRequestRunsAtOnce()
{
    FrameThrottle throttle(20);
    QList<int> runs;
    throttle.request([&] { runs.append(1); });
    QCOMPARE(runs, QList<int> {1});
    QVERIFY(!throttle.isWaiting());

    // A frame later the next one runs at once as well.
    QTest::qWait(40);
    throttle.request([&] { runs.append(2); });
    QCOMPARE(runs, (QList<int> {1, 2}));
    QVERIFY(!throttle.isWaiting());
}

void TestFrameThrottle::burstRunsFirstAndNewest_data()
{
    QTest::addColumn<int>("requests");
    QTest::newRow("two") << 2;
    QTest::newRow("a hundred") << 100;
}

void TestFrameThrottle::burstRunsFirstAndNewest()
{
    QFETCH(int, requests);
    // A frame far longer than the burst takes, however loaded the machine.
    FrameThrottle throttle(1000);
    QList<int> runs;
    for (int i = 0; i < requests; ++i)
        throttle.request([&runs, i] { runs.append(i); });
    QCOMPARE(runs, QList<int> {0});
    QVERIFY(throttle.isWaiting());
    QTRY_COMPARE(runs, (QList<int> {0, requests - 1}));
    QVERIFY(!throttle.isWaiting());
}

void TestFrameThrottle::floodRunsOncePerFrame()
{
    const int frameMs = 20;
    FrameThrottle throttle(frameMs);
    int runs = 0;
    int shown = -1;
    int last = -1;
    QElapsedTimer clock;
    clock.start();
    // A request and an event loop turn, over and over, as readings arrive one by one.
    for (int i = 0; clock.elapsed() < 300; ++i) {
        last = i;
        throttle.request([&runs, &shown, i] {
            ++runs;
            shown = i;
        });
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    QVERIFY(runs <= elapsed / frameMs + 2);
    QTRY_COMPARE(shown, last);
}

void TestFrameThrottle::workMayAskAgain()
{
    FrameThrottle throttle(20);
    QList<int> runs;
    throttle.request([&] {
        runs.append(1);
        throttle.request([&] { runs.append(2); });
    });
    QCOMPARE(runs, QList<int> {1});
    QVERIFY(throttle.isWaiting());
    QTRY_COMPARE(runs, (QList<int> {1, 2}));
}

void TestFrameThrottle::runNowTakesThePlaceOfWaitingWork()
{
    FrameThrottle throttle(1000);
    QList<int> runs;
    throttle.request([&] { runs.append(1); });
    throttle.request([&] { runs.append(2); });
    QVERIFY(throttle.isWaiting());
    throttle.runNow([&] { runs.append(3); });
    QCOMPARE(runs, (QList<int> {1, 3}));
    QVERIFY(!throttle.isWaiting());
    // It starts a frame: a request right after it waits for the frame's end.
    throttle.request([&] { runs.append(4); });
    QVERIFY(throttle.isWaiting());
    QCOMPARE(runs, (QList<int> {1, 3}));
}

QTEST_MAIN(TestFrameThrottle)
#include "tst_framethrottle.moc"
