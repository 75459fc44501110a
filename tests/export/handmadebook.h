#ifndef HANDMADEBOOK_H
#define HANDMADEBOOK_H

// Workbook streams put together record by record, for what our writer never writes: other cell
// records, strings split at every kind of CONTINUE boundary, several sheets, damage.

#include "export/biffrecord.h"
#include "export/compoundfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace Handmade {

inline QByteArray u8(quint8 value)
{
    return QByteArray(1, char(value));
}

inline QByteArray u16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray u32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray f64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    return QByteArray(bytes, 8);
}

// The characters of a text, one byte each or UTF-16.
inline QByteArray characters(const QString &text, bool wide)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += wide ? u16(c.unicode()) : u8(quint8(c.unicode()));
    return bytes;
}

// An XLUnicodeString in one piece.
inline QByteArray unicodeString(const QString &text, bool wide = false)
{
    return u16(quint16(text.size())) + u8(wide ? 1 : 0) + characters(text, wide);
}

inline QByteArray record(quint16 type, const QByteArray &data)
{
    return u16(type) + u16(quint16(data.size())) + data;
}

inline QByteArray record(Biff::Record type, const QByteArray &data = QByteArray())
{
    return record(quint16(type), data);
}

inline QByteArray bof(quint16 substream, quint16 version = Biff::Biff8Version)
{
    return record(Biff::Record::Bof,
        u16(version) + u16(substream) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6));
}

// Row, column and cell format: how every cell record starts.
inline QByteArray cell(quint16 row, quint16 column, quint16 xf = 0)
{
    return u16(row) + u16(column) + u16(xf);
}

inline QByteArray label(quint16 row, quint16 column, const QString &text, bool wide = false)
{
    return record(Biff::Record::Label, cell(row, column) + unicodeString(text, wide));
}

inline QByteArray number(quint16 row, quint16 column, double value, quint16 xf = 0)
{
    return record(Biff::Record::Number, cell(row, column, xf) + f64(value));
}

inline QByteArray labelSst(quint16 row, quint16 column, quint32 index)
{
    return record(Biff::Record::LabelSst, cell(row, column) + u32(index));
}

// An XF record giving a cell format the number format.
inline QByteArray xf(quint16 format)
{
    return record(Biff::Record::Xf,
        u16(0) + u16(format) + u16(0x0001) + u8(0x20) + u8(0) + u8(0) + u8(0x04) + u32(0) + u32(0)
            + u16(0x20C0));
}

// A workbook: the globals, a BOUNDSHEET record per sheet, the string table, then the sheets'
// substreams, in sheet order unless told otherwise.
struct Book
{
    struct Sheet
    {
        QByteArray records;
        quint8 state = 0; // visible, hidden, very hidden
        quint8 type = 0; // worksheet, macro sheet, chart
        quint16 substream = Biff::WorksheetSubstream;
    };

    QByteArray globals; // after the BOF record
    QList<Sheet> sheets;
    QByteArray strings; // SST and its CONTINUE records
    QList<int> streamOrder;

    QByteArray stream() const
    {
        QByteArray stream = bof(Biff::GlobalsSubstream) + globals;
        QList<int> offsetAt;
        for (const Sheet &sheet : sheets) {
            offsetAt.append(stream.size() + 4);
            stream += record(Biff::Record::BoundSheet,
                u32(0) + u8(sheet.state) + u8(sheet.type) + u8(5) + u8(0) + "Sheet");
        }
        stream += strings + record(Biff::Record::Eof);
        QList<int> order = streamOrder;
        for (int i = order.size(); i < sheets.size(); ++i)
            order.append(i);
        for (const int index : order) {
            stream.replace(offsetAt.at(index), 4, u32(quint32(stream.size())));
            const Sheet &sheet = sheets.at(index);
            stream += bof(sheet.substream) + sheet.records + record(Biff::Record::Eof);
        }
        return stream;
    }
};

// A workbook of one worksheet with the given cell records.
inline QByteArray oneSheet(const QByteArray &cells, const QByteArray &globals = QByteArray(),
    const QByteArray &strings = QByteArray())
{
    Book book;
    book.globals = globals;
    book.strings = strings;
    book.sheets.append({cells});
    return book.stream();
}

