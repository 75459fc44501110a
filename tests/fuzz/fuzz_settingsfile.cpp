// options.xml content through the settings reader and the window's checks alone, against the
// program's own window, which is built once and never laid out again. fuzz_settings restores
// what passes into the window, which takes milliseconds an input; this target reads thousands of
// inputs a second, so the reader and the check get the long runs. It also checks that
// readLast(), the start's quicker way through plain files, finds the last values read() finds,
// from bytes at once and from a device read in pieces.
#include "app/settingsfile.h"
#include "app/widget.h"
#include "app/windowgeometry.h"
#include "app/windowstate.h"

#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settingsfile";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static Widget *window = new Widget;
    Q_UNUSED(app)

    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    int values = 0;
    // The last of each kind, as the start-up's readLast() must find them too.
    QString last[3];
    SettingsFile::read(&buffer,
        {[&values, &last](const QByteArray &geometry) {
             ++values;
             WindowGeometry::fits(geometry);
             last[0] = QStringLiteral("Geometry:") + QString::fromLatin1(geometry.toHex());
         },
            [&values, &last](const QByteArray &state) {
                ++values;
                WindowState::fits(state, window);
                last[1] = QStringLiteral("State:") + QString::fromLatin1(state.toHex());
            },
            [&values, &last](const QString &name) {
                ++values;
                last[2] = QStringLiteral("SceneFileName:") + name;
            }});
    // The reader hands on each value at most once per element it finds, and never more
    // elements than the file has start tags.
    if (values > bytes.count('<'))
        std::abort();
    QStringList lastRead;
    SettingsFile::readLast(bytes,
        {[&lastRead](const QByteArray &geometry) {
             lastRead << QStringLiteral("Geometry:") + QString::fromLatin1(geometry.toHex());
         },
            [&lastRead](const QByteArray &state) {
                lastRead << QStringLiteral("State:") + QString::fromLatin1(state.toHex());
            },
            [&lastRead](
                const QString &name) { lastRead << QStringLiteral("SceneFileName:") + name; }});
    QStringList lastOfEach;
    for (const QString &value : last) {
        if (!value.isEmpty())
            lastOfEach << value;
    }
    if (lastRead != lastOfEach)
        std::abort();
    // Read from a device in small pieces, as load() reads a file in large ones, the same.
    QBuffer pieces(&bytes);
    pieces.open(QIODevice::ReadOnly);
    QStringList lastOfPieces;
    SettingsFile::readLast(&pieces,
        {[&lastOfPieces](const QByteArray &geometry) {
             lastOfPieces << QStringLiteral("Geometry:") + QString::fromLatin1(geometry.toHex());
         },
            [&lastOfPieces](const QByteArray &state) {
                lastOfPieces << QStringLiteral("State:") + QString::fromLatin1(state.toHex());
            },
            [&lastOfPieces](
                const QString &name) { lastOfPieces << QStringLiteral("SceneFileName:") + name; }},
        int(size % 13) + 1);
    if (lastOfPieces != lastOfEach)
        std::abort();
    return 0;
}
