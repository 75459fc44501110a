// Arbitrary options.xml content through the settings reader into a real main window's
// geometry and state, as the window restores them on every show.
#include "app/settingsfile.h"

#include <QApplication>
#include <QBuffer>
#include <QMainWindow>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QMainWindow window;
    Q_UNUSED(app)

    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString sceneFileName;
    SettingsFile::read(&buffer,
        {[](const QByteArray &geometry) { window.restoreGeometry(geometry); },
            [](const QByteArray &state) { window.restoreState(state, 0); },
            [&sceneFileName](const QString &name) { sceneFileName = name; }});
    return 0;
}
