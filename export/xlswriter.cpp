#include "export/xlswriter.h"

#include "export/biffrecord.h"
#include "export/worksheet.h"

#include <QBuffer>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using Biff::MaxRecordData;
using Biff::Record;

const int BuiltInStyleXfs = 15;
const int DefaultCellXf = 15;
const int TextFormat = 49; // the built-in "@"
const quint16 AllBordersOffFill = 0x20C0; // pattern colours 64 and 65, the system defaults

// Appends little-endian records to a buffer; one record is open at a time. The buffer grows in
// large steps: a resize per field cost more than the fields themselves.
class BiffWriter
{
public:
    BiffWriter(QByteArray &out, int capacity)
        : m_out(out)
    {
        m_out.resize(capacity);
        m_data = m_out.data();
    }

    int position() const { return m_size; }
    int recordStart() const { return m_recordStart; }
    int recordSize() const { return position() - m_recordStart - 4; }
    const char *data() const { return m_data; }
    // Hands what was written to `out` and starts again at the buffer's beginning; between
    // records only.
    bool drainTo(QIODevice *out)
    {
        const bool written = out->write(m_data, m_size) == m_size;
        m_size = 0;
        return written;
    }

    void begin(Record type)
    {
        m_recordStart = position();
        u16(quint16(type));
        u16(0);
    }
    void end() { qToLittleEndian(quint16(recordSize()), m_data + m_recordStart + 2); }

    void u8(quint8 value) { *grow(1) = char(value); }
    void u16(quint16 value) { qToLittleEndian(value, grow(2)); }
    void u32(quint32 value) { qToLittleEndian(value, grow(4)); }
    void f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, grow(8));
    }
    void patch32(int at, quint32 value) { qToLittleEndian(value, m_data + at); }

    // A whole cell record at once, as begin(), the fields and end() would write it: row, column,
    // cell format and a value of 4 or 8 bytes. One growth of the stream instead of six.
    template<typename Value>
    void cell(Record type, quint16 row, quint16 column, quint16 xf, Value value)
    {
        constexpr int size = 6 + int(sizeof(Value));
        m_recordStart = position();
        char *at = grow(4 + size);
        qToLittleEndian(quint16(type), at);
        qToLittleEndian(quint16(size), at + 2);
        qToLittleEndian(row, at + 4);
        qToLittleEndian(column, at + 6);
        qToLittleEndian(xf, at + 8);
        qToLittleEndian(value, at + 10);
    }

    // Characters from..from+count of a text, one byte each or UTF-16.
    void characters(const QString &text, int from, int count, bool wide)
    {
        const QChar *c = text.constData() + from;
        if (wide) {
            char *at = grow(count * 2);
            for (int i = 0; i < count; ++i)
                qToLittleEndian(c[i].unicode(), at + i * 2);
        } else {
            char *at = grow(count);
            for (int i = 0; i < count; ++i)
                at[i] = char(c[i].unicode());
        }
    }

    // A ShortXLUnicodeString of Latin-1 text: names of fonts and sheets.
    void shortText(const char *latin1)
    {
        const auto length = quint8(std::strlen(latin1));
        u8(length);
        u8(0);
        std::memcpy(grow(length), latin1, length);
    }

private:
    char *grow(int bytes)
    {
        if (m_size + bytes > m_out.size()) {
            m_out.resize(std::max(m_size + bytes, m_out.size() * 2));
            m_data = m_out.data();
        }
        char *at = m_data + m_size;
        m_size += bytes;
        return at;
    }

    QByteArray &m_out;
    char *m_data = nullptr;
    int m_size = 0;
    int m_recordStart = 0;
};

bool needsUtf16(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

// The shared string table: every text a cell holds once, in the order the cells give them.
struct StringTable
{
    QVector<int> texts; // indexes into the sheet's texts
    QVector<int> indexOfText; // per text of the sheet, its index in the table or -1
    quint32 cellCount = 0; // text cells
};

// The used area of the sheet: first row, last row + 1, first column, last column + 1.
struct Extent
{
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
};

// What the cells make: the string table, the used area and the bytes of the cell records.
struct SheetScan
{
    StringTable strings;
    Extent extent;
    qint64 cellBytes = 0;
};

bool fitsRk(double value)
{
    return std::floor(value) == value && value >= -536870912.0 && value <= 536870911.0;
}

// The record a cell is written as. A date-time stays a NUMBER: an RK keeps 30 bits and would cut
// off the time.
Record recordOf(SheetCell::Type type, double number)
{
    return type == SheetCell::Text                    ? Record::LabelSst
        : type == SheetCell::Number && fitsRk(number) ? Record::Rk
                                                      : Record::Number;
}

int recordBytes(Record type)
{
    return 4 + 6 + (type == Record::Number ? 8 : 4);
}

SheetScan scan(const Worksheet &sheet)
{
    SheetScan result;
    StringTable &table = result.strings;
    table.indexOfText.fill(-1, sheet.texts().size());
    Extent &extent = result.extent;
    bool any = false;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int column = 0; column < sheet.columnCount(); ++column) {
            const SheetCell::Type type = sheet.cellType(row, column);
            if (type == SheetCell::Empty)
                continue;
            if (!any) {
                extent = {row, row + 1, column, column + 1};
                any = true;
            }
            extent.endRow = row + 1;
            extent.firstColumn = std::min(extent.firstColumn, column);
            extent.endColumn = std::max(extent.endColumn, column + 1);
            result.cellBytes += recordBytes(recordOf(type, sheet.cellNumber(row, column)));
            if (type != SheetCell::Text)
                continue;
            int &index = table.indexOfText[sheet.cellText(row, column)];
            if (index < 0) {
                index = table.texts.size();
                table.texts.append(sheet.cellText(row, column));
            }
            ++table.cellCount;
        }
    }
    return result;
}

