/*
 * Turns the first visible worksheet of an .xlsx zip package into rows of variants for a RowSink.
 * Package inflates one part at a time under size limits, and BookReader follows the relationships
 * from the package root to the workbook and from there to its sheet, shared strings and styles.
 * Strings and styles have to be read before the sheet, because a cell is resolved to its final
 * value as soon as it is met. The sheet goes through XlsxSheetScanner first and, if that does not
 * finish, from the start through QXmlStreamReader; both apply the same row and cell rules and fill
 * one sparse list of cells. Only when that list is complete does it go to the sink as a dense
 * rectangle.
 */
#include "export/xlsxreader.h"

#include "export/exceldate.h"
#include "export/localdatetimes.h"
#include "export/rowlist.h"
#include "export/xlsxsheetscanner.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipfileinfo.h>
#include <vector>

namespace {
// The grid of an .xlsx sheet, up to cell XFD1048576. Positions here count from zero, so the
// largest row is 1048575 and the largest column 16383.
const int MaxSheetRows = 1048576;
const int MaxSheetColumns = 16384;
using CellStart = XlsxSheetScanner::CellStart;
// The sheet's id attribute is looked up by this namespace, so the prefix a file binds to it does
// not matter.
const QString RelationshipsNamespace
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The parts of one zip file, each inflated in pieces into a pull parser.
class Package
{
public:
    explicit Package(QIODevice *device)
        : m_zip(device)
    {
        // A failed open is only remembered here; BookReader::read() asks isOpen() before it does
        // anything else.
        m_open = m_zip.open(QuaZip::mdUnzip);
    }
    ~Package()
    {
        if (m_open)
            m_zip.close();
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool isOpen() const { return m_open; }
    bool hasEntry(const QString &name)
    {
        // A hit also makes this entry the zip's current file, which openEntry() relies on when it
        // asks for the entry's sizes and opens it.
        return m_open && m_zip.setCurrentFile(name, QuaZip::csInsensitive);
    }

    // Runs `handle` on every token of the entry's XML up to its end; false when the entry is
    // missing, breaks the bounds, is no well-formed XML, or `handle` returns false.
    template<typename Handle>
    bool readPart(const QString &name, Handle handle)
    {
        QuaZipFile file(&m_zip);
        if (!openEntry(name, &file))
            return false;
        // Drops the tokens and the error state of the part before. The parser then starts without
        // data, and next() fetches the first piece.
        m_xml.clear();
        bool handled = true;
        for (;;) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            // `handle` may itself read on through walk(), so the next token here is the one after
            // whatever it consumed. Invalid stands for malformed XML as well as for an entry that
            // ended or failed too early.
            if (token == QXmlStreamReader::Invalid || !handle(token)) {
                handled = false;
                break;
            }
        }
        const bool parsed = handled && !m_failed && !m_xml.hasError();
        // `file` is a local, so the pointer is cleared before it dangles.
        m_file = nullptr;
        file.close();
        return parsed;
    }

    // Stopped and Failed are kept apart because readSheet() parses the part a second time after
    // the first, but gives up after the second.
    enum class Bytes { Done, Stopped, Failed };

    // Hands the entry's bytes to `take` piece by piece, up to its end or until `take` returns
    // false (Stopped). Failed when the entry is missing, damaged or breaks the bounds.
    template<typename Take>
    Bytes readBytes(const QString &name, Take take)
    {
        QuaZipFile file(&m_zip);
        if (!openEntry(name, &file))
            return Bytes::Failed;
        Bytes result = Bytes::Done;
        QByteArray piece;
        while (result == Bytes::Done && readPiece(&piece)) {
            if (!take(piece.constData(), piece.size()))
                result = Bytes::Stopped;
        }
        // readPiece() returns false both at the end and on a failure; only m_failed tells the two
        // apart.
        if (m_failed)
            result = Bytes::Failed;
        m_file = nullptr;
        file.close();
        return result;
    }

    // What the entries read so far inflated to; a part read again is not counted twice.
    qint64 inflated() const { return m_totalInflated; }
    // Lets a caller take back the count of a part it is about to read again. Otherwise a large
    // sheet read twice could use up the limit for the whole package.
    void setInflated(qint64 bytes) { m_totalInflated = bytes; }

    QXmlStreamReader &xml() { return m_xml; }

