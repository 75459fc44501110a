#include "export/biffreader.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---- Bytes: every read is checked against the end of the data. ----

class Bytes
{
public:
    explicit Bytes(const QByteArray &data)
        : d(data)
    { }
    qint64 size() const { return d.size(); }
    bool has(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= d.size() - count;
    }
    quint8 u8(qint64 offset) const { return quint8(d.at(int(offset))); }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(d.constData() + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(d.constData() + offset); }
    double f64(qint64 offset) const
    {
        const quint64 bits = qFromLittleEndian<quint64>(d.constData() + offset);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArray mid(qint64 offset, qint64 count) const { return d.mid(int(offset), int(count)); }

private:
    const QByteArray &d;
};

// ---- The compound file: sectors chained through allocation tables. ----

const quint32 EndOfChain = 0xFFFFFFFE;
const quint32 FreeSector = 0xFFFFFFFF;
const int MiniSectorSize = 64;
const int DirectoryEntrySize = 128;

// The sectors of the chain from `start`, in order; false for a chain that leaves the table,
// loops or ends nowhere.
bool followChain(const QVector<quint32> &table, quint32 start, QVector<quint32> *chain)
{
    chain->clear();
    for (quint32 sector = start; sector != EndOfChain; sector = table.at(int(sector))) {
        if (sector >= quint32(table.size()) || chain->size() >= table.size())
            return false;
        chain->append(sector);
    }
    return true;
}

class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &file)
        : bytes(file)
    { }
    bool open();
    bool stream(const QString &name, QByteArray *data) const;

private:
    qint64 sectorOffset(quint32 sector) const { return qint64(sector + 1) * sectorSize; }
    // The bytes of a chain of file sectors, `size` of them, or all when size is -1.
    bool readSectors(quint32 start, qint64 size, QByteArray *data) const;

    Bytes bytes;
    int sectorSize = 512;
    quint32 miniCutoff = 4096;
    quint32 miniFatStart = EndOfChain;
    QVector<quint32> fat;
    QByteArray directory;
};

bool CompoundFile::open()
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (!bytes.has(0, 512) || std::memcmp(bytes.mid(0, 8).constData(), signature, 8) != 0
        || bytes.u16(28) != 0xFFFE)
        return false;
    const int shift = bytes.u16(30);
    if (shift != 9 && shift != 12)
        return false;
    sectorSize = 1 << shift;
    miniCutoff = bytes.u32(56);
    miniFatStart = bytes.u32(60);
    const qint64 fileSectors = (bytes.size() + sectorSize - 1) / sectorSize - 1;

    // The allocation table's own sectors: 109 in the header, the rest in a chain of DIFAT
    // sectors whose last entry points to the next.
    QVector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors.append(bytes.u32(76 + 4 * i));
    quint32 difat = bytes.u32(68);
    const int perDifat = sectorSize / 4 - 1;
    for (qint64 steps = 0; difat != EndOfChain && difat != FreeSector; ++steps) {
        const qint64 offset = sectorOffset(difat);
        if (steps >= fileSectors || !bytes.has(offset, sectorSize))
            return false;
        for (int i = 0; i < perDifat; ++i)
            fatSectors.append(bytes.u32(offset + 4 * i));
        difat = bytes.u32(offset + 4 * perDifat);
    }
    for (const quint32 sector : qAsConst(fatSectors)) {
        if (sector == FreeSector)
            continue;
        const qint64 offset = sectorOffset(sector);
        if (fat.size() >= fileSectors || !bytes.has(offset, sectorSize))
            return false;
        for (int i = 0; i < sectorSize / 4; ++i)
            fat.append(bytes.u32(offset + 4 * i));
    }
    return readSectors(bytes.u32(48), -1, &directory);
}

