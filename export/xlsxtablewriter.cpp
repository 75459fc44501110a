// Written by our own code instead of libxlsxwriter: with libxlsxwriter 1.1.4 (Debian 12) a table
// of 65,535 rows took 341 ms and one of 1,000,000 rows 5.3 s, 95 % of it inside the library: zlib
// deflating at its default level (about 55 %; that version offers no other level) and fprintf for
// every cell (about 40 %). Here a row is put together in a buffer with std::to_chars, QuaZip
// deflates the parts at level 1 as they are written, and the file goes straight through the safe
// save path instead of a scratch file and a copy.
#include "export/xlsxtablewriter.h"

#include "export/exceldate.h"
#include "export/readingtable.h"
#include "export/safesave.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

namespace {
const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char MainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char RelationshipsNamespace[]
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The two number formats the cells refer to by their style index.
const int TimeStyle = 1;
const int ValueStyle = 2;

// Every text of the workbook once, in the order the cells first use it.
class SharedStrings
{
public:
    int indexOf(const QString &text)
    {
        ++m_uses;
        auto found = m_indexes.constFind(text);
        if (found == m_indexes.cend()) {
            found = m_indexes.insert(text, m_texts.size());
            m_texts.append(text);
        }
        return found.value();
    }
    const QVector<QString> &texts() const { return m_texts; }
    int uses() const { return m_uses; }

private:
    QHash<QString, int> m_indexes;
    QVector<QString> m_texts;
    int m_uses = 0;
};

// One part of the package, deflated into the zip as its XML is appended; the XML is handed over
// in pieces of a few hundred kilobytes, so that memory stays small however long the sheet.
class Part
{
public:
    Part(QuaZip *zip, const char *name)
        : m_file(zip)
    {
        QuaZipNewInfo info(QString::fromLatin1(name));
        info.setPermissions(
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Level 1: the XML repeats itself so much that it still shrinks to a fifth or so.
        m_ok = m_file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 1);
        m_buffer.reserve(PieceSize + 64 * 1024);
    }
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

    Part &operator<<(const char *text)
    {
        m_buffer.append(text);
        return *this;
    }
    Part &operator<<(const QByteArray &text)
    {
        m_buffer.append(text);
        return *this;
    }
    // The shortest text that reads back as the same number.
    Part &operator<<(double number)
    {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, number).ptr;
        m_buffer.append(text, int(end - text));
        return *this;
    }
    Part &operator<<(qint64 number)
    {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, number).ptr;
        m_buffer.append(text, int(end - text));
        return *this;
    }
    Part &operator<<(int number) { return *this << qint64(number); }

    // Hands the XML so far to the zip once it makes a piece.
    bool pass()
    {
        if (m_buffer.size() < PieceSize)
            return m_ok;
        return flush();
    }
    bool close()
    {
        if (!flush())
            return false;
        m_file.close();
        return m_file.getZipError() == ZIP_OK;
    }

private:
    static constexpr int PieceSize = 256 * 1024;

    bool flush()
    {
        m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

    QuaZipFile m_file;
    QByteArray m_buffer;
    bool m_ok = false;
};

// A text as XML character data: markup characters as entities, control characters, which XML
// cannot hold, as the _xHHHH_ escapes spreadsheet files use.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        default:
            if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", uint(uchar(c)));
                out.append(code);
            } else {
                out.append(c);
            }
        }
    }
    return out;
}

// Column letters A to E: the sheets have five columns at most.
const char ColumnLetters[] = "ABCDE";

// The width of a column of `characters` digits as the file keeps it: with the padding of the
// default font, in 1/256 of a character.
double columnWidth(double characters)
{
    const double digitPixels = 7.0;
    const double padding = 5.0;
    const int pixels = int(characters * digitPixels + 0.5);
    return int((pixels + padding) / digitPixels * 256.0) / 256.0;
}

void writeColumns(Part &part, const double (&characters)[5])
{
    part << "<cols>";
    for (int column = 0; column < 5; ++column) {
        part << "<col min=\"" << column + 1 << "\" max=\"" << column + 1 << "\" width=\""
             << columnWidth(characters[column]) << "\" customWidth=\"1\"/>";
    }
    part << "</cols>";
}

