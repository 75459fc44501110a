// The download of the gauge's memory: the store item and the charts, the progress dialog and its
// closing, and readings that arrive while the request is sent, while the dialog processes events,
// after it has closed, or during a second download.
#include "device/dlgdownload.h"
#include "tests/device/gaugewindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {
// One run of Download. Once its dialog is up, `during` runs inside the dialog's event loop. A
// dialog still open 15 s later is rejected and reported, so a dialog that never closes fails the
// test instead of hanging it. The watch ends with the run.
class DownloadRun
{
public:
    DownloadRun() = default;
    Q_DISABLE_COPY(DownloadRun)

    QPointer<DlgDownload> dialog; // null when none opened, or once it is deleted
    bool opened = false;
    bool hung = false;
    QTimer poll;
    // The texts of the message boxes shown after the dialog, each answered with Ok.
    QStringList messages;
};

// Triggers Download; `current` is a dialog already open that is not the one to wait for.
void download(const GaugeWindow &w, const std::function<void(DlgDownload *)> &during,
    DownloadRun *run, QWidget *current = nullptr)
{
    QObject::connect(&run->poll, &QTimer::timeout, &run->poll, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == current || modal == run->dialog)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            run->messages.append(box->text());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        // Another download's dialog answers to its own run.
        if (run->opened)
            return;
        run->opened = true;
        run->dialog = qobject_cast<DlgDownload *>(modal);
        if (!run->dialog) {
            modal->close();
            return;
        }
        QTimer::singleShot(15000, run->dialog.data(), [run]() {
            run->hung = true;
            run->dialog->reject();
        });
        during(run->dialog);
    });
    run->poll.start(10);
    w.action("actionItemDownload")->trigger();
    run->poll.stop();
}

QProgressBar *bar(DlgDownload *dialog)
{
    return WindowTest::find<QProgressBar>(dialog, "progressBar");
}

// Posts a call to run from the event queue, so it is handled when some code processes events.
void later(const std::function<void()> &call)
{
    QMetaObject::invokeMethod(qApp, call, Qt::QueuedConnection);
}
} // namespace

using Report = QPair<int, int>;
Q_DECLARE_METATYPE(QList<Report>)

class TestDownload : public QObject
{
    Q_OBJECT
private slots:
    void progressReports_data();
    void progressReports();
    void closesFiveSecondsAfterTheLastReport();
    void storedReadingsAreShownInMicrometres();
    void downloadReportedWhileRequested_data();
    void downloadReportedWhileRequested();
    void readingsArrivingWhileTheDialogProcessesEvents();
    void closedDuringTheDownload_data();
    void closedDuringTheDownload();
    void completeDownloadSaysNothing();
    void secondDownloadReplacesTheFirst();
    void secondDownloadWhileTheDialogIsOpen();
    void downloadStopsALiveMeasurement();
    void downloadNeedsAnOpenConnection();
    void storedReadingForAnotherItemIsDeleted();
};

void TestDownload::progressReports_data()
{
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<QList<Report>>("bars"); // maximum and value of the bar after each report

    QTest::newRow("zero of zero closes at once")
        << QList<Report> {{0, 0}} << QList<Report> {{0, 0}};
    QTest::newRow("40 then 100 of 100")
        << QList<Report> {{100, 40}, {100, 100}} << QList<Report> {{100, 40}, {100, 100}};
    // The bar cannot show a value beyond its range, but the dialog still closes.
    QTest::newRow("more than the total closes")
        << QList<Report> {{10, 3}, {10, 12}} << QList<Report> {{10, 3}, {10, 3}};
}

