// The program end to end: a real main window with the serial gauge plugin in the Lib folder
// beside this test, run inside the gauge emulator (see CMakeLists.txt), which tells its settings
// through GAUGE_EMULATOR_* and unplugs the gauge on SIGUSR1 and plugs it in again on SIGUSR2.
// Connect, a live measurement, Stop, the download, and the gauge unplugged in the middle of a
// measurement and of a download.
#include "app/widget.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <csignal>
#include <functional>

namespace {

constexpr int WaitMs = 10000;
const QString Micrometre = QStringLiteral("\u03bcm");

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void measureThenDownload();
    void unplugDuringLiveMeasurement();
    void unplugDuringDownload();
    void unplugBeforeTheFirstReport();

private:
    QAction *action(const char *name) const { return WindowTest::find<QAction>(m_window, name); }
    QString label(const char *name) const
    {
        return WindowTest::find<QLabel>(m_window, name)->text();
    }
    QTreeView *tree() const { return WindowTest::find<QTreeView>(m_window, "tvItems"); }
    QAbstractItemModel *table() const
    {
        return WindowTest::find<QTableView>(m_window, "tv")->model();
    }
    QModelIndex storeNode() const { return tree()->model()->index(0, 0); }
    QModelIndex measureNode() const
    {
        return tree()->model()->index(0, 0, tree()->model()->index(1, 0));
    }
    static ItemData *itemOf(const QModelIndex &node)
    {
        return node.data(ItemRole).value<ItemData *>();
    }
    bool isOn(const char *name) const { return action(name)->isEnabled(); }
    QString status(const char *name) const { return label(name); }
    void emulator(int signalNumber)
    {
        ::kill(m_emulator, signalNumber);
        m_unplugged = signalNumber == SIGUSR1;
    }

    void connectGauge();
    // Runs Download on the store node; `during` is called every 10 ms while the progress
    // dialog is open. A dialog still open after 20 s is rejected and fails the test. Returns
    // the texts of the message boxes shown after it, each answered with Ok.
    QStringList download(const std::function<void(DlgDownload *)> &during = nullptr);
    void checkReadings(const QList<DmmData *> &readings);
    void checkViewsShow(const QList<DmmData *> &readings);

    pid_t m_emulator = 0;
    QString m_port;
    QString m_basis;
    int m_stored = 0;
    bool m_unplugged = false;
    Widget *m_window = nullptr;
};

void EndToEndTest::initTestCase()
{
    m_emulator = pid_t(qEnvironmentVariableIntValue("GAUGE_EMULATOR_PID"));
    if (m_emulator <= 0)
        QFAIL("run this test inside the gauge emulator: gauge-emulator [options] -- tst_endtoend");
    m_basis = qEnvironmentVariable("GAUGE_EMULATOR_BASIS");
    m_port = qEnvironmentVariable("GAUGE_EMULATOR_PORT");
    m_stored = qEnvironmentVariableIntValue("GAUGE_EMULATOR_STORED");
    QCOMPARE(qEnvironmentVariable("GAUGE_EMULATOR_UNIT"), QStringLiteral("um"));
    // The real plugin, and nothing else, is what the window loads.
    const QDir lib(QCoreApplication::applicationDirPath() + QStringLiteral("/Lib"));
    QCOMPARE(lib.entryList(QDir::Files), QStringList {QStringLiteral("serialgauge.so")});
}

void EndToEndTest::init()
{
    m_window = new Widget;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void EndToEndTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
    if (m_unplugged)
        emulator(SIGUSR2);
}

void EndToEndTest::connectGauge()
{
    // The port-presence rule alone enables Connect.
    QTRY_VERIFY_WITH_TIMEOUT(isOn("actionConnect"), WaitMs);
    QCOMPARE(status("statusConnection"), QStringLiteral("Gauge found on %1: Connect").arg(m_port));
    QString failure;
    QTimer::singleShot(0, m_window, [&failure] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            failure = box->text();
            box->reject();
        }
    });
    action("actionConnect")->trigger();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_VERIFY_WITH_TIMEOUT(isOn("actionDisconnect"), WaitMs);
    QVERIFY(!isOn("actionConnect"));
    QVERIFY(!isOn("actionStop"));
    QCOMPARE(status("statusConnection"), QStringLiteral("Connected"));
    QVERIFY(status("statusMessage").startsWith(QStringLiteral("Connected to T3861")));
}