void beginSheet(Part &part, const QByteArray &dimension, bool selected)
{
    part << XmlDeclaration << "<worksheet xmlns=\"" << MainNamespace << "\" xmlns:r=\""
         << RelationshipsNamespace << "\"><dimension ref=\"" << dimension
         << "\"/><sheetViews><sheetView " << (selected ? "tabSelected=\"1\" " : "")
         << "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
}

bool endSheet(Part &part)
{
    part << "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
            "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    return part.close();
}

// One cell, its reference made of the column letter and the row's digits.
class Row
{
public:
    Row(Part &part, int row)
        : m_part(part)
    {
        m_digits = QByteArray::number(row);
        m_part << "<row r=\"" << m_digits << "\">";
    }
    ~Row() { m_part << "</row>"; }
    Row(const Row &) = delete;
    Row &operator=(const Row &) = delete;

    void number(int column, double value, int style = 0)
    {
        // A spreadsheet cell holds no infinity and no NaN: such a cell stays empty.
        if (!std::isfinite(value))
            return;
        begin(column);
        if (style)
            m_part << "\" s=\"" << style;
        m_part << "\"><v>" << value << "</v></c>";
    }
    void text(int column, int sharedString)
    {
        begin(column);
        m_part << "\" t=\"s\"><v>" << sharedString << "</v></c>";
    }

private:
    void begin(int column)
    {
        const char reference[2] = {ColumnLetters[column], '\0'};
        m_part << "<c r=\"" << reference << m_digits;
    }

    Part &m_part;
    QByteArray m_digits;
};

double serialOf(const QDateTime &time)
{
    if (!time.isValid())
        return -1;
    const QTime clock = time.time();
    const double serial = ExcelDate::serial(time.date(), clock.msecsSinceStartOfDay() / 1000);
    return serial < 0 ? serial : serial + clock.msec() / 86400000.0;
}

bool writeReadings(QuaZip *zip, const ReadingTable &table, SharedStrings &strings)
{
    Part part(zip, "xl/worksheets/sheet1.xml");
    beginSheet(part, "A1:E" + QByteArray::number(table.rows.size() + 1), true);
    int basisWidth = 5;
    for (const ReadingRow &row : table.rows)
        basisWidth = std::max(basisWidth, int(row.basis.size()));
    writeColumns(part,
        {std::max(4.0, QString::number(table.rows.size()).size() + 1.0), 20.0, 10.0,
            std::max(5.0, table.unit.size() + 1.0), basisWidth + 1.0});
    part << "<sheetData>";
    {
        Row header(part, 1);
        const QStringList headers = ReadingTable::headers();
        for (int column = 0; column < headers.size(); ++column)
            header.text(column, strings.indexOf(headers.at(column)));
    }
    const int unit = table.unit.isEmpty() ? -1 : strings.indexOf(table.unit);
    QString lastBasis;
    int basis = -1;
    for (int index = 0; index < table.rows.size(); ++index) {
        const ReadingRow &reading = table.rows.at(index);
        {
            Row row(part, index + 2);
            row.number(0, index + 1);
            const double serial = serialOf(reading.time);
            if (serial >= 0)
                row.number(1, serial, TimeStyle);
            if (reading.overRange)
                row.text(2, strings.indexOf(ReadingTable::overRangeText(reading.overRange)));
            else
                row.number(2, reading.value, ValueStyle);
            if (unit >= 0)
                row.text(3, unit);
            if (index == 0 || reading.basis != lastBasis) {
                lastBasis = reading.basis;
                basis = lastBasis.isEmpty() ? -1 : strings.indexOf(lastBasis);
            }
            if (basis >= 0)
                row.text(4, basis);
        }
        if (!part.pass())
            return false;
    }
    return endSheet(part);
}

bool writeSummary(QuaZip *zip, const ReadingTable &table, SharedStrings &strings)
{
    Part part(zip, "xl/worksheets/sheet2.xml");
    int columns = 0;
    for (const QVariantList &cells : table.summary)
        columns = std::max(columns, int(cells.size()));
    columns = std::min(columns, 5);
    beginSheet(part,
        table.summary.isEmpty() ? QByteArray("A1")
                                : "A1:" + QByteArray(1, ColumnLetters[std::max(columns, 1) - 1])
                + QByteArray::number(table.summary.size()),
        false);
    // Labels, then the values or an inspection's criteria (the longest about 56 characters),
    // figures, limits and notes.
    writeColumns(part, {14, 58, 14, 14, 30});
    part << "<sheetData>";
    for (int index = 0; index < table.summary.size(); ++index) {
        const QVariantList &cells = table.summary.at(index);
        Row row(part, index + 1);
        for (int column = 0; column < std::min(int(cells.size()), 5); ++column) {
            const QVariant &cell = cells.at(column);
            if (cell.type() == QVariant::Double || cell.type() == QVariant::Int) {
                row.number(column, cell.toDouble());
            } else {
                const QString text = cell.toString();
                if (!text.isEmpty())
                    row.text(column, strings.indexOf(text));
            }
        }
    }
    return endSheet(part);
}