void TestDownload::progressReports()
{
    QFETCH(QList<Report>, reports);
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));

    QList<Report> bars;
    QList<bool> openAfter;
    Qt::WindowFlags flags;
    bool modal = false;
    QWidget *parent = nullptr;
    QString label;
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *dialog) {
            flags = dialog->windowFlags();
            modal = dialog->isModal();
            parent = dialog->parentWidget();
            label = WindowTest::find<QLabel>(dialog, "label")->text();
            for (const Report &report : qAsConst(reports)) {
                w.gauge->emitStoreNum(report.first, report.second);
                bars.append({bar(dialog)->maximum(), bar(dialog)->value()});
                openAfter.append(dialog->isVisible());
            }
        },
        &run);

    QVERIFY(run.opened);
    QVERIFY(!run.hung);
    QVERIFY(run.dialog.isNull()); // deleted once closed
    QCOMPARE(w.gauge->downloadCalls(), 1);
    QVERIFY(flags.testFlag(Qt::Dialog));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(modal);
    QCOMPARE(parent, static_cast<QWidget *>(w.window));
    QCOMPARE(label, QStringLiteral(" Downloading data...   "));
    QTEST(bars, "bars");
    // Open after every report but the last, which reaches the total.
    for (int i = 0; i < reports.size(); ++i)
        QCOMPARE(openAfter.at(i), i + 1 < reports.size());
}

void TestDownload::closesFiveSecondsAfterTheLastReport()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));

    QElapsedTimer sinceLastReport;
    bool openAtSecondReport = false;
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *dialog) {
            w.gauge->emitDisplayStore(newReading(10, Micrometre));
            w.gauge->emitStoreNum(100, 1);
            // A second report a second later starts the five seconds anew.
            QTimer::singleShot(1000, dialog, [&, dialog]() {
                openAtSecondReport = dialog->isVisible();
                w.gauge->emitDisplayStore(newReading(20, Micrometre));
                w.gauge->emitStoreNum(100, 2);
                sinceLastReport.start();
            });
        },
        &run);
    const qint64 waited = sinceLastReport.elapsed();

    QVERIFY(!run.hung);
    QVERIFY(openAtSecondReport);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(waited >= 4700 && waited < 7000, qPrintable(QString::number(waited)));
    QCOMPARE(w.storeItem()->readings().size(), 2); // what arrived stays
    QCOMPARE(run.messages,
        QStringList {QStringLiteral("Download incomplete: 2 of 100 readings received.")});
}

void TestDownload::storedReadingsAreShownInMicrometres()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    // A live reading in mil has titled the charts in mil with two decimals; the download must
    // leave nothing of that.
    w.apply(QStringLiteral("start"));
    w.gauge->emitDisplay(newReading(254, QStringLiteral("mil")));
    QCOMPARE(w.chart()->labelDecimals(), 2);
    const QStringList panel = w.panel();
    DmmData *inMil = newReading(254, QStringLiteral("mil"), QStringLiteral("NFe"));
    DmmData *inMicrometres = newReading(508, Micrometre);
    inMicrometres->setTime(inMicrometres->time().addSecs(5));

    QSignalSpy inserted(w.table(), &QAbstractItemModel::rowsInserted);
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *) {
            w.gauge->emitDisplayStore(inMil);
            w.gauge->emitDisplayStore(inMicrometres);
            w.gauge->emitStoreNum(2, 2);
        },
        &run);

    QVERIFY(!run.hung);
    QCOMPARE(w.storeItem()->readings(), (QList<DmmData *> {inMil, inMicrometres}));
    QCOMPARE(w.storeItem()->unit(), Micrometre);
    QVERIFY(w.storeNode().data(ActiveRole).toBool());
    QCOMPARE(inserted.size(), 2); // one row per reading
    QCOMPARE(w.cell(0, 2), QStringLiteral("254"));
    QCOMPARE(w.cell(0, 3), Micrometre);
    QCOMPARE(w.cell(0, 4), QStringLiteral("NFe"));
    QCOMPARE(w.cell(1, 2), QStringLiteral("508"));
    QCOMPARE(w.statistics(),
        (QStringList {QStringLiteral("Num:2"), QStringLiteral("Avg:381.0"),
            QStringLiteral("Min:254.0"), QStringLiteral("Max:508.0")}));
    QCOMPARE(w.panel(), panel); // the display panel is for live readings only

    // The charts show micrometres, under a title written with a plain "u"; the read-out keeps
    // the unit the gauge used.
    QCOMPARE(w.histogram()->yTitle(), QStringLiteral("Thickness(um)"));
    QCOMPARE(w.chart()->yTitle(), QStringLiteral("Thickness(um)"));
    QCOMPARE(w.histogram()->labelDecimals(), 1);
    QCOMPARE(w.chart()->labelDecimals(), 1);
    QCOMPARE(w.histogram()->valueList(), (QList<double> {254, 508}));
    QCOMPARE(w.chartValues(), (QList<double> {254, 508}));
    QCOMPARE(w.chartTexts(),
        (QStringList {QStringLiteral("254: 254mil NFe"), QStringLiteral("508: 508\u03bcm Fe")}));
    QCOMPARE(w.chart()->point(0, 0).time, inMil->time());
    QCOMPARE(w.chart()->point(0, 1).time, inMicrometres->time());
}