bool CompoundFile::readSectors(quint32 start, qint64 size, QByteArray *data) const
{
    QVector<quint32> chain;
    if (!followChain(fat, start, &chain))
        return false;
    if (size >= 0 && size > qint64(chain.size()) * sectorSize)
        return false;
    data->clear();
    const qint64 wanted = size >= 0 ? size : qint64(chain.size()) * sectorSize;
    data->reserve(int(wanted));
    for (const quint32 sector : qAsConst(chain)) {
        const qint64 count = std::min<qint64>(sectorSize, wanted - data->size());
        if (count <= 0)
            break;
        if (!bytes.has(sectorOffset(sector), count))
            return false;
        data->append(bytes.mid(sectorOffset(sector), count));
    }
    return data->size() == wanted;
}

bool CompoundFile::stream(const QString &name, QByteArray *data) const
{
    const Bytes entries(directory);
    const int count = directory.size() / DirectoryEntrySize;
    for (int i = 0; i < count; ++i) {
        const qint64 entry = qint64(i) * DirectoryEntrySize;
        const int nameBytes = entries.u16(entry + 64);
        if (entries.u8(entry + 66) != 2 || nameBytes < 2 || nameBytes > 64 || nameBytes % 2)
            continue;
        const QString entryName = QString::fromUtf16(
            reinterpret_cast<const ushort *>(directory.constData() + entry), nameBytes / 2 - 1);
        if (entryName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const quint32 start = entries.u32(entry + 116);
        const quint32 size = entries.u32(entry + 120);
        if (size > bytes.size())
            return false;
        if (size >= miniCutoff)
            return readSectors(start, size, data);

        // A small stream lives in the mini stream, the root entry's data, in 64-byte sectors
        // chained through the mini allocation table.
        if (entries.u8(66) != 5 || entries.u32(120) > bytes.size())
            return false;
        QByteArray miniStream;
        QByteArray miniFatBytes;
        if (!readSectors(entries.u32(116), entries.u32(120), &miniStream)
            || !readSectors(miniFatStart, -1, &miniFatBytes))
            return false;
        const Bytes table(miniFatBytes);
        QVector<quint32> miniFat;
        for (int k = 0; k + 4 <= miniFatBytes.size(); k += 4)
            miniFat.append(table.u32(k));
        QVector<quint32> chain;
        if (!followChain(miniFat, start, &chain))
            return false;
        const Bytes mini(miniStream);
        data->clear();
        for (const quint32 sector : qAsConst(chain)) {
            const qint64 piece = std::min<qint64>(MiniSectorSize, qint64(size) - data->size());
            if (piece <= 0)
                break;
            if (!mini.has(qint64(sector) * MiniSectorSize, piece))
                return false;
            data->append(mini.mid(qint64(sector) * MiniSectorSize, piece));
        }
        return data->size() == qint64(size);
    }
    return false;
}

// ---- The workbook stream: BIFF8 records. ----

enum RecordType : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Continue = 0x003C,
    DateMode = 0x0022,
    Format = 0x041E,
    Xf = 0x00E0,
    Sst = 0x00FC,
    BoundSheet = 0x0085,
    Number = 0x0203,
    Rk = 0x027E,
    MulRk = 0x00BD,
    LabelSst = 0x00FD,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula = 0x0006,
    String = 0x0207,
    Dimensions = 0x0200,
};

// A sheet has at most 256 columns. A used range of more cells than all rows of 16 columns is
// refused rather than laid out: two scattered cells could otherwise ask for millions of empty
// ones.
const int MaxColumns = 256;
const qint64 MaxUsedRangeCells = 16 * 65536;

struct Record
{
    quint16 type = 0;
    int offset = 0; // of its data in the stream
    int size = 0;
};

// The records of a substream up to its EOF; false when the substream ends without one.
bool recordsFrom(const QByteArray &stream, int start, QVector<Record> *records)
{
    const Bytes bytes(stream);
    records->clear();
    qint64 position = start;
    while (bytes.has(position, 4)) {
        Record record;
        record.type = bytes.u16(position);
        record.size = bytes.u16(position + 2);
        record.offset = int(position + 4);
        if (!bytes.has(record.offset, record.size))
            return false;
        records->append(record);
        position = record.offset + record.size;
        if (record.type == Eof)
            return true;
    }
    return false;
}