    // The next token, inflating more of the entry when the parser has run out.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            // Running out of data is the one error the parser recovers from: after addData() it
            // goes on where it stopped, even in the middle of a tag. Other errors, or an entry
            // with nothing more to give, are returned as Invalid.
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token != QXmlStreamReader::Invalid
                || m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !more())
                return token;
        }
    }

    // What a walk through an element does with a child element it comes to.
    enum class Child { Enter, Done, Failed };

    // Walks from the current start element to its end. `child` is called at every start element
    // below it and either reads that element whole (Done) or lets the walk enter it; the text
    // on the way goes to `text` when given. False when the document ends first.
    template<typename OnChild>
    bool walk(OnChild child, QString *text = nullptr)
    {
        // The parser stands on a start element, hence 1. For an si element holding r, which holds
        // t: entering r makes 2, t is read whole by `child` and changes nothing, the end of r
        // makes 1 and the end of si makes 0.
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
            case QXmlStreamReader::StartElement:
                switch (child()) {
                case Child::Enter:
                    ++depth;
                    break;
                // The child has consumed its own end element, so the depth must stay as it is.
                case Child::Done:
                    break;
                case Child::Failed:
                    return false;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                // One text can arrive as several Characters tokens, for example when a piece ends
                // inside it, so it is appended and never assigned.
                if (text)
                    text->append(m_xml.text());
                break;
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return false;
            default:
                break;
            }
        }
        return true;
    }

    // Skips to the end of the current element.
    bool skipElement()
    {
        // Entering every child leaves the counting of nested elements to walk(), which ends on the
        // end tag that belongs to the current element.
        return walk([] { return Child::Enter; });
    }

    // The text of the current element and its descendants, up to its end.
    bool readText(QString *text)
    {
        return walk([] { return Child::Enter; }, text);
    }

private:
    qint64 MaxInflatedLeft() const { return XlsxReader::MaxInflated - m_totalInflated; }

    bool openEntry(const QString &name, QuaZipFile *file)
    {
        if (!hasEntry(name))
            return false;
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            return false;
        // An entry may grow to MaxRatio times its compressed size, but 1 MiB is granted even to a
        // tiny one, since short repetitive XML compresses very well. What the package has left of
        // MaxInflated caps both.
        m_limit = std::min(MaxInflatedLeft(),
            std::max<qint64>(1 << 20, qint64(info.compressedSize) * XlsxReader::MaxRatio));
        // Turns down an entry by its declared size before inflating it. The declaration may be
        // wrong, so readPiece() also counts the real bytes.
        if (qint64(info.uncompressedSize) > m_limit)
            return false;
        if (!file->open(QIODevice::ReadOnly))
            return false;
        // Set only once everything above has succeeded, so after a failed open m_file stays null
        // and readPiece() has nothing to read.
        m_file = file;
        m_entryInflated = 0;
        m_failed = false;
        return true;
    }

    // The next piece of the open entry; false at its end or when it fails or breaks the bounds.
    bool readPiece(QByteArray *piece)
    {
        // The regular end: false without m_failed.
        if (!m_file || m_file->atEnd())
            return false;
        piece->resize(1 << 16);
        const qint64 read = m_file->read(piece->data(), piece->size());
        // The entry was not at its end, so getting no bytes means damaged data or a read error.
        if (read <= 0) {
            m_failed = true;
            return false;
        }
        piece->resize(int(read));
        m_entryInflated += read;
        m_totalInflated += read;
        // Checked after each piece, so an entry runs past its limit by less than one piece of 64
        // KiB before it is stopped.
        if (m_entryInflated > m_limit) {
            m_failed = true;
            return false;
        }
        return true;
    }

    bool more()
    {
        QByteArray piece;
        if (!readPiece(&piece))
            return false;
        m_xml.addData(piece);
        return true;
    }

    QuaZip m_zip;
    bool m_open = false;
    // The entry being read, owned by readPart() or readBytes(); null between parts.
    QuaZipFile *m_file = nullptr;
    QXmlStreamReader m_xml;
    // The limit and the count of the current entry; m_totalInflated runs on over all entries.
    qint64 m_limit = 0;
    qint64 m_entryInflated = 0;
    qint64 m_totalInflated = 0;
    bool m_failed = false;
};

