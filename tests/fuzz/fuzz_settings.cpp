// Arbitrary options.xml content through the settings reader into the program's own window, as
// it restores them on every show: the geometry and the state, each once its check lets it through.
// A state the check lets through must be one Qt takes whole. After each input the window goes
// back to the place and layout it was built with, so every input starts from the same window.
#include "app/settingsfile.h"
#include "app/widget.h"
#include "app/windowgeometry.h"
#include "app/windowstate.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform's notes on floating tool bars, thousands a minute.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtFatalMsg) {
                std::fputs(qPrintable(text), stderr);
                std::abort();
            }
        });
        return new QApplication(argc, argv);
    }();
    static Widget *window = [] {
        auto *w = new Widget;
        w->show();
        return w;
    }();
    static const QByteArray builtGeometry = window->saveGeometry();
    static const QByteArray builtState = window->saveState();
    Q_UNUSED(app)

    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString sceneFileName;
    SettingsFile::read(&buffer,
        {[](const QByteArray &geometry) { WindowGeometry::restore(window, geometry); },
            [](const QByteArray &state) {
                if (!WindowState::fits(state, window))
                    return;
                if (!window->restoreState(state))
                    std::abort();
            },
            [&sceneFileName](const QString &name) { sceneFileName = name; }});
    // Only what changed: every change lays the whole window out again.
    if (window->saveState() != builtState)
        window->restoreState(builtState);
    if (window->saveGeometry() != builtGeometry)
        window->restoreGeometry(builtGeometry);
    // What the event loop would do before the next input: the layout's animations run to their
    // end and delete themselves. Left running, they piled up as the window's children (thousands
    // after a few minutes), and every input walked them all. The other posted events (layout
    // requests, paints) are dropped, as the fuzzer always did; left queued, the queue grew
    // without end, and painting the window for every input took three times as long and reached
    // less.
    const auto animations = window->findChildren<QAbstractAnimation *>();
    for (QAbstractAnimation *animation : animations) {
        if (animation->state() != QAbstractAnimation::Stopped)
            animation->setCurrentTime(animation->totalDuration());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::removePostedEvents(nullptr);
    return 0;
}
