#include "export/xlswriter.h"

#include "export/biffrecord.h"
#include "export/worksheet.h"

#include <QHash>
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

// Appends little-endian records to the stream; one record is open at a time.
class BiffWriter
{
public:
    explicit BiffWriter(QByteArray &out)
        : m_out(out)
    { }

    int position() const { return m_out.size(); }
    int recordStart() const { return m_recordStart; }
    int recordSize() const { return position() - m_recordStart - 4; }

    void begin(Record type)
    {
        m_recordStart = position();
        u16(quint16(type));
        u16(0);
    }
    void end() { qToLittleEndian(quint16(recordSize()), m_out.data() + m_recordStart + 2); }

    void u8(quint8 value) { m_out.append(char(value)); }
    void u16(quint16 value) { qToLittleEndian(value, grow(2)); }
    void u32(quint32 value) { qToLittleEndian(value, grow(4)); }
    void f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, grow(8));
    }
    void patch32(int at, quint32 value) { qToLittleEndian(value, m_out.data() + at); }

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
        const int at = m_out.size();
        m_out.resize(at + bytes);
        return m_out.data() + at;
    }

    QByteArray &m_out;
    int m_recordStart = 0;
};

bool needsUtf16(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

// The shared string table: every distinct text once, cells refer to it by index.
struct StringTable
{
    QVector<QString> strings;
    QHash<QString, quint32> index;
    QVector<quint32> cellStrings; // per text cell, in row-major order
};

StringTable collectStrings(const Worksheet &sheet)
{
    StringTable table;
    // Columns repeat their texts (units, bases): the text above is checked before the hash.
    QVector<int> above(sheet.columnCount(), -1);
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int column = 0; column < sheet.columnCount(); ++column) {
            const SheetCell &cell = sheet.cell(row, column);
            if (cell.type != SheetCell::Text)
                continue;
            int &last = above[column];
            if (last < 0 || table.strings.at(last) != cell.text) {
                auto found = table.index.constFind(cell.text);
                if (found == table.index.cend()) {
                    found = table.index.insert(cell.text, quint32(table.strings.size()));
                    table.strings.append(cell.text);
                }
                last = int(found.value());
            }
            table.cellStrings.append(quint32(last));
        }
    }
    return table;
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

void writeStrings(BiffWriter &out, const StringTable &table)
{
    const int unique = table.strings.size();
    const int perBucket = std::max(unique / 128 + 1, 8);
    QVector<quint32> bucketPositions;
    QVector<quint16> bucketOffsets;

    out.begin(Record::Sst);
    out.u32(quint32(table.cellStrings.size()));
    out.u32(quint32(unique));
    for (int i = 0; i < unique; ++i) {
        const QString &text = table.strings.at(i);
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

// The used area of the sheet: first row, last row + 1, first column, last column + 1.
struct Extent
{
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
};

Extent usedExtent(const Worksheet &sheet)
{
    Extent extent;
    bool any = false;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int column = 0; column < sheet.columnCount(); ++column) {
            if (sheet.cell(row, column).type == SheetCell::Empty)
                continue;
            if (!any) {
                extent = {row, row + 1, column, column + 1};
                any = true;
            }
            extent.endRow = row + 1;
            extent.firstColumn = std::min(extent.firstColumn, column);
            extent.endColumn = std::max(extent.endColumn, column + 1);
        }
    }
    return extent;
}

bool fitsRk(double value)
{
    return std::floor(value) == value && value >= -536870912.0 && value <= 536870911.0;
}

void writeCells(BiffWriter &out, const Worksheet &sheet, const StringTable &table)
{
    int text = 0;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int column = 0; column < sheet.columnCount(); ++column) {
            const SheetCell &cell = sheet.cell(row, column);
            if (cell.type == SheetCell::Empty)
                continue;
            const int format = sheet.numberFormat(row, column);
            const auto xf = quint16(format < 0 ? DefaultCellXf : DefaultCellXf + 1 + format);
            // A date-time stays a NUMBER: an RK keeps 30 bits and would cut off the time.
            const Record type = cell.type == SheetCell::Text            ? Record::LabelSst
                : cell.type == SheetCell::Number && fitsRk(cell.number) ? Record::Rk
                                                                        : Record::Number;
            if (type == Record::LabelSst) {
                out.cell(type, quint16(row), quint16(column), xf, table.cellStrings.at(text++));
            } else if (type == Record::Rk) {
                out.cell(
                    type, quint16(row), quint16(column), xf, quint32(qint32(cell.number) * 4) | 2);
            } else {
                quint64 bits;
                std::memcpy(&bits, &cell.number, sizeof bits);
                out.cell(type, quint16(row), quint16(column), xf, bits);
            }
        }
    }
}

// Fonts, number formats, cell formats, the sheet's entry and the string table. Returns where
// the sheet's stream offset is to be filled in.
int writeGlobals(BiffWriter &out, const QStringList &formats, const StringTable &table)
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

    writeStrings(out, table);
    writeRecord16(out, Record::Eof, {});
    return sheetOffsetAt;
}

void writeSheet(BiffWriter &out, const Worksheet &sheet, const StringTable &table)
{
    writeBof(out, Biff::WorksheetSubstream);
    for (int column = 0; column < sheet.columnCount(); ++column) {
        const int width = sheet.columnWidth(column);
        if (width > 0) {
            writeRecord16(out, Record::ColInfo,
                {quint16(column), quint16(column), quint16(width), DefaultCellXf, 0x0006, 0});
        }
    }
    const Extent extent = usedExtent(sheet);
    out.begin(Record::Dimensions);
    out.u32(quint32(extent.firstRow));
    out.u32(quint32(extent.endRow));
    out.u16(quint16(extent.firstColumn));
    out.u16(quint16(extent.endColumn));
    out.u16(0);
    out.end();
    writeCells(out, sheet, table);
    out.begin(Record::Window2);
    for (const quint16 value : {0x06B6, 0, 0, 0x0040, 0, 0, 0})
        out.u16(value);
    out.u32(0);
    out.end();
    writeRecord16(out, Record::Eof, {});
}
} // namespace

QByteArray XlsWriter::workbookStream(const Worksheet &sheet)
{
    const StringTable table = collectStrings(sheet);
    QByteArray stream;
    int textBytes = 0;
    for (const QString &text : table.strings)
        textBytes += 3 + text.size() * 2;
    stream.reserve(4096 + textBytes + textBytes / MaxRecordData * 5
        + sheet.rowCount() * sheet.columnCount() * 18);

    BiffWriter out(stream);
    const int sheetOffsetAt = writeGlobals(out, sheet.numberFormats(), table);
    // Readers find the sheet through this offset.
    out.patch32(sheetOffsetAt, quint32(out.position()));
    writeSheet(out, sheet, table);
    return stream;
}
