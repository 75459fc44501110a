// A download of the gauge's memory through the progress dialog and the whole road of each stored
// reading, timed from the first "storeNum" to the close of the dialog. The readings are fed from
// a timer inside the dialog's event loop as fast as the program takes them (the gauge link itself
// would need about 35 s for them): each turn hands over what one read of a full 4 KiB serial
// buffer brings, 100 frames of about 40 bytes, each a reading and its progress report, as the
// serial gauge plugin does with the bytes waiting in the port.
#include "bench/benchsupport.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <memory>

namespace {

const int StoredReadings = 10000;
const int ReadingsPerTurn = 100;

struct Feed
{
    QList<DmmData *> readings;
    int sent = 0;
    bool started = false;
    QElapsedTimer clock;
    std::unique_ptr<Bench::PaintCounter> barPaints;
};

void download(benchmark::State &state, int tab)
{
    Bench::BenchWindow w(tab);
    w.startMeasuring();
    Bench::PaintCounter tabPaints(w.visibleTab());
    double barPaintsPerSecond = 0;
    qint64 longestBarGapMs = 0;

    for (auto _ : state) {
        Feed feed;
        for (int i = 0; i < StoredReadings; ++i)
            feed.readings.append(Bench::newReading(i));

        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, &turn, [&]() {
            if (!feed.started) {
                auto *dialog = qobject_cast<DlgDownload *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                feed.started = true;
                feed.barPaints = std::make_unique<Bench::PaintCounter>(
                    dialog->findChild<QProgressBar *>(QStringLiteral("progressBar")));
                feed.clock.start();
                w.gauge->emitStoreNum(StoredReadings, 0);
                return;
            }
            for (int i = 0; i < ReadingsPerTurn && feed.sent < StoredReadings; ++i) {
                w.gauge->emitDisplayStore(feed.readings.at(feed.sent));
                ++feed.sent;
                w.gauge->emitStoreNum(StoredReadings, feed.sent);
            }
            if (feed.sent == StoredReadings)
                turn.stop();
        });
        turn.start(0);
        w.action("actionItemDownload")->trigger();
        const double seconds = feed.clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        // Readings never handed over would leak; their absence means the run went wrong.
        qDeleteAll(feed.readings.mid(feed.sent));
        if (feed.sent != StoredReadings
            || Bench::BenchWindow::itemOf(w.storeNode())->readings().size() != StoredReadings) {
            state.SkipWithError("the download did not take every stored reading");
            break;
        }
        const QList<qint64> &times = feed.barPaints->times;
        barPaintsPerSecond = times.size() / seconds;
        qint64 previous = 0;
        for (const qint64 t : times) {
            longestBarGapMs = qMax(longestBarGapMs, t - previous);
            previous = t;
        }
        longestBarGapMs = qMax(longestBarGapMs, qint64(seconds * 1000) - previous);
        Bench::settle();
    }
    state.counters["bar_paints_per_s"] = barPaintsPerSecond;
    state.counters["bar_gap_max_ms"] = double(longestBarGapMs);
    state.counters["tab_paints"] = tabPaints.count();
    Bench::reportPeakMemory(state);
}

int registerAll()
{
    for (const int tab : {Bench::TableTab, Bench::HistogramTab, Bench::ChartTab}) {
        const std::string name = std::string("download/10000/") + Bench::tabName(tab);
        Bench::timed(
            benchmark::RegisterBenchmark(name.c_str(), download, tab), 1, 3, Bench::Clock::Manual);
    }
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

} // namespace