QStringList EndToEndTest::download(const std::function<void(DlgDownload *)> &during)
{
    tree()->setCurrentIndex(storeNode());
    QPointer<DlgDownload> dialog;
    bool seen = false;
    bool hung = false;
    QStringList messages;
    QTimer poll;
    connect(&poll, &QTimer::timeout, m_window, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages.append(box->text());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (!seen) {
            dialog = qobject_cast<DlgDownload *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            QTimer::singleShot(20000, dialog.data(), [&] {
                hung = true;
                dialog->reject();
            });
        }
        if (dialog && during)
            during(dialog);
    });
    poll.start(10);
    action("actionItemDownload")->trigger();
    poll.stop();
    if (!seen)
        QTest::qFail("no progress dialog", __FILE__, __LINE__);
    else if (hung)
        QTest::qFail("the progress dialog stayed open", __FILE__, __LINE__);
    return messages;
}

// Readings as this gauge makes them, in the order it made them.
void EndToEndTest::checkReadings(const QList<DmmData *> &readings)
{
    for (int i = 0; i < readings.size(); ++i) {
        const DmmData *reading = readings.at(i);
        QCOMPARE(reading->unit(), Micrometre);
        QCOMPARE(reading->basis(), m_basis);
        QVERIFY(reading->time().isValid());
        if (i > 0)
            QVERIFY(readings.at(i - 1)->time() <= reading->time());
        QCOMPARE(table()->index(i, 2).data().toString(), reading->textUm());
        QCOMPARE(table()->index(i, 3).data().toString(), Micrometre);
    }
    QCOMPARE(table()->rowCount(), readings.size());
}

// The table, the statistics, the histogram and the chart show exactly these readings: the
// pictures equal those of the same widgets given the readings' values afresh.
void EndToEndTest::checkViewsShow(const QList<DmmData *> &readings)
{
    QVERIFY(!readings.isEmpty());
    checkReadings(readings);
    // Readings over or under the range (the emulator sends a few) count in "Num" only and
    // stand above or below every value.
    double sum = 0;
    int numbers = 0;
    bool over = false;
    bool under = false;
    double low = 0;
    double high = 0;
    QList<double> values;
    QList<ChartPoint *> points;
    for (const DmmData *reading : readings) {
        const double value = Thickness::judgedValue(*reading, true);
        over = over || reading->overRange() > 0;
        under = under || reading->overRange() < 0;
        if (reading->overRange() == 0) {
            low = numbers == 0 ? value : qMin(low, value);
            high = numbers == 0 ? value : qMax(high, value);
            sum += value;
            ++numbers;
        }
        values.append(value);
        points.append(new ChartPoint(value, reading->textUm(), reading->time(), QString()));
    }
    QVERIFY(numbers > 0);
    QCOMPARE(label("lcdNum"), QStringLiteral("Num:%1").arg(readings.size()));
    QCOMPARE(label("lcdAvg"), QStringLiteral("Avg:%1").arg(sum / numbers, 0, 'f', 1));
    QCOMPARE(label("lcdMin"),
        under ? QStringLiteral("Min:-OL") : QStringLiteral("Min:%1").arg(low, 0, 'f', 1));
    QCOMPARE(label("lcdMax"),
        over ? QStringLiteral("Max: OL") : QStringLiteral("Max:%1").arg(high, 0, 'f', 1));

    auto *tabs = WindowTest::find<QTabWidget>(m_window, "tabWidget");
    auto *histogram = WindowTest::find<Histogram>(m_window, "Histogram1");
    tabs->setCurrentWidget(histogram->parentWidget());
    const QImage shown = histogram->grab().toImage();
    histogram->clear();
    histogram->addValues(values);
    QVERIFY2(histogram->grab().toImage() == shown, "the histogram does not show the readings");

    auto *chart = WindowTest::find<DMMChart>(m_window, "chart");
    tabs->setCurrentWidget(chart);
    const QImage drawn = chart->grab().toImage();
    QCOMPARE(chart->lastVisiblePoint(), readings.size() - 1);
    chart->clear();
    chart->addPoints(points, 0);
    QVERIFY2(chart->grab().toImage() == drawn, "the chart does not show the readings");
}

