// A gauge plugin that floods the window: 10,000 readings in one burst, live or stored (each
// stored one with its progress report, which processes events re-entrantly), and a flood that
// goes on after "closed()". Nothing may be lost, doubled, reordered or leaked, and the window
// must still paint afterwards.
#include "charts/dmmchart.h"
#include "device/dlgdownload.h"
#include "tests/device/gaugewindow.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

namespace {

constexpr int Flood = 10000;

DmmData *floodReading(int i)
{
    DmmData *reading = newReading(100 + i % 900, Micrometre);
    reading->setTime(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)).addSecs(i));
    return reading;
}

// The readings are the flood's, each once and in order.
bool inFloodOrder(const QList<DmmData *> &readings)
{
    for (int i = 0; i < readings.size(); ++i) {
        if (readings.at(i)->time() != QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)).addSecs(i))
            return false;
    }
    return true;
}

} // namespace

class ReadingFloodTest : public QObject
{
    Q_OBJECT

private slots:
    void liveFlood_data();
    void liveFlood();
    void storedFlood();

private:
    // The window paints every reading of the item into the chart.
    static void checkChartShows(const GaugeWindow &w, int readings)
    {
        auto *chart = WindowTest::find<DMMChart>(w.window, "chart");
        WindowTest::find<QTabWidget>(w.window, "tabWidget")->setCurrentWidget(chart);
        QTRY_COMPARE(chart->lastVisiblePoint(), readings - 1);
    }
};

void ReadingFloodTest::liveFlood_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("kept");

    QTest::newRow("during a measurement") << QStringList {"opened", "start"} << Flood;
    QTest::newRow("after closed()") << QStringList {"opened", "start", "closed"} << 0;
}

void ReadingFloodTest::liveFlood()
{
    QFETCH(QStringList, events);
    QFETCH(int, kept);
    GaugeWindow w;
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    for (const QString &event : qAsConst(events))
        w.apply(event);

    const QStringList panelBefore = w.panel();
    QPointer<DmmData> last;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Flood; ++i) {
        DmmData *reading = floodReading(i);
        if (i == Flood - 1)
            last = reading;
        w.gauge->emitDisplay(reading);
    }
    qInfo("%d live readings in one burst: %lld ms", Flood, clock.elapsed());

    const QList<DmmData *> readings = w.measureItem()->readings();
    QCOMPARE(readings.size(), kept);
    QVERIFY(inFloodOrder(readings));
    QCOMPARE(w.table()->rowCount(), kept);
    QCOMPARE(last.isNull(), kept == 0);
    if (kept == 0) {
        QCOMPARE(w.panel(), panelBefore);
        return;
    }
    QCOMPARE(w.cell(kept - 1, 2), readings.last()->textUm());
    // The panel shows the burst's last reading once the frame is over.
    QTRY_COMPARE(w.statistics().first(), QStringLiteral("Num:%1").arg(kept));
    QCOMPARE(w.panel().first(), last->textUm());
    checkChartShows(w, kept);
}

void ReadingFloodTest::storedFlood()
{
    GaugeWindow w;
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    w.apply(QStringLiteral("opened"));

    bool flooded = false;
    qint64 floodMs = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, w.window, [&] {
        auto *dialog = qobject_cast<DlgDownload *>(QApplication::activeModalWidget());
        if (!dialog || flooded)
            return;
        flooded = true;
        // The dialog of a download that never ends is closed by hand after a while.
        QTimer::singleShot(60000, dialog, &QDialog::reject);
        QElapsedTimer clock;
        clock.start();
        w.gauge->emitStoreNum(Flood, 0);
        for (int i = 0; i < Flood; ++i) {
            w.gauge->emitDisplayStore(floodReading(i));
            w.gauge->emitStoreNum(Flood, i + 1);
        }
        floodMs = clock.elapsed();
    });
    poll.start(10);
    QElapsedTimer clock;
    clock.start();
    w.action("actionItemDownload")->trigger();
    poll.stop();
    QVERIFY(flooded);
    // The last report closed the dialog, not the 5 s timer or the hand.
    QVERIFY2(clock.elapsed() < floodMs + 4000, qPrintable(QString::number(clock.elapsed())));
    qInfo("%d stored readings in one burst: %lld ms", Flood, floodMs);

    const QList<DmmData *> readings = w.storeItem()->readings();
    QCOMPARE(readings.size(), Flood);
    QVERIFY(inFloodOrder(readings));
    QCOMPARE(w.table()->rowCount(), Flood);
    QCOMPARE(w.statistics().first(), QStringLiteral("Num:%1").arg(Flood));
    checkChartShows(w, Flood);
}

QTEST_MAIN(ReadingFloodTest)
#include "tst_readingflood.moc"