void TestDownload::downloadReportedWhileRequested_data()
{
    QTest::addColumn<int>("total");

    QTest::newRow("nothing stored") << 0;
    QTest::newRow("three stored") << 3;
}

// A plugin may send the whole download, final report included, before startDownload returns.
void TestDownload::downloadReportedWhileRequested()
{
    QFETCH(int, total);
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.gauge->setDownloadReply(total);

    DownloadRun run;
    download(
        w, [](DlgDownload *dialog) { dialog->reject(); }, &run);
    // A dialog deleted later counts as gone as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(w.gauge->downloadCalls(), 1);
    QVERIFY(!run.opened); // no dialog waits for a report that came already
    QVERIFY(w.window->findChildren<DlgDownload *>().isEmpty());
    QCOMPARE(w.storeItem()->readings().size(), total);
    QCOMPARE(w.table()->rowCount(), total);
    QCOMPARE(w.histogram()->valueList().size(), total);
    QCOMPARE(w.chart()->pointCount(0), total);
    QCOMPARE(w.text("lcdNum"), QStringLiteral("Num:%1").arg(total));
}

void TestDownload::readingsArrivingWhileTheDialogProcessesEvents()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    DmmData *first = newReading(10, Micrometre);
    DmmData *second = newReading(20, Micrometre);
    DmmData *third = newReading(30, Micrometre);
    QPointer<DmmData> live = newReading(40, Micrometre);

    DownloadRun run;
    download(
        w,
        [&](DlgDownload *) {
            // Queued now, handled by the event processing inside the progress update below:
            // a reading, a nested report, a live reading and the final report with its reading.
            later([&]() {
                w.gauge->emitDisplayStore(second);
                w.gauge->emitStoreNum(3, 2);
                w.gauge->emitDisplay(live);
            });
            later([&]() {
                w.gauge->emitDisplayStore(third);
                w.gauge->emitStoreNum(3, 3);
            });
            w.gauge->emitDisplayStore(first);
            w.gauge->emitStoreNum(3, 1);
        },
        &run);

    QVERIFY(!run.hung);
    QVERIFY(run.dialog.isNull());
    QVERIFY(live.isNull());
    QCOMPARE(w.storeItem()->readings(), (QList<DmmData *> {first, second, third}));
    QCOMPARE(w.table()->rowCount(), 3);

    // After the dialog has closed, stored readings still go to the active store item.
    DmmData *late = newReading(50, Micrometre);
    w.gauge->emitDisplayStore(late);
    w.gauge->emitStoreNum(4, 4); // nobody listens any more
    QCOMPARE(w.storeItem()->readings(), (QList<DmmData *> {first, second, third, late}));
    QCOMPARE(w.table()->rowCount(), 4);
    QCOMPARE(w.text("lcdNum"), QStringLiteral("Num:4"));
}

void TestDownload::closedDuringTheDownload_data()
{
    QTest::addColumn<int>("reportsBefore"); // progress reports before the gauge closes
    QTest::addColumn<QString>("message");

    QTest::newRow("before the first report")
        << 0 << QStringLiteral("Download incomplete: no readings received.");
    QTest::newRow("after the first report")
        << 1 << QStringLiteral("Download incomplete: 0 of 3 readings received.");
    QTest::newRow("after a reading")
        << 2 << QStringLiteral("Download incomplete: 1 of 3 readings received.");
}

