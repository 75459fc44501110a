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

void read(QIODevice *device, const Handlers &handlers)
{
    QXmlStreamReader reader(device);
    QString current;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() != QLatin1String("options"))
                current = reader.name().toString();
        } else if (token == QXmlStreamReader::Characters && !current.isEmpty()
            && !reader.isWhitespace()) {
            const QString text = reader.text().toString();
            if (current == QLatin1String("Geometry") && handlers.geometry)
                handlers.geometry(QByteArray::fromHex(text.toLatin1()));
            else if (current == QLatin1String("State") && handlers.state)
                handlers.state(QByteArray::fromHex(text.toLatin1()));
            else if (current == QLatin1String("SceneFileName") && handlers.sceneFileName)
                handlers.sceneFileName(text);
            current.clear();
        }
    }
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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Each value once, the last one found: a file of a thousand States would otherwise lay the
    // window out a thousand times (seconds, at every start).
    std::optional<QByteArray> geometry;
    std::optional<QByteArray> state;
    std::optional<QString> sceneFileName;
    read(&buffer,
        {[&geometry](const QByteArray &value) { geometry = value; },
            [&state](const QByteArray &value) { state = value; },
            [&sceneFileName](const QString &value) { sceneFileName = value; }});
    if (geometry && handlers.geometry)
        handlers.geometry(*geometry);
    if (state && handlers.state)
        handlers.state(*state);
    if (sceneFileName && handlers.sceneFileName)
        handlers.sceneFileName(*sceneFileName);
}

} // namespace SettingsFile