void writeBof(BiffWriter &out, quint16 substream)
{
    out.begin(Record::Bof);
    out.u16(Biff::Biff8Version);
    out.u16(substream);
    out.u16(0x0DBB); // build and year of the Excel 97 format
    out.u16(0x07CC);
    out.u32(0);
    out.u32(6); // lowest version that reads the file: BIFF8
    out.end();
}

void writeRecord16(BiffWriter &out, Record type, std::initializer_list<quint16> values)
{
    out.begin(type);
    for (const quint16 value : values)
        out.u16(value);
    out.end();
}

void writeFont(BiffWriter &out)
{
    out.begin(Record::Font);
    out.u16(200); // 10 points
    out.u16(0);
    out.u16(0x7FFF); // the window text colour
    out.u16(400); // normal weight
    out.u16(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.shortText("Arial");
    out.end();
}

void writeXf(BiffWriter &out, quint16 format, bool style, quint8 usedAttributes)
{
    out.begin(Record::Xf);
    out.u16(0); // font
    out.u16(format);
    out.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell the Normal style
    out.u8(0x20); // general horizontal, bottom vertical alignment
    out.u8(0);
    out.u8(0);
    out.u8(usedAttributes);
    out.u32(0);
    out.u32(0);
    out.u16(AllBordersOffFill);
    out.end();
}

void writeStrings(BiffWriter &out, const StringTable &table, const QVector<QString> &texts)
{
    const int unique = table.texts.size();
    const int perBucket = std::max(unique / 128 + 1, 8);
    QVector<quint32> bucketPositions;
    QVector<quint16> bucketOffsets;

    out.begin(Record::Sst);
    out.u32(table.cellCount);
    out.u32(quint32(unique));
    for (int i = 0; i < unique; ++i) {
        const QString &text = texts.at(table.texts.at(i));
        const bool wide = needsUtf16(text);
        const int charSize = wide ? 2 : 1;
        // A string's header and first character never straddle a record boundary.
        if (out.recordSize() + 3 + charSize > MaxRecordData) {
            out.end();
            out.begin(Record::Continue);
        }
        if (i % perBucket == 0) {
            bucketPositions.append(quint32(out.position()));
            bucketOffsets.append(quint16(out.position() - out.recordStart()));
        }
        out.u16(quint16(text.size()));
        out.u8(wide ? 1 : 0);
        int written = 0;
        for (;;) {
            const int room = (MaxRecordData - out.recordSize()) / charSize;
            const int count = std::min(room, int(text.size()) - written);
            out.characters(text, written, count, wide);
            written += count;
            if (written == text.size())
                break;
            // The rest goes on in a CONTINUE record that repeats the encoding flag.
            out.end();
            out.begin(Record::Continue);
            out.u8(wide ? 1 : 0);
        }
    }
    out.end();

    out.begin(Record::ExtSst);
    out.u16(quint16(perBucket));
    for (int bucket = 0; bucket < bucketPositions.size(); ++bucket) {
        out.u32(bucketPositions.at(bucket));
        out.u16(bucketOffsets.at(bucket));
        out.u16(0);
    }
    out.end();
}

// Fonts, number formats, cell formats, the sheet's entry and the string table. Returns where
// the sheet's stream offset is to be filled in.
int writeGlobals(BiffWriter &out, const QStringList &formats, const StringTable &table,
    const QVector<QString> &texts)
{
    writeBof(out, Biff::GlobalsSubstream);
    writeRecord16(out, Record::CodePage, {1200}); // UTF-16
    writeRecord16(out, Record::Window1, {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258});
    writeRecord16(out, Record::DateMode, {0}); // the 1900 date system
    for (int font = 0; font < 5; ++font)
        writeFont(out);

    QVector<quint16> formatIds;
    int nextCustom = Biff::FirstCustomFormat;
    for (const QString &format : formats) {
        if (format == QLatin1String("@")) {
            formatIds.append(TextFormat);
            continue;
        }
        formatIds.append(quint16(nextCustom));
        out.begin(Record::Format);
        out.u16(quint16(nextCustom++));
        const bool wide = needsUtf16(format);
        out.u16(quint16(format.size()));
        out.u8(wide ? 1 : 0);
        out.characters(format, 0, format.size(), wide);
        out.end();
    }

    writeXf(out, 0, true, 0);
    for (int xf = 1; xf < BuiltInStyleXfs; ++xf)
        writeXf(out, 0, true, 0xF4);
    writeXf(out, 0, false, 0);
    for (const quint16 format : formatIds)
        writeXf(out, format, false, 0x04); // own number format
    writeRecord16(out, Record::Style, {0x8000, 0xFF00}); // built-in Normal style on XF 0

    out.begin(Record::BoundSheet);
    const int sheetOffsetAt = out.position();
    out.u32(0);
    out.u8(0); // visible
    out.u8(0); // worksheet
    out.shortText("Sheet1");
    out.end();

    writeStrings(out, table, texts);
    writeRecord16(out, Record::Eof, {});
    return sheetOffsetAt;
}

// The sheet's records before its cells: column widths and the used area.
void writeSheetStart(BiffWriter &out, const Worksheet &sheet, const Extent &extent)
{
    writeBof(out, Biff::WorksheetSubstream);
    for (int column = 0; column < sheet.columnCount(); ++column) {
        const int width = sheet.columnWidth(column);
        if (width > 0) {
            writeRecord16(out, Record::ColInfo,
                {quint16(column), quint16(column), quint16(width), DefaultCellXf, 0x0006, 0});
        }
    }
    out.begin(Record::Dimensions);
    out.u32(quint32(extent.firstRow));
    out.u32(quint32(extent.endRow));
    out.u16(quint16(extent.firstColumn));
    out.u16(quint16(extent.endColumn));
    out.u16(0);
    out.end();
}

// The cells, handed to `out` whenever the buffer holds a good piece of them.
bool writeCells(
    BiffWriter &buffer, QIODevice *out, const Worksheet &sheet, const StringTable &table)
{
    const int pieceSize = 256 * 1024;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int column = 0; column < sheet.columnCount(); ++column) {
            const SheetCell::Type cellType = sheet.cellType(row, column);
            if (cellType == SheetCell::Empty)
                continue;
            const double number = sheet.cellNumber(row, column);
            const int format = sheet.numberFormat(row, column);
            const auto xf = quint16(format < 0 ? DefaultCellXf : DefaultCellXf + 1 + format);
            const Record type = recordOf(cellType, number);
            if (type == Record::LabelSst) {
                buffer.cell(type, quint16(row), quint16(column), xf,
                    quint32(table.indexOfText.at(sheet.cellText(row, column))));
            } else if (type == Record::Rk) {
                buffer.cell(
                    type, quint16(row), quint16(column), xf, quint32(qint32(number) * 4) | 2);
            } else {
                quint64 bits;
                std::memcpy(&bits, &number, sizeof bits);
                buffer.cell(type, quint16(row), quint16(column), xf, bits);
            }
        }
        if (buffer.position() >= pieceSize && !buffer.drainTo(out))
            return false;
    }
    return true;
}

