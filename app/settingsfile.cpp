#include "app/settingsfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

namespace SettingsFile {

void write(QIODevice *device, const Values &values)
{
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("options"));
    writer.writeTextElement(
        QStringLiteral("Geometry"), QString::fromLatin1(values.geometry.toHex()));
    writer.writeTextElement(QStringLiteral("State"), QString::fromLatin1(values.state.toHex()));
    writer.writeTextElement(QStringLiteral("SceneFileName"), values.sceneFileName);
    writer.writeEndElement();
    writer.writeEndDocument();
}

bool save(const QString &path, const Values &values)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    write(&file, values);
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    if (!file.flush())
        file.cancelWriting();
    return file.commit();
}

namespace {
// Other: an element whose text is not looked for.
enum class Kind { Geometry, State, SceneFileName, Other };

// The text of each value found, in file order, as the tolerant reader sees it.
template<typename Found>
void scan(QXmlStreamReader &reader, Found found)
{
    // The last element started, <options> aside.
    Kind current = Kind::Other;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef name = reader.name();
            if (name == QLatin1String("Geometry"))
                current = Kind::Geometry;
            else if (name == QLatin1String("State"))
                current = Kind::State;
            else if (name == QLatin1String("SceneFileName"))
                current = Kind::SceneFileName;
            else if (name != QLatin1String("options"))
                current = Kind::Other;
        } else if (token == QXmlStreamReader::Characters && current != Kind::Other
            && !reader.isWhitespace()) {
            found(current, reader.text());
            current = Kind::Other;
        }
    }
}

QByteArray bytesOf(const QStringRef &hex)
{
    return QByteArray::fromHex(hex.toLatin1());
}
} // namespace

void read(QIODevice *device, const Handlers &handlers)
{
    QXmlStreamReader reader(device);
    scan(reader, [&handlers](Kind kind, const QStringRef &text) {
        if (kind == Kind::Geometry && handlers.geometry)
            handlers.geometry(bytesOf(text));
        else if (kind == Kind::State && handlers.state)
            handlers.state(bytesOf(text));
        else if (kind == Kind::SceneFileName && handlers.sceneFileName)
            handlers.sceneFileName(text.toString());
    });
}

void load(const QString &path, const Handlers &handlers)
{
    // Opening a FIFO or a device of that name would wait for a writer, or read forever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileSize)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file may have grown since it was looked at.
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return;
    // Each value once, the last one found, decoded only then: a file of a thousand States would
    // otherwise lay the window out a thousand times (seconds, at every start).
    // Through a device the reader decodes the text a piece at a time, not 2 MB of it at once.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    std::optional<QString> found[int(Kind::Other)];
    scan(reader,
        [&found](Kind kind, const QStringRef &text) { found[int(kind)] = text.toString(); });
    const std::optional<QString> &geometry = found[int(Kind::Geometry)];
    const std::optional<QString> &state = found[int(Kind::State)];
    const std::optional<QString> &sceneFileName = found[int(Kind::SceneFileName)];
    if (geometry && handlers.geometry)
        handlers.geometry(bytesOf(QStringRef(&*geometry)));
    if (state && handlers.state)
        handlers.state(bytesOf(QStringRef(&*state)));
    if (sceneFileName && handlers.sceneFileName)
        handlers.sceneFileName(*sceneFileName);
}

} // namespace SettingsFile