// The dialog closes at once when the gauge goes, and says what is missing; what arrived stays.
void TestDownload::closedDuringTheDownload()
{
    QFETCH(int, reportsBefore);
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    bool connectEnabled = false;
    bool startEnabled = true;
    QElapsedTimer sinceClosed;
    qint64 open = -1;
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *dialog) {
            if (reportsBefore > 0)
                w.gauge->emitStoreNum(3, 0);
            if (reportsBefore > 1) {
                w.gauge->emitDisplayStore(newReading(10, Micrometre));
                w.gauge->emitStoreNum(3, 1);
            }
            w.gauge->setOpen(false);
            w.gauge->emitClosed();
            sinceClosed.start();
            connectEnabled = w.action("actionConnect")->isEnabled();
            startEnabled = w.action("actionStart")->isEnabled();
            connect(dialog, &QDialog::finished, [&] { open = sinceClosed.elapsed(); });
        },
        &run);

    QVERIFY(!run.hung);
    QVERIFY(run.dialog.isNull());
    // At once: long before the five seconds of silence.
    QVERIFY2(open >= 0 && open < 3000, qPrintable(QString::number(open)));
    QVERIFY(connectEnabled);
    QVERIFY(!startEnabled);
    QTEST(run.messages.value(0), "message");
    QCOMPARE(run.messages.size(), 1);
    QCOMPARE(w.storeItem()->readings().size(), qMax(0, reportsBefore - 1));
    QCOMPARE(w.table()->rowCount(), qMax(0, reportsBefore - 1));
}

void TestDownload::completeDownloadSaysNothing()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *) {
            w.gauge->emitStoreNum(2, 0);
            w.gauge->emitDisplayStore(newReading(10, Micrometre));
            w.gauge->emitStoreNum(2, 1);
            w.gauge->emitDisplayStore(newReading(20, Micrometre));
            w.gauge->emitStoreNum(2, 2);
            // The gauge goes right after: nothing was missing.
            w.gauge->setOpen(false);
            w.gauge->emitClosed();
        },
        &run);

    QVERIFY(!run.hung);
    QCOMPARE(run.messages, QStringList());
    QCOMPARE(w.storeItem()->readings().size(), 2);
}

void TestDownload::secondDownloadReplacesTheFirst()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    QList<QPointer<DmmData>> firstReadings;
    DownloadRun first;
    download(
        w,
        [&](DlgDownload *) {
            for (double um : {10.0, 20.0, 30.0}) {
                firstReadings.append(newReading(um, Micrometre));
                w.gauge->emitDisplayStore(firstReadings.last());
            }
            w.gauge->emitStoreNum(3, 3);
        },
        &first);
    QCOMPARE(w.table()->rowCount(), 3);

    DmmData *fourth = newReading(40, Micrometre);
    DmmData *fifth = newReading(50, Micrometre);
    int rowsWhenOpened = -1;
    DownloadRun second;
    download(
        w,
        [&](DlgDownload *) {
            rowsWhenOpened = w.table()->rowCount();
            w.gauge->emitDisplayStore(fourth);
            w.gauge->emitDisplayStore(fifth);
            w.gauge->emitStoreNum(2, 2);
        },
        &second);

    QVERIFY(!first.hung && !second.hung);
    QCOMPARE(w.gauge->downloadCalls(), 2);
    QCOMPARE(rowsWhenOpened, 0);
    for (const QPointer<DmmData> &old : qAsConst(firstReadings))
        QVERIFY(old.isNull());
    QCOMPARE(w.storeItem()->readings(), (QList<DmmData *> {fourth, fifth}));
    QCOMPARE(w.table()->rowCount(), 2);
    QCOMPARE(w.text("lcdNum"), QStringLiteral("Num:2"));
    // The store item stayed active, so nothing but the command itself emptied the charts.
    QCOMPARE(w.histogram()->valueList(), (QList<double> {40, 50}));
    QCOMPARE(w.chartValues(), (QList<double> {40, 50}));
}