// A compound file of one stream named "Workbook" as other programs lay it out: 512-byte sectors
// (version 3) or 4096-byte ones (version 4), and a stream under 4096 bytes in the mini stream.
// Sector 0 holds the FAT, 1 the directory, then come the stream's or the mini stream's sectors,
// then the mini FAT.
inline QByteArray compoundFile(const QByteArray &stream, int sectorShift)
{
    using namespace CompoundFile;
    const int sectorSize = 1 << sectorShift;
    const bool mini = stream.size() < MiniStreamCutoff;
    const int dataSize = mini
        ? (stream.size() + MiniSectorSize - 1) / MiniSectorSize * MiniSectorSize
        : stream.size();
    const int dataSectors = (dataSize + sectorSize - 1) / sectorSize;
    QList<quint32> fat = {FatSectorMark, EndOfChain};
    for (int i = 0; i < dataSectors; ++i)
        fat.append(i + 1 < dataSectors ? quint32(fat.size() + 1) : EndOfChain);
    const quint32 miniFatSector = quint32(fat.size());
    if (mini)
        fat.append(EndOfChain);

    QByteArray file(sectorSize * (fat.size() + 1), '\0');
    const auto put16 = [&file](int at, quint16 value) { file.replace(at, 2, u16(value)); };
    const auto put32 = [&file](int at, quint32 value) { file.replace(at, 4, u32(value)); };
    const auto sector = [sectorSize](int number) { return (number + 1) * sectorSize; };
    file.replace(0, SignatureSize, QByteArray(Signature, SignatureSize));
    put16(HeaderField::MinorVersion, 0x003E);
    put16(HeaderField::MajorVersion, sectorShift == 9 ? 3 : 4);
    put16(HeaderField::ByteOrder, 0xFFFE);
    put16(HeaderField::SectorShift, quint16(sectorShift));
    put16(HeaderField::MiniSectorShift, 6);
    put32(HeaderField::FatSectors, 1);
    put32(HeaderField::FirstDirectorySector, 1);
    put32(HeaderField::MiniStreamCutoff, quint32(MiniStreamCutoff));
    put32(HeaderField::FirstMiniFatSector, mini ? miniFatSector : EndOfChain);
    put32(HeaderField::MiniFatSectors, mini ? 1 : 0);
    put32(HeaderField::FirstDifatSector, EndOfChain);
    for (int slot = 0; slot < HeaderDifatSlots; ++slot)
        put32(HeaderField::Difat + slot * 4, slot == 0 ? 0 : FreeSector);
    for (int entry = 0; entry < sectorSize / 4; ++entry)
        put32(sector(0) + entry * 4, entry < fat.size() ? fat.at(entry) : FreeSector);

    const auto directoryEntry = [&](int index, const QString &name, quint8 type, quint32 child,
                                    quint32 start, quint32 size) {
        const int at = sector(1) + index * DirectoryEntrySize;
        for (int i = 0; i < name.size(); ++i)
            put16(at + i * 2, name.at(i).unicode());
        put16(at + EntryField::NameLength, quint16((name.size() + 1) * 2));
        file.replace(at + EntryField::Type, 2, u8(type) + u8(1)); // black
        put32(at + EntryField::Left, NoStream);
        put32(at + EntryField::Right, NoStream);
        put32(at + EntryField::Child, child);
        put32(at + EntryField::StartSector, start);
        put32(at + EntryField::Size, size);
    };
    directoryEntry(0, QStringLiteral("Root Entry"), RootEntry, 1, mini ? 2 : EndOfChain,
        mini ? quint32(dataSize) : 0);
    directoryEntry(
        1, QStringLiteral("Workbook"), StreamEntry, NoStream, mini ? 0 : 2, quint32(stream.size()));

    file.replace(sector(2), stream.size(), stream);
    if (mini) {
        const int miniSectors = dataSize / MiniSectorSize;
        for (int entry = 0; entry < sectorSize / 4; ++entry) {
            put32(sector(int(miniFatSector)) + entry * 4,
                entry + 1 < miniSectors        ? quint32(entry + 1)
                    : entry + 1 == miniSectors ? EndOfChain
                                               : FreeSector);
        }
    }
    return file;
}

} // namespace Handmade

#endif // HANDMADEBOOK_H
