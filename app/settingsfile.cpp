#include "app/settingsfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstring>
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

// What the text after the start tag `name` is; <options> leaves it as it was.
template<typename Name>
void started(Kind *current, const Name &name)
{
    if (name == QLatin1String("Geometry"))
        *current = Kind::Geometry;
    else if (name == QLatin1String("State"))
        *current = Kind::State;
    else if (name == QLatin1String("SceneFileName"))
        *current = Kind::SceneFileName;
    else if (name != QLatin1String("options"))
        *current = Kind::Other;
}

// The text of each value found, in file order, as the tolerant reader sees it.
template<typename Found>
void scan(QXmlStreamReader &reader, Found found)
{
    // The last element started, <options> aside.
    Kind current = Kind::Other;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            started(&current, reader.name());
        } else if (token == QXmlStreamReader::Characters && current != Kind::Other
            && !reader.isWhitespace()) {
            found(current, reader.text());
            current = Kind::Other;
        }
    }
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The last text of each kind, as scan() finds it, in a plain file such as the program writes:
// printable ASCII, tags without attributes, no entities, comments, CDATA or carriage returns,
// well-formed to its end. Read byte by byte here, it takes a fraction of what QXmlStreamReader
// takes (a 1 MiB file cost it about 15 ms of the start). False for any other file, which
// QXmlStreamReader must read, errors and all.
bool lastOfPlain(const QByteArray &bytes, std::optional<QLatin1String> (&last)[int(Kind::Other)])
{
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const char *const end = bytes.constData() + bytes.size();
    const char *p = bytes.constData();
    if (bytes.startsWith(declaration))
        p += sizeof declaration - 1;
    // Without branches or an early way out, the compiler checks many bytes at once.
    unsigned char outside = 0;
    for (const char *c = p; c != end; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        const bool control = static_cast<unsigned char>(u - ' ') > '~' - ' ';
        outside |= (control & (u != '\t') & (u != '\n')) | (u == '&') | (u == ']');
    }
    if (outside)
        return false;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    QVector<QLatin1String> open;
    bool rootSeen = false;
    Kind current = Kind::Other;
    while (p != end) {
        if (*p != '<') {
            const char *const text = p;
            p = static_cast<const char *>(std::memchr(text, '<', size_t(end - text)));
            if (!p)
                p = end;
            if (std::memchr(text, '>', size_t(p - text)))
                return false;
            if (std::all_of(text, p, isBlank))
                continue;
            if (open.isEmpty())
                return false;
            if (current != Kind::Other) {
                last[int(current)] = QLatin1String(text, int(p - text));
                current = Kind::Other;
            }
            continue;
        }
        const bool closing = ++p != end && *p == '/';
        if (closing)
            ++p;
        const char *const name = p;
        if (p == end || !isNameStart(*p))
            return false;
        while (p != end && isNameChar(*p))
            ++p;
        const QLatin1String tag(name, int(p - name));
        const bool empty = !closing && p != end && *p == '/';
        if (empty)
            ++p;
        if (p == end || *p != '>')
            return false;
        ++p;
        if (closing) {
            if (open.isEmpty() || open.last() != tag)
                return false;
            open.removeLast();
        } else {
            if (open.isEmpty() && rootSeen)
                return false;
            rootSeen = true;
            started(&current, tag);
            if (!empty)
                open.append(tag);
        }
    }
    return rootSeen && open.isEmpty();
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
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return;
    readLast(bytes, handlers);
}

void readLast(QByteArray bytes, const Handlers &handlers)
{
    // Each value once, the last one found, decoded only then: a file of a thousand States would
    // otherwise lay the window out a thousand times (seconds, at every start).
    std::optional<QString> found[int(Kind::Other)];
    std::optional<QLatin1String> plain[int(Kind::Other)];
    if (lastOfPlain(bytes, plain)) {
        for (int kind = 0; kind < int(Kind::Other); ++kind) {
            if (plain[kind])
                found[kind] = QString(*plain[kind]);
        }
    } else {
        // Through a device the reader decodes the text a piece at a time, not 2 MB at once.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        scan(reader,
            [&found](Kind kind, const QStringRef &text) { found[int(kind)] = text.toString(); });
    }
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