bool writeSharedStrings(QuaZip *zip, const SharedStrings &strings)
{
    Part part(zip, "xl/sharedStrings.xml");
    part << XmlDeclaration << "<sst xmlns=\"" << MainNamespace << "\" count=\"" << strings.uses()
         << "\" uniqueCount=\"" << int(strings.texts().size()) << "\">";
    for (const QString &text : strings.texts()) {
        // Blanks at either end are kept only when the text says so.
        const bool blanks = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
        part << (blanks ? "<si><t xml:space=\"preserve\">" : "<si><t>") << escaped(text)
             << "</t></si>";
    }
    part << "</sst>";
    return part.close();
}

bool writeFixedPart(QuaZip *zip, const char *name, const QByteArray &xml)
{
    Part part(zip, name);
    part << XmlDeclaration << xml;
    return part.close();
}

// The parts that are the same in every file but for the value's number format.
bool writePackage(QuaZip *zip, const ReadingTable &table)
{
    const QByteArray relationship = "<Relationship Id=\"rId";
    const QByteArray officeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/";
    const QByteArray contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const QByteArray worksheet = contentType + "worksheet+xml\"/>";
    return writeFixedPart(zip, "[Content_Types].xml",
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" ContentType=\""
                   + contentType
                   + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
                     "ContentType=\""
                   + worksheet + "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\""
                   + worksheet + "<Override PartName=\"/xl/styles.xml\" ContentType=\""
                   + contentType
                   + "styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\""
                   + contentType + "sharedStrings+xml\"/></Types>")
        && writeFixedPart(zip, "_rels/.rels",
            "<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + relationship + "1\" Type=\"" + officeDocument
                + "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
        && writeFixedPart(zip, "xl/workbook.xml",
            QByteArray("<workbook xmlns=\"") + MainNamespace + "\" xmlns:r=\""
                + RelationshipsNamespace
                + "\"><bookViews><workbookView/></bookViews><sheets>"
                  "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                  "<sheet name=\"Summary\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>")
        && writeFixedPart(zip, "xl/_rels/workbook.xml.rels",
            "<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + relationship + "1\" Type=\"" + officeDocument
                + "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>" + relationship
                + "2\" Type=\"" + officeDocument
                + "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>" + relationship
                + "3\" Type=\"" + officeDocument + "relationships/styles\" Target=\"styles.xml\"/>"
                + relationship + "4\" Type=\"" + officeDocument
                + "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
        && writeFixedPart(zip, "xl/styles.xml",
            QByteArray("<styleSheet xmlns=\"") + MainNamespace
                + "\"><numFmts count=\"2\">"
                  "<numFmt numFmtId=\"164\" formatCode=\"yyyy-MM-dd hh:mm:ss\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\""
                + (table.decimals == 1 ? "0.0" : "0.00")
                + "\"/></numFmts>"
                  "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/>"
                  "<family val=\"2\"/></font></fonts>"
                  "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                  "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                  "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
                  "</border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                  "borderId=\"0\"/></cellStyleXfs>"
                  "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                  "borderId=\"0\" xfId=\"0\"/>"
                  "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyNumberFormat=\"1\"/>"
                  "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyNumberFormat=\"1\"/></cellXfs>"
                  "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                  "builtinId=\"0\"/></cellStyles></styleSheet>");
}
} // namespace

bool XlsxTableWriter::write(const ReadingTable &table, const QString &fileName)
{
    if (table.rows.size() > MaxReadings)
        return false;
    return SafeSave::write(fileName, [&table](QIODevice *out) {
        QuaZip zip(out);
        // The safe save closes the file once all went well.
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        SharedStrings strings;
        const bool written = writePackage(&zip, table) && writeReadings(&zip, table, strings)
            && writeSummary(&zip, table, strings) && writeSharedStrings(&zip, strings);
        zip.close();
        return written && zip.getZipError() == ZIP_OK;
    });
}