void writeSheetEnd(BiffWriter &out)
{
    out.begin(Record::Window2);
    for (const quint16 value : {0x06B6, 0, 0, 0x0040, 0, 0, 0})
        out.u16(value);
    out.u32(0);
    out.end();
    writeRecord16(out, Record::Eof, {});
}
} // namespace

bool XlsWriter::writeWorkbookStream(
    const Worksheet &sheet, QIODevice *out, const std::function<bool(qint64 size)> &sized)
{
    const SheetScan cells = scan(sheet);
    QByteArray globals;
    BiffWriter globalsOut(globals, 4096);
    const int sheetOffsetAt
        = writeGlobals(globalsOut, sheet.numberFormats(), cells.strings, sheet.texts());
    // Readers find the sheet through this offset.
    globalsOut.patch32(sheetOffsetAt, quint32(globalsOut.position()));

    // The sheet goes out through a buffer of a few hundred kilobytes; its start and end are
    // written first to know the stream's size.
    QByteArray sheetBuffer;
    BiffWriter sheetOut(sheetBuffer, 512 * 1024);
    writeSheetStart(sheetOut, sheet, cells.extent);
    QByteArray end;
    BiffWriter endOut(end, 64);
    writeSheetEnd(endOut);
    const qint64 size
        = qint64(globalsOut.position()) + sheetOut.position() + cells.cellBytes + endOut.position();

    if (!sized(size))
        return false;
    const qint64 start = out->pos();
    return globalsOut.drainTo(out) && writeCells(sheetOut, out, sheet, cells.strings)
        && sheetOut.drainTo(out) && endOut.drainTo(out) && out->pos() - start == size;
}

QByteArray XlsWriter::workbookStream(const Worksheet &sheet)
{
    QByteArray stream;
    QBuffer buffer(&stream);
    const bool written = buffer.open(QIODevice::WriteOnly)
        && writeWorkbookStream(sheet, &buffer, [&stream](qint64 size) {
               stream.reserve(int(size));
               return true;
           });
    return written ? stream : QByteArray();
}