// Whether a record has the size its type gives it. A cell record of another size means the
// file is damaged: its length has been changed, or the reading has lost its step.
bool hasItsSize(const Record &record)
{
    switch (record.type) {
    case Number:
    case Dimensions:
        return record.size == 14;
    case Rk:
    case LabelSst:
        return record.size == 10;
    case BoolErr:
        return record.size == 8;
    case MulRk:
        return record.size >= 12 && (record.size - 6) % 6 == 0;
    case Formula:
        return record.size >= 22;
    case Bof:
        return record.size >= 8;
    default:
        return true;
    }
}

// Reads record data that may go on in CONTINUE records. Text that reaches the end of one record
// goes on in the next after a byte that gives its encoding anew.
class ContinuedData
{
public:
    ContinuedData(const QByteArray &stream, const QVector<Record> &pieces)
        : bytes(stream)
        , pieces(pieces)
    { }

    bool atEnd()
    {
        skipEmptyPieces();
        return piece >= pieces.size();
    }
    bool u8(quint8 *value)
    {
        if (atEnd())
            return false;
        *value = quint8(bytes.at(pieces.at(piece).offset + offset));
        ++offset;
        return true;
    }
    bool u16(quint16 *value)
    {
        quint8 low = 0;
        quint8 high = 0;
        if (!u8(&low) || !u8(&high))
            return false;
        *value = quint16(low | high << 8);
        return true;
    }
    bool u32(quint32 *value)
    {
        quint16 low = 0;
        quint16 high = 0;
        if (!u16(&low) || !u16(&high))
            return false;
        *value = quint32(low) | quint32(high) << 16;
        return true;
    }
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (atEnd())
                return false;
            const qint64 step = std::min<qint64>(count, pieces.at(piece).size - offset);
            offset += int(step);
            count -= step;
        }
        return true;
    }
    // `count` characters, one byte each (Latin-1) or two (UTF-16) as `wide` says at first.
    bool characters(int count, bool wide, QString *text)
    {
        text->clear();
        text->reserve(count);
        while (text->size() < count) {
            if (piece >= pieces.size())
                return false;
            if (offset >= pieces.at(piece).size) {
                // The text goes on in the next record, behind a new encoding byte.
                ++piece;
                offset = 0;
                quint8 flags = 0;
                if (!u8(&flags))
                    return false;
                wide = flags & 1;
            }
            const Record &record = pieces.at(piece);
            const int room = (record.size - offset) / (wide ? 2 : 1);
            if (room <= 0) {
                offset = record.size;
                if (piece + 1 >= pieces.size())
                    return false;
                continue;
            }
            const int take = std::min(room, count - text->size());
            const char *data = bytes.constData() + record.offset + offset;
            if (wide) {
                for (int i = 0; i < take; ++i)
                    text->append(QChar(qFromLittleEndian<quint16>(data + 2 * i)));
            } else {
                text->append(QString::fromLatin1(data, take));
            }
            offset += take * (wide ? 2 : 1);
        }
        return true;
    }

private:
    void skipEmptyPieces()
    {
        while (piece < pieces.size() && offset >= pieces.at(piece).size) {
            ++piece;
            offset = 0;
        }
    }

    const QByteArray &bytes;
    QVector<Record> pieces;
    int piece = 0;
    int offset = 0;
};

// A record with the CONTINUE records that follow it.
QVector<Record> withContinues(const QVector<Record> &records, int index)
{
    QVector<Record> pieces {records.at(index)};
    for (int i = index + 1; i < records.size() && records.at(i).type == Continue; ++i)
        pieces.append(records.at(i));
    return pieces;
}

// An XLUnicodeString: a 16-bit character count, an encoding byte, the characters.
bool unicodeString(ContinuedData &data, QString *text)
{
    quint16 count = 0;
    quint8 flags = 0;
    return data.u16(&count) && data.u8(&flags) && data.characters(count, flags & 1, text);
}