void EndToEndTest::measureThenDownload()
{
    QVERIFY(m_stored > 0);
    connectGauge();
    QVERIFY(isOn("actionStart"));

    action("actionStart")->trigger();
    QVERIFY(isOn("actionStop"));
    QTRY_VERIFY_WITH_TIMEOUT(table()->rowCount() >= 30, WaitMs);
    action("actionStop")->trigger();
    QVERIFY(isOn("actionStart"));
    QVERIFY(!isOn("actionStop"));
    const QList<DmmData *> live = itemOf(measureNode())->readings();
    checkViewsShow(live);
    QCOMPARE(label("lcdValue"), live.last()->textUm());
    QCOMPARE(label("lcdUnit"), Micrometre);
    QCOMPARE(label("lcdBasis"), m_basis);

    int reports = 0;
    const QStringList messages = download([&](DlgDownload *dialog) {
        reports = WindowTest::find<QProgressBar>(dialog, "progressBar")->maximum();
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(messages, QStringList());
    QCOMPARE(reports, m_stored);
    const QList<DmmData *> stored = itemOf(storeNode())->readings();
    QCOMPARE(stored.size(), m_stored);
    // The gauge's memory, in its order: one reading every ten seconds.
    for (int i = 1; i < stored.size(); ++i)
        QCOMPARE(stored.at(i - 1)->time().secsTo(stored.at(i)->time()), qint64(10));
    checkViewsShow(stored);
    // The live measurement is untouched, and the store item cannot take live readings.
    QCOMPARE(itemOf(measureNode())->readings(), live);
    QVERIFY(!isOn("actionStart"));
    QVERIFY(isOn("actionDisconnect"));
}

void EndToEndTest::unplugDuringLiveMeasurement()
{
    connectGauge();
    action("actionStart")->trigger();
    QCOMPARE(status("statusMeasurement"), QStringLiteral("Measuring into Measure1"));
    QTRY_VERIFY_WITH_TIMEOUT(table()->rowCount() >= 10, WaitMs);

    emulator(SIGUSR1);
    QTRY_VERIFY_WITH_TIMEOUT(!isOn("actionDisconnect"), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        status("statusConnection"), QStringLiteral("Gauge unplugged"), WaitMs);
    QCOMPARE(status("statusMeasurement"), QStringLiteral("Stopped"));
    QVERIFY(!isOn("actionStart"));
    QVERIFY(!isOn("actionStop"));
    // Connect follows the port: gone now, back when the gauge is plugged in again.
    QTRY_VERIFY_WITH_TIMEOUT(!isOn("actionConnect"), WaitMs);
    const QList<DmmData *> kept = itemOf(measureNode())->readings();
    checkViewsShow(kept);
    emulator(SIGUSR2);
    connectGauge();
    QCOMPARE(itemOf(measureNode())->readings(), kept);

    // The measurement goes on into the same item, after what it kept.
    QVERIFY(isOn("actionStart"));
    action("actionStart")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(itemOf(measureNode())->readings().size() >= kept.size() + 10, WaitMs);
    action("actionStop")->trigger();
    const QList<DmmData *> all = itemOf(measureNode())->readings();
    QCOMPARE(all.mid(0, kept.size()), kept);
    QVERIFY(kept.last()->time() < all.at(kept.size())->time());
    checkReadings(all);
}

void EndToEndTest::unplugDuringDownload()
{
    QVERIFY(m_stored >= 500);
    connectGauge();
    bool unplugged = false;
    const QStringList messages = download([&](DlgDownload *) {
        if (!unplugged && itemOf(storeNode())->readings().size() >= 50) {
            emulator(SIGUSR1);
            unplugged = true;
        }
    });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(unplugged);
    QTRY_VERIFY_WITH_TIMEOUT(!isOn("actionConnect"), WaitMs);
    QVERIFY(!isOn("actionDisconnect"));
    QVERIFY(!isOn("actionStart"));
    QVERIFY(!isOn("actionStop"));

    const QList<DmmData *> delivered = itemOf(storeNode())->readings();
    QVERIFY(delivered.size() >= 50);
    QVERIFY(delivered.size() < m_stored);
    // The user is told, with what arrived.
    QCOMPARE(messages,
        QStringList {QStringLiteral("Download incomplete: %1 of %2 readings received.")
                         .arg(delivered.size())
                         .arg(m_stored)});
    for (int i = 1; i < delivered.size(); ++i)
        QCOMPARE(delivered.at(i - 1)->time().secsTo(delivered.at(i)->time()), qint64(10));
    checkViewsShow(delivered);

    // Plugged in again: Connect comes back; the store item stays active, so Start does not.
    emulator(SIGUSR2);
    connectGauge();
    QVERIFY(!isOn("actionStart"));
    QCOMPARE(itemOf(storeNode())->readings(), delivered);
}

// The gauge goes while it still prepares its answer: the dialog closes at once and says so.
void EndToEndTest::unplugBeforeTheFirstReport()
{
    connectGauge();
    bool unplugged = false;
    QElapsedTimer sinceUnplug;
    const QStringList messages = download([&](DlgDownload *dialog) {
        if (unplugged)
            return;
        // Nothing reported yet: the bar has no range.
        QCOMPARE(WindowTest::find<QProgressBar>(dialog, "progressBar")->maximum(), 100);
        emulator(SIGUSR1);
        unplugged = true;
        sinceUnplug.start();
    });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(unplugged);
    // Far below the five seconds of silence that close a dialog with reports.
    QVERIFY2(sinceUnplug.elapsed() < 4000, qPrintable(QString::number(sinceUnplug.elapsed())));
    QCOMPARE(messages, QStringList {QStringLiteral("Download incomplete: no readings received.")});
    QVERIFY(itemOf(storeNode())->readings().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(
        status("statusConnection"), QStringLiteral("Gauge unplugged"), WaitMs);

    emulator(SIGUSR2);
    connectGauge();
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
