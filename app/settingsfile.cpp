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

// What a scan of a plain file keeps from one piece of it to the next.
struct PlainScan
{
    // names[0, depth) are the elements open, each kept with its buffer once made.
    QVector<QByteArray> names;
    int depth = 0;
    bool rootSeen = false;
    Kind current = Kind::Other;
    std::optional<QByteArray> last[int(Kind::Other)];
};

const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Scans the bytes [p, end) of a plain file such as the program writes: printable ASCII, tags
// without attributes, no entities, comments, CDATA or carriage returns; the piece ends before a
// '<' or at the file's end. Keeps the last text of each kind, as scan() finds it. Read byte by
// byte here, a file takes a fraction of what QXmlStreamReader takes (a 1 MiB file cost it about
// 15 ms of the start). False for any other file, which QXmlStreamReader must read, errors and
// all; whether the file is well-formed to its end is told by isWhole().
bool scanPlain(const char *p, const char *const end, PlainScan *scan)
{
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
    // Texts found in this piece, kept once the piece is over.
    std::optional<QLatin1String> last[int(Kind::Other)];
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
            if (scan->depth == 0)
                return false;
            if (scan->current != Kind::Other) {
                last[int(scan->current)] = QLatin1String(text, int(p - text));
                scan->current = Kind::Other;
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
            if (scan->depth == 0 || QLatin1String(scan->names[scan->depth - 1]) != tag)
                return false;
            --scan->depth;
        } else {
            if (scan->depth == 0 && scan->rootSeen)
                return false;
            scan->rootSeen = true;
            started(&scan->current, tag);
            if (!empty) {
                if (scan->depth == scan->names.size())
                    scan->names.append(QByteArray());
                QByteArray &name = scan->names[scan->depth++];
                name.resize(tag.size());
                std::memcpy(name.data(), tag.data(), size_t(tag.size()));
            }
        }
    }
    for (int kind = 0; kind < int(Kind::Other); ++kind) {
        if (last[kind])
            scan->last[kind] = QByteArray(last[kind]->data(), last[kind]->size());
    }
    return true;
}

// Whether the plain file scanned to its end was well-formed.
bool isWhole(const PlainScan &scan)
{
    return scan.rootSeen && scan.depth == 0;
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
    readLast(&file, handlers);
}

namespace {
// Hands on the last value of each kind found.
void handOn(const std::optional<QString> (&found)[int(Kind::Other)], const Handlers &handlers)
{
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

void handOn(const PlainScan &scan, const Handlers &handlers)
{
    std::optional<QString> found[int(Kind::Other)];
    for (int kind = 0; kind < int(Kind::Other); ++kind) {
        if (scan.last[kind])
            found[kind] = QString::fromLatin1(*scan.last[kind]);
    }
    handOn(found, handlers);
}

// Where a file's scan begins: past the declaration the program writes, if it is there.
const char *afterDeclaration(const QByteArray &bytes)
{
    return bytes.constData() + (bytes.startsWith(declaration) ? sizeof declaration - 1 : 0);
}

// Any file, errors and all, through QXmlStreamReader.
void readTolerantly(QByteArray bytes, const Handlers &handlers)
{
    std::optional<QString> found[int(Kind::Other)];
    // Through a device the reader decodes the text a piece at a time, not 2 MB at once.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    scan(reader,
        [&found](Kind kind, const QStringRef &text) { found[int(kind)] = text.toString(); });
    handOn(found, handlers);
}
} // namespace

void readLast(QByteArray bytes, const Handlers &handlers)
{
    // Each value once, the last one found, decoded only then: a file of a thousand States would
    // otherwise lay the window out a thousand times (seconds, at every start).
    PlainScan plain;
    if (scanPlain(afterDeclaration(bytes), bytes.constData() + bytes.size(), &plain)
        && isWhole(plain)) {
        handOn(plain, handlers);
        return;
    }
    readTolerantly(bytes, handlers);
}

void readLast(QIODevice *device, const Handlers &handlers, int pieceSize)
{
    // A plain file is scanned a piece at a time, each piece up to the last '<' read: held whole,
    // a large file costs the start a page fault for every 4 KiB of it.
    const qint64 start = device->pos();
    QByteArray piece(pieceSize, Qt::Uninitialized);
    QByteArray pending;
    PlainScan plain;
    bool isPlain = true;
    bool started = false;
    qint64 total = 0;
    for (;;) {
        const qint64 count = device->read(piece.data(), pieceSize);
        if (count < 0)
            return;
        total += count;
        if (total > MaxFileSize)
            return;
        if (count == 0)
            break;
        pending.append(piece.constData(), int(count));
        // The declaration holds no '<': it is whole once a second '<' is read.
        const int lastTag = pending.lastIndexOf('<');
        if (lastTag <= 0)
            continue;
        const char *p = started ? pending.constData() : afterDeclaration(pending);
        started = true;
        isPlain = scanPlain(p, pending.constData() + lastTag, &plain);
        if (!isPlain)
            break;
        pending.remove(0, lastTag);
    }
    if (isPlain) {
        const char *p = started ? pending.constData() : afterDeclaration(pending);
        if (scanPlain(p, pending.constData() + pending.size(), &plain) && isWhole(plain)) {
            handOn(plain, handlers);
            return;
        }
    }
    // Any other file is read whole, as the tolerant reader sees it; the scan has had its say.
    if (!device->seek(start))
        return;
    const QByteArray bytes = device->read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return;
    readTolerantly(bytes, handlers);
}

} // namespace SettingsFile