// The shared string table: strings with optional formatting runs and phonetic data.
QStringList sharedStrings(ContinuedData data)
{
    QStringList strings;
    quint32 total = 0;
    quint32 unique = 0;
    if (!data.u32(&total) || !data.u32(&unique))
        return strings;
    for (quint32 i = 0; i < unique && !data.atEnd(); ++i) {
        quint16 count = 0;
        quint8 flags = 0;
        quint16 runs = 0;
        quint32 phonetic = 0;
        QString text;
        if (!data.u16(&count) || !data.u8(&flags) || ((flags & 0x08) && !data.u16(&runs))
            || ((flags & 0x04) && !data.u32(&phonetic)) || !data.characters(count, flags & 1, &text)
            || !data.skip(qint64(runs) * 4) || !data.skip(phonetic))
            break;
        strings.append(text);
    }
    return strings;
}

// Whether a number format shows a date or a time: one of Excel's built-in date and time formats,
// or a format of its own with a date or time letter outside quoted text and brackets.
bool isDateFormat(int index, const QHash<int, QString> &formats)
{
    if ((index >= 14 && index <= 22) || (index >= 45 && index <= 47))
        return true;
    const QString format = formats.value(index);
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            i = format.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                return false;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = format.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            // [h], [mm], [ss]: elapsed time; anything else is a colour, a condition or a locale.
            const QString inside = format.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                return true;
            i = end;
        } else if (QStringLiteral("dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

// The serial number of a date-time cell as a date and time; null when it holds no date Excel
// can show.
QDateTime fromSerial(double serial, bool from1904)
{
    if (!(serial >= 0 && serial < 2958466))
        return QDateTime();
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: days before it are one less.
        date = QDate(1899, 12, 30).addDays(days >= 1 && days < 60 ? days + 1 : days);
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

double fromRk(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

struct Cell
{
    int row;
    int column;
    QVariant value;
};

class SheetReader
{
public:
    bool readGlobals(const QByteArray &stream);
    bool readSheet(const QByteArray &stream, QList<QVariantList> *rows);

private:
    void number(int row, int column, int xf, double value);
    void add(int row, int column, const QVariant &value);

    bool from1904 = false;
    QHash<int, QString> formats;
    QVector<bool> dateXfs;
    QStringList strings;
    qint64 sheetOffset = -1;
    QVector<Cell> cells;
};

bool SheetReader::readGlobals(const QByteArray &stream)
{
    const Bytes bytes(stream);
    QVector<Record> records;
    // BIFF8 only: the version is in the first record.
    if (!recordsFrom(stream, 0, &records) || records.first().type != Bof
        || !hasItsSize(records.first()) || bytes.u16(records.first().offset) != 0x0600)
        return false;
    QVector<int> xfFormats;
    for (int i = 1; i < records.size(); ++i) {
        const Record &r = records.at(i);
        if (r.type == DateMode && r.size >= 2) {
            from1904 = bytes.u16(r.offset) == 1;
        } else if (r.type == Format && r.size >= 2) {
            ContinuedData data(stream, {r});
            quint16 index = 0;
            QString code;
            if (data.u16(&index) && unicodeString(data, &code))
                formats.insert(index, code);
        } else if (r.type == Xf && r.size >= 4) {
            xfFormats.append(bytes.u16(r.offset + 2));
        } else if (r.type == Sst) {
            strings = sharedStrings(ContinuedData(stream, withContinues(records, i)));
        } else if (r.type == BoundSheet && r.size >= 6 && sheetOffset < 0
            && bytes.u8(r.offset + 5) == 0) {
            sheetOffset = bytes.u32(r.offset);
        }
    }
    for (const int format : qAsConst(xfFormats))
        dateXfs.append(isDateFormat(format, formats));
    return sheetOffset >= 0 && sheetOffset < stream.size();
}

void SheetReader::add(int row, int column, const QVariant &value)
{
    if (column < MaxColumns)
        cells.append({row, column, value});
}

void SheetReader::number(int row, int column, int xf, double value)
{
    if (xf >= 0 && xf < dateXfs.size() && dateXfs.at(xf)) {
        const QDateTime dateTime = fromSerial(value, from1904);
        if (dateTime.isValid()) {
            add(row, column, dateTime);
            return;
        }
    }
    add(row, column, value);
}

bool SheetReader::readSheet(const QByteArray &stream, QList<QVariantList> *rows)
{
    const Bytes bytes(stream);
    QVector<Record> records;
    if (!recordsFrom(stream, int(sheetOffset), &records) || records.first().type != Bof
        || !std::all_of(records.cbegin(), records.cend(), hasItsSize))
        return false;
    // A formula's text result comes in the STRING record after it.
    int formulaRow = -1;
    int formulaColumn = -1;
    for (int i = 1; i < records.size(); ++i) {
        const Record &r = records.at(i);
        const qint64 at = r.offset;
        if (r.type == String && formulaRow >= 0) {
            ContinuedData data(stream, withContinues(records, i));
            QString text;
            if (unicodeString(data, &text))
                add(formulaRow, formulaColumn, text);
        }
        if (r.type != Continue)
            formulaRow = -1;
        if (r.size < 6)
            continue;
        const int row = bytes.u16(at);
        const int column = bytes.u16(at + 2);
        const int xf = bytes.u16(at + 4);
        switch (r.type) {
        case Number:
            number(row, column, xf, bytes.f64(at + 6));
            break;
        case Rk:
            number(row, column, xf, fromRk(bytes.u32(at + 6)));
            break;
        case MulRk:
            // Pairs of a format and an RK value from the first column on, then the last column.
            for (int k = 0; k < (r.size - 6) / 6; ++k)
                number(
                    row, column + k, bytes.u16(at + 4 + 6 * k), fromRk(bytes.u32(at + 6 + 6 * k)));
            break;
        case LabelSst: {
            const quint32 index = bytes.u32(at + 6);
            if (index < quint32(strings.size()))
                add(row, column, strings.at(int(index)));
            break;
        }
        case Label: {
            ContinuedData data(stream, withContinues(records, i));
            QString text;
            if (data.skip(6) && unicodeString(data, &text))
                add(row, column, text);
            break;
        }
        case BoolErr:
            if (bytes.u8(at + 7) == 0)
                add(row, column, double(bytes.u8(at + 6)));
            break;
        case Formula:
            if (bytes.u16(at + 12) != 0xFFFF) {
                number(row, column, xf, bytes.f64(at + 6));
            } else if (bytes.u8(at + 6) == 0) {
                formulaRow = row;
                formulaColumn = column;
            } else if (bytes.u8(at + 6) == 1) {
                add(row, column, double(bytes.u8(at + 8)));
            } else if (bytes.u8(at + 6) == 3) {
                add(row, column, QString());
            }
            break;
        default:
            break;
        }
    }

    rows->clear();
    if (cells.isEmpty())
        return true;
    int top = cells.first().row;
    int bottom = top;
    int left = cells.first().column;
    int right = left;
    for (const Cell &cell : qAsConst(cells)) {
        top = std::min(top, cell.row);
        bottom = std::max(bottom, cell.row);
        left = std::min(left, cell.column);
        right = std::max(right, cell.column);
    }
    const int width = right - left + 1;
    if (qint64(bottom - top + 1) * width > MaxUsedRangeCells)
        return false;
    QVector<QVariantList> grid(bottom - top + 1);
    for (QVariantList &row : grid) {
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(QVariant());
    }
    // A later record for the same cell wins, as in the file's own reading order.
    for (const Cell &cell : qAsConst(cells))
        grid[cell.row - top][cell.column - left] = cell.value;
    rows->reserve(grid.size());
    for (const QVariantList &row : qAsConst(grid))
        rows->append(row);
    return true;
}

} // namespace

namespace BiffReader {

bool readFirstSheet(const QByteArray &file, QList<QVariantList> *rows)
{
    rows->clear();
    CompoundFile compound(file);
    QByteArray stream;
    if (!compound.open() || !compound.stream(QStringLiteral("Workbook"), &stream))
        return false;
    SheetReader reader;
    return reader.readGlobals(stream) && reader.readSheet(stream, rows);
}

} // namespace BiffReader