// A path inside the package, from a relationship's target and the folder of its source part.
QString partPath(const QString &folder, const QString &target)
{
    // Entry names in the zip have no leading slash: "/xl/workbook.xml" is stored as
    // "xl/workbook.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(QLatin1Char('/'));
    // From folder "xl/worksheets", the target "../media/a.xml" drops "worksheets" and gives
    // "xl/media/a.xml"; a "." adds nothing.
    for (const QString &part : target.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            parts.removeLast();
        else if (part != QLatin1String("."))
            parts.append(part);
        if (parts.isEmpty() && part == QLatin1String(".."))
            return QString();
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl"; a part at the root of the package gives an empty folder.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The target is already a path inside the package. A default-constructed one has an empty type, so
// typeIs() rejects the result of looking up an unknown id.
struct Relationship
{
    QString type;
    QString target;
};

// The relationships of a part, by id; empty when it has none.
QHash<QString, Relationship> relationships(Package &package, const QString &part)
{
    // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels". An empty part name
    // gives "_rels/.rels", those of the package itself.
    const QString folder = folderOf(part);
    const QString name = (folder.isEmpty() ? QString() : folder + QLatin1Char('/'))
        + QStringLiteral("_rels/") + part.mid(folder.isEmpty() ? 0 : folder.size() + 1)
        + QStringLiteral(".rels");
    // A missing relationships part is no error, so the result of readPart() is not used; entries
    // read before a failure stay in the hash.
    QHash<QString, Relationship> result;
    package.readPart(name, [&](QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::StartElement
            && package.xml().name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attributes = package.xml().attributes();
            // Targets are relative to the folder of the source part, so they are resolved here
            // while that folder is known. An id given twice keeps its later entry.
            result.insert(attributes.value(QLatin1String("Id")).toString(),
                {attributes.value(QLatin1String("Type")).toString(),
                    partPath(folder, attributes.value(QLatin1String("Target")).toString())});
        }
        return true;
    });
    return result;
}

bool typeIs(const Relationship &relationship, const char *kind)
{
    // Only the last segment of the type URI is compared, whatever stands before it. The slash
    // makes it match the whole segment and not just its tail.
    return relationship.type.endsWith(QLatin1Char('/') + QLatin1String(kind));
}

// A cell that holds a value, with its zero-based position in the sheet. Cells without a value are
// not stored.
struct Cell
{
    int row;
    int column;
    QVariant value;
};

// The latin-1 bytes of an attribute's value; other characters become '?', which no value the
// reader looks for holds.
QByteArray bytesOf(const QStringRef &value)
{
    return value.toLatin1();
}

// As the scanner's Sink it receives rows and cells by callback; readSheetWithQt() calls the same
// row() and cellStart() itself. Strings and styles are appended and never cleared, so one object
// reads one workbook.
class BookReader final : public XlsxSheetScanner::Sink
{
public:
    BookReader(QIODevice *device, XlsxReader::SheetParser parser)
        : m_package(device)
        , m_parser(parser)
    { }

    bool read(RowSink *sink)
    {
        if (!m_package.isOpen())
            return false;
        // The usual place of the workbook, used when the package's relationships name none.
        QString book = QStringLiteral("xl/workbook.xml");
        for (const Relationship &relationship : relationships(m_package, QString())) {
            if (typeIs(relationship, "officeDocument"))
                book = relationship.target;
        }
        const QHash<QString, Relationship> bookRelationships = relationships(m_package, book);
        QString sheet;
        if (!readBook(book, bookRelationships, &sheet))
            return false;
        // The hash gives these in no fixed order, which is fine because strings and styles do not
        // depend on each other. A workbook may lack either part, but one that it lists and that
        // cannot be read fails the whole read.
        for (const Relationship &relationship : bookRelationships) {
            if (typeIs(relationship, "sharedStrings") && !readStrings(relationship.target))
                return false;
            if (typeIs(relationship, "styles") && !readStyles(relationship.target))
                return false;
        }
        // The sink gets no row unless the sheet was read to its end.
        return readSheet(sheet) && usedRange(sink);
    }

private:
    // The date system and the first visible worksheet.
    bool readBook(
        const QString &book, const QHash<QString, Relationship> &relationships, QString *sheet)
    {
        QXmlStreamReader &xml = m_package.xml();
        const bool read = m_package.readPart(book, [&](QXmlStreamReader::TokenType token) {
            if (token != QXmlStreamReader::StartElement)
                return true;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                // Without the attribute the value is null and equals neither text, which leaves
                // the 1900 system.
                const QStringRef from1904 = attributes.value(QLatin1String("date1904"));
                m_dateSystem = from1904 == QLatin1String("1") || from1904 == QLatin1String("true")
                    ? ExcelDate::DateSystem::From1904
                    : ExcelDate::DateSystem::From1900;
            } else if (xml.name() == QLatin1String("sheet") && sheet->isEmpty()) {
                // A sheet without a state attribute is visible. Once a sheet is chosen, the
                // isEmpty() test above passes over the later ones.
                const QStringRef state = attributes.value(QLatin1String("state"));
                const Relationship relationship = relationships.value(
                    attributes.value(RelationshipsNamespace, QLatin1String("id")).toString());
                if (state != QLatin1String("hidden") && state != QLatin1String("veryHidden")
                    && typeIs(relationship, "worksheet"))
                    *sheet = relationship.target;
            }
            return true;
        });
        // A workbook whose worksheets are all hidden counts as unreadable.
        return read && !sheet->isEmpty();
    }

    bool readStrings(const QString &part)
    {
        return m_package.readPart(part, [&](QXmlStreamReader::TokenType token) {
            if (token != QXmlStreamReader::StartElement
                || m_package.xml().name() != QLatin1String("si"))
                return true;
            QString text;
            if (!readRichText(m_package, &text))
                return false;
            // Cells refer to strings by position, so an empty text must be appended too; leaving
            // it out would shift every later index.
            m_strings.append(text);
            return true;
        });
    }

    // The text runs of an <si> or <is> element, leaving out the phonetic guide (<rPh>).
    static bool readRichText(Package &p, QString *text)
    {
        // Two runs with the texts "Hel" and "lo" give "Hello", as each t element appends to the
        // same string. The phonetic guide has t elements of its own, so it has to be skipped whole
        // before the walk can reach them.
        return p.walk([&] {
            if (p.xml().name() == QLatin1String("rPh"))
                return p.skipElement() ? Package::Child::Done : Package::Child::Failed;
            if (p.xml().name() == QLatin1String("t"))
                return p.readText(text) ? Package::Child::Done : Package::Child::Failed;
            return Package::Child::Enter;
        });
    }

    bool readStyles(const QString &part)
    {
        // The formats the file defines, by id. An xf element is resolved against those read so
        // far, so this relies on numFmt elements coming before cellXfs, as the file format orders
        // them.
        QHash<int, ExcelDate::FormatKind> formats;
        // xf elements also occur in cellStyleXfs. Only those in cellXfs are counted by a cell's s
        // attribute; taking in the others would shift the styles of all cells.
        bool inCellFormats = false;
        QXmlStreamReader &xml = m_package.xml();
        return m_package.readPart(part, [&](QXmlStreamReader::TokenType token) {
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
                inCellFormats = false;
            if (token != QXmlStreamReader::StartElement)
                return true;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringRef name = xml.name();
            if (name == QLatin1String("numFmt")) {
                formats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                    ExcelDate::formatKind(attributes.value(QLatin1String("formatCode"))));
            } else if (name == QLatin1String("cellXfs")) {
                inCellFormats = true;
            } else if (name == QLatin1String("xf") && inCellFormats) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // A format defined in the file wins over the built-in one of the same id. The
                // position in m_styles is the number that cells give as their style.
                m_styles.append(formats.value(id, ExcelDate::builtInFormatKind(id)));
            }
            return true;
        });
    }

    // Through our scanner; where it meets what it does not take, through QXmlStreamReader.
    bool readSheet(const QString &part)
    {
        // Kept for the second parse, which inflates the same part again.
        const qint64 inflatedBefore = m_package.inflated();
        startSheet();
        if (m_parser == XlsxReader::SheetParser::QXmlStreamReaderOnly)
            return readSheetWithQt(part);
        XlsxSheetScanner scanner(this);
        XlsxSheetScanner::Outcome outcome = XlsxSheetScanner::Outcome::Scanning;
        const Package::Bytes read = m_package.readBytes(part, [&](const char *data, int size) {
            // The first outcome other than Scanning ends the inflating; it stays in `outcome` to
            // be judged below.
            outcome = scanner.feed(data, size);
            return outcome == XlsxSheetScanner::Outcome::Scanning;
        });
        // A missing, damaged or oversized part fails whatever parses it.
        if (read == Package::Bytes::Failed)
            return false;
        // finish() is for a part that was fed to its end; after a stop, `outcome` already holds
        // the answer of feed().
        if (read == Package::Bytes::Done)
            outcome = scanner.finish();
        if (outcome == XlsxSheetScanner::Outcome::Done)
            return true;
        // The scanner may have stored cells before it stopped, so both the byte count and the
        // cells go back to where they were.
        m_package.setInflated(inflatedBefore);
        startSheet();
        return readSheetWithQt(part);
    }

    void startSheet()
    {
        // With -1, a first row without a number becomes row 0, and a cell outside a row is
        // recognised by the negative row. Strings and styles stay, as they belong to the workbook.
        m_cells.clear();
        m_row = -1;
        m_column = -1;
    }

    bool readSheetWithQt(const QString &part)
    {
        QXmlStreamReader &xml = m_package.xml();
        return m_package.readPart(part, [&](QXmlStreamReader::TokenType token) {
            if (token != QXmlStreamReader::StartElement)
                return true;
            const QStringRef name = xml.name();
            if (name == QLatin1String("row")) {
                bool numbered = false;
                // A missing or unreadable number leaves `numbered` false, and row() then takes the
                // row after the last one.
                const int number = xml.attributes().value(QLatin1String("r")).toInt(&numbered);
                return row(numbered, number);
            }
            // readCell() consumes everything up to the end of the c element, so what lies inside a
            // cell never reaches this handler.
            if (name == QLatin1String("c"))
                return readCell(m_package);
            return true;
        });
    }

    bool readCell(Package &p)
    {
        // Taken before the walk below, which moves the parser on to other tokens.
        const QXmlStreamAttributes attributes = p.xml().attributes();
        CellStart cell;
        const QByteArray reference = bytesOf(attributes.value(QLatin1String("r")));
        cell.referenced = !reference.isEmpty();
        // Having no reference is allowed, having a bad one is not, so cellStart() needs both
        // flags.
        cell.validReference = cell.referenced
            && XlsxSheetScanner::cellPosition(
                reference.constData(), reference.size(), &cell.row, &cell.column);
        const QByteArray type = bytesOf(attributes.value(QLatin1String("t")));
        cell.type = XlsxSheetScanner::typeOf(type.constData(), type.size());
        // 0 when the attribute is missing, which is the first cell format.
        cell.style = attributes.value(QLatin1String("s")).toInt();
        if (!cellStart(cell))
            return false;

        QString text;
        bool hasValue = false;
        const bool walked = p.walk([&] {
            bool read = false;
            if (p.xml().name() == QLatin1String("v")) {
                hasValue = true;
                read = p.readText(&text);
            } else if (p.xml().name() == QLatin1String("is")) {
                hasValue = true;
                read = readRichText(p, &text);
            } else {
                // Other children, such as the formula in f, are passed over; the result stored
                // beside it in v is what counts.
                read = p.skipElement();
            }
            return read ? Package::Child::Done : Package::Child::Failed;
        });
        // A cell with formatting alone is not stored, so it does not widen the used range.
        return walked && (!hasValue || addCell(text));
    }

    bool row(bool numbered, int number) override
    {
        // Files count rows from 1: r="5" gives row 4, and a row without a number after it gives 5.
        // The 64-bit sum keeps the smallest int from overflowing when 1 is taken off.
        const qint64 row = numbered ? qint64(number) - 1 : qint64(m_row) + 1;
        if (row < 0 || row >= MaxSheetRows)
            return false;
        m_row = int(row);
        // Cells without a reference start again at column 0 in the new row.
        m_column = -1;
        return true;
    }

    bool cellStart(const CellStart &cell) override
    {
        if (m_row < 0 || (cell.referenced && !cell.validReference))
            return false;
        // A cell without a reference follows its predecessor: after C5 (column 2) comes column 3.
        // A reference has to name the row that is open, so A7 inside row 5 fails the sheet.
        const int row = cell.referenced ? cell.row : m_row;
        const int column = cell.referenced ? cell.column : m_column + 1;
        if (row != m_row || column >= MaxSheetColumns)
            return false;
        m_column = column;
        // Kept for the value, which arrives later through cellEnd() or addCell().
        m_cellType = cell.type;
        m_cellStyle = cell.style;
        return true;
    }

    bool cellEnd(bool hasValue, const char *text, int size) override
    {
        if (!hasValue)
            return true;
        // Plain numbers and string indexes straight from their digits; the rest as text.
        if (m_cellType == CellStart::Type::Number) {
            double number = 0;
            // The form is checked first because from_chars also takes texts such as "inf" and
            // "nan".
            if (isPlainNumber(text, size)) {
                const auto parsed = std::from_chars(text, text + size, number);
                // Zero and infinity are left to Qt, which refuses underflows and overflows.
                if (parsed.ec == std::errc() && parsed.ptr == text + size && number != 0.0
                    && std::isfinite(number)) {
                    m_cells.push_back({m_row, m_column, numberValue(number)});
                    return true;
                }
            }
        } else if (m_cellType == CellStart::Type::Shared && size > 0 && size <= 9 && text[0] >= '0'
            && text[0] <= '9') {
            // At most nine digits get here, so the largest index, 999999999, fits an int. What
            // does not parse to its last character is left to addCell().
            int index = 0;
            const auto parsed = std::from_chars(text, text + size, index);
            if (parsed.ec == std::errc() && parsed.ptr == text + size) {
                // An index beyond the string table fails the sheet instead of giving an empty
                // cell.
                if (index < 0 || index >= m_strings.size())
                    return false;
                m_cells.push_back({m_row, m_column, m_strings.at(index)});
                return true;
            }
        }
        return addCell(QString::fromUtf8(text, size));
    }

    // "-12.5e3": what from_chars reads exactly as QString::toDouble does.
    static bool isPlainNumber(const char *text, int size)
    {
        // Longer texts are not refused, they only take the slower way through QString.
        if (size == 0 || size > 32)
            return false;
        int at = text[0] == '-' ? 1 : 0;
        // Moves past a run of digits and demands at least one, so "5.", ".5" and "1e" are turned
        // down. In "-12.5e3", `at` goes from 1 to 3 over "12", to 5 over ".5" and to 7 over "e3",
        // which is the size.
        const auto digits = [&] {
            const int from = at;
            while (at < size && text[at] >= '0' && text[at] <= '9')
                ++at;
            return at > from;
        };
        if (!digits())
            return false;
        if (at < size && text[at] == '.') {
            ++at;
            if (!digits())
                return false;
        }
        if (at < size && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < size && (text[at] == '-' || text[at] == '+'))
                ++at;
            if (!digits())
                return false;
        }
        return at == size;
    }

    bool addCell(const QString &text)
    {
        QVariant value;
        // A value that does not fit its type fails the whole sheet, for example an empty v element
        // in a number cell; in a text cell the same gives an empty string.
        if (!cellValue(text, &value))
            return false;
        m_cells.push_back({m_row, m_column, value});
        return true;
    }

    // A number, or the date-time it stands for in a date or time format.
    QVariant numberValue(double number)
    {
        // A style number outside the table counts as a plain number.
        const ExcelDate::FormatKind kind = m_cellStyle >= 0 && m_cellStyle < m_styles.size()
            ? m_styles.at(m_cellStyle)
            : ExcelDate::FormatKind::Number;
        if (kind != ExcelDate::FormatKind::Number) {
            // In a date format, 43831 is 2020-01-01 in the 1900 system but 2024-01-02 in the 1904
            // system, so readBook() has to run before the cells are read. A number that gives no
            // valid date stays a number.
            const QDateTime time = m_localTimes.dateTime(number, m_dateSystem);
            if (time.isValid())
                return time;
        }
        return number;
    }

    bool cellValue(const QString &text, QVariant *value)
    {
        switch (m_cellType) {
        case CellStart::Type::Number: {
            bool isNumber = false;
            const double number = text.toDouble(&isNumber);
            if (!isNumber)
                return false;
            *value = numberValue(number);
            break;
        }
        case CellStart::Type::Shared: {
            bool isIndex = false;
            const int index = text.toInt(&isIndex);
            if (!isIndex || index < 0 || index >= m_strings.size())
                return false;
            *value = m_strings.at(index);
            break;
        }
        case CellStart::Type::Boolean:
            *value = text.trimmed() == QLatin1String("1");
            break;
        case CellStart::Type::Date: {
            // This type holds ISO 8601 text and no day number, so neither style nor date system
            // plays a part. Text that is no date is kept as it is.
            const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
            *value = time.isValid() ? QVariant(time) : QVariant(text);
            break;
        }
        case CellStart::Type::Text:
            // "str" (a formula's text), "inlineStr" and "e" (an error value such as "#N/A").
            *value = text;
            break;
        }
        return true;
    }

    // Row by row into one row reused; a cell given twice keeps its last value.
    bool usedRange(RowSink *sink)
    {
        // A sheet without values is a success with no rows.
        if (m_cells.empty())
            return true;
        int top = MaxSheetRows, left = MaxSheetColumns, bottom = 0, right = 0;
        for (const Cell &cell : m_cells) {
            top = std::min(top, cell.row);
            bottom = std::max(bottom, cell.row);
            left = std::min(left, cell.column);
            right = std::max(right, cell.column);
        }
        const qint64 height = bottom - top + 1;
        const qint64 width = right - left + 1;
        // Two cells in A1 and XFD1048576 would span 17,179,869,184 positions. An area of more than
        // a million is therefore taken only if there is at least about one stored cell for every
        // 64 positions; smaller areas pass however empty they are.
        if (height * width > 1000000 && qint64(m_cells.size()) < height * width / 64)
            return false;
        const auto before = [](const Cell &a, const Cell &b) {
            return a.row < b.row || (a.row == b.row && a.column < b.column);
        };
        // Cells may come out of order, while the loop below needs them by row. The sort has to be
        // stable so that a cell given twice keeps its order in the file and the later value is
        // written last. Cells already in order cost just the check.
        if (!std::is_sorted(m_cells.begin(), m_cells.end(), before))
            std::stable_sort(m_cells.begin(), m_cells.end(), before);
        QVariantList values;
        values.reserve(int(width));
        for (int column = 0; column < width; ++column)
            values.append(QVariant());
        auto cell = m_cells.cbegin();
        for (int row = top; row <= bottom; ++row) {
            // Clears what the row before left behind. A sink that keeps a copy of the list is not
            // affected, because Qt's shared lists detach on writing.
            for (int column = 0; column < width; ++column)
                values[column] = QVariant();
            // `cell` passes over the list once for all rows together. A row without cells takes
            // none and is handed over as nulls, so the rows keep their distances.
            for (; cell != m_cells.cend() && cell->row == row; ++cell)
                values[cell->column - left] = cell->value;
            sink->takeRow(values);
        }
        return true;
    }

    Package m_package;
    XlsxReader::SheetParser m_parser;
    ExcelDate::DateSystem m_dateSystem = ExcelDate::DateSystem::From1900;
    LocalDateTimes m_localTimes;
    QStringList m_strings;
    QVector<ExcelDate::FormatKind> m_styles;
    // Moved, not copied, as it grows.
    std::vector<Cell> m_cells;
    int m_row = -1;
    int m_column = -1;
    // Type and style of the cell last started, valid until the next cellStart().
    CellStart::Type m_cellType = CellStart::Type::Number;
    int m_cellStyle = 0;
};
} // namespace

bool XlsxReader::readFirstSheet(const QString &fileName, RowSink *sink)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The reader is a temporary that ends with this statement, so its zip is closed while `file`
    // still exists.
    return BookReader(&file, SheetParser::Scanner).read(sink);
}

bool XlsxReader::readFirstSheet(const QString &fileName, QList<QVariantList> *rows)
{
    return RowList::collect(rows, [&](RowSink *sink) { return readFirstSheet(fileName, sink); });
}

bool XlsxReader::readFirstSheetOf(const QByteArray &file, QList<QVariantList> *rows)
{
    return readFirstSheetOf(file, rows, SheetParser::Scanner);
}

bool XlsxReader::readFirstSheetOf(
    const QByteArray &file, QList<QVariantList> *rows, SheetParser parser)
{
    return RowList::collect(
        rows, [&](RowSink *sink) { return readFirstSheetOf(file, sink, parser); });
}

bool XlsxReader::readFirstSheetOf(const QByteArray &file, RowSink *sink, SheetParser parser)
{
    // QBuffer wants a byte array it could change. This copy shares the caller's data, and since
    // the buffer is opened for reading only, the bytes are not duplicated.
    QByteArray bytes(file);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return BookReader(&buffer, parser).read(sink);
}