void TestDownload::secondDownloadWhileTheDialogIsOpen()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    QPointer<DmmData> early = newReading(10, Micrometre);
    DmmData *fourth = newReading(40, Micrometre);
    DmmData *fifth = newReading(50, Micrometre);

    bool earlyGone = false;
    bool outerClosedWithInner = false;
    DownloadRun inner;
    DownloadRun outer;
    download(
        w,
        [&](DlgDownload *outerDialog) {
            w.gauge->emitDisplayStore(early);
            w.gauge->emitStoreNum(3, 1);
            download(
                w,
                [&](DlgDownload *) {
                    earlyGone = early.isNull();
                    w.gauge->emitDisplayStore(fourth);
                    w.gauge->emitDisplayStore(fifth);
                    w.gauge->emitStoreNum(2, 2);
                },
                &inner, outerDialog);
            // Both dialogs hear the same reports; the final one closes both.
            outerClosedWithInner = !outerDialog->isVisible();
        },
        &outer);

    QVERIFY(inner.opened && outer.opened);
    QVERIFY(!inner.hung && !outer.hung);
    QVERIFY(earlyGone);
    QVERIFY(outerClosedWithInner);
    QVERIFY(inner.dialog.isNull() && outer.dialog.isNull());
    QVERIFY(w.window->findChildren<DlgDownload *>().isEmpty());
    QCOMPARE(w.storeItem()->readings(), (QList<DmmData *> {fourth, fifth}));
    QCOMPARE(w.table()->rowCount(), 2);
}

void TestDownload::downloadStopsALiveMeasurement()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    w.apply(QStringLiteral("start"));
    DmmData *measured = newReading(10, Micrometre);
    w.gauge->emitDisplay(measured);

    QPointer<DmmData> liveDuringDownload = newReading(20, Micrometre);
    DmmData *stored = newReading(30, Micrometre);
    DownloadRun run;
    download(
        w,
        [&](DlgDownload *) {
            w.gauge->emitDisplay(liveDuringDownload);
            w.gauge->emitDisplayStore(stored);
            w.gauge->emitStoreNum(1, 1);
        },
        &run);
    QPointer<DmmData> liveAfterDownload = newReading(40, Micrometre);
    w.gauge->emitDisplay(liveAfterDownload);

    QVERIFY(!run.hung);
    QVERIFY(!w.action("actionStart")->isEnabled());
    QVERIFY(!w.action("actionStop")->isEnabled());
    QVERIFY(liveDuringDownload.isNull());
    QVERIFY(liveAfterDownload.isNull());
    QCOMPARE(w.measureItem()->readings(), QList<DmmData *> {measured});
    QCOMPARE(w.storeItem()->readings(), QList<DmmData *> {stored});
    QCOMPARE(w.table()->rowCount(), 1);
    QCOMPARE(w.panel().first(), QStringLiteral("10")); // last live reading, untouched
}

void TestDownload::downloadNeedsAnOpenConnection()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    DownloadRun first;
    download(
        w,
        [&](DlgDownload *) {
            w.gauge->emitDisplayStore(newReading(10, Micrometre));
            w.gauge->emitStoreNum(1, 1);
        },
        &first);
    w.activate(w.measureNode());
    w.apply(QStringLiteral("closed"));

    DownloadRun second;
    download(
        w, [](DlgDownload *dialog) { dialog->reject(); }, &second);
    QTest::qWait(100);

    QVERIFY(!second.opened);
    QCOMPARE(w.gauge->downloadCalls(), 1);
    QCOMPARE(w.storeItem()->readings().size(), 1);
    QVERIFY(w.measureNode().data(ActiveRole).toBool());
}

void TestDownload::storedReadingForAnotherItemIsDeleted()
{
    GaugeWindow w;
    w.apply(QStringLiteral("opened"));
    QPointer<DmmData> stray = newReading(10, Micrometre);
    w.gauge->emitDisplayStore(stray);

    QVERIFY(stray.isNull());
    QVERIFY(w.measureItem()->readings().isEmpty());
    QVERIFY(w.storeItem()->readings().isEmpty());
    QCOMPARE(w.table()->rowCount(), 0);
}

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
