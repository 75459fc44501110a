#ifndef WORKBOOKSHAPES_H
#define WORKBOOKSHAPES_H

// Workbooks of the shapes that hurt a reader: a file with more than 109 FAT sectors (so that it
// has DIFAT sectors), a string table that claims far more strings than it holds, a used range
// as large as a sheet can be with two cells in it, rows full of MULRK cells. Made here rather
// than committed, as they are large or easier read as code; fuzz_workbook's mutator inserts the
// same records into the files it is given and grows them.
#include "tests/export/handmadebook.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace WorkbookShapes {

// The longest record data BIFF8 allows; longer runs go on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// The rows and columns of a BIFF8 sheet.
constexpr int SheetRows = 65536;
constexpr int SheetColumns = 256;

// A shared string table claiming `count` strings, holding `emptyStrings` of no characters, split
// into CONTINUE records at string boundaries.
inline QByteArray stringTable(quint32 count, int emptyStrings)
{
    using namespace Handmade;
    const QByteArray empty = u16(0) + u8(0);
    QByteArray records;
    QByteArray data = u32(count) + u32(count);
    Biff::Record type = Biff::Record::Sst;
    for (int i = 0; i < emptyStrings; ++i) {
        if (data.size() + empty.size() > MaxRecordData) {
            records += record(type, data);
            type = Biff::Record::Continue;
            data.clear();
        }
        data += empty;
    }
    return records + record(type, data);
}

// DIMENSIONS: rows first to last + 1, then columns.
inline QByteArray dimensions(quint32 rows, quint16 columns)
{
    using namespace Handmade;
    return record(Biff::Record::Dimensions, u32(0) + u32(rows) + u16(0) + u16(columns) + u16(0));
}

// One MULRK record: a row of RK numbers (integers 1, 2, 3…) from the first column on.
inline QByteArray mulRk(quint16 row, quint16 firstColumn, int cells)
{
    using namespace Handmade;
    QByteArray data = u16(row) + u16(firstColumn);
    for (int i = 0; i < cells; ++i)
        data += u16(0) + u32(quint32(((i + 1) << 2) | 0x2));
    return record(Biff::Record::MulRk, data + u16(quint16(firstColumn + cells - 1)));
}

// A compound file (version 3) for the stream whose header names one FAT sector more than its 109
// slots hold, so that a reader must follow the DIFAT sector that lists it. Those FAT sectors
// map far more sectors than the file has, as a FAT may: the file stays small where one that
// needs the DIFAT for its size takes 7 MB.
inline QByteArray withDifat(const QByteArray &stream)
{
    using namespace CompoundFile;
    using Handmade::u16;
    using Handmade::u32;
    const int sectorSize = 512;
    const int fatSectors = HeaderDifatSlots + 1;
    const int difatSector = fatSectors;
    const int firstStreamSector = difatSector + 1;
    const int streamSize = std::max(stream.size(), int(MiniStreamCutoff));
    const int streamSectors = (streamSize + sectorSize - 1) / sectorSize;
    const int directorySector = firstStreamSector + streamSectors;

    QByteArray file((directorySector + 2) * sectorSize, '\0');
    const auto put16 = [&file](int at, quint16 value) { file.replace(at, 2, u16(value)); };
    const auto put32 = [&file](int at, quint32 value) { file.replace(at, 4, u32(value)); };
    const auto sector = [](int number) { return (number + 1) * sectorSize; };
    const auto setFat = [&](int entry, quint32 next) { put32(sector(0) + entry * 4, next); };
    file.replace(0, SignatureSize, QByteArray(Signature, SignatureSize));
    put16(HeaderField::MinorVersion, 0x003E);
    put16(HeaderField::MajorVersion, 3);
    put16(HeaderField::ByteOrder, 0xFFFE);
    put16(HeaderField::SectorShift, 9);
    put16(HeaderField::MiniSectorShift, 6);
    put32(HeaderField::FatSectors, quint32(fatSectors));
    put32(HeaderField::FirstDirectorySector, quint32(directorySector));
    put32(HeaderField::MiniStreamCutoff, quint32(MiniStreamCutoff));
    put32(HeaderField::FirstMiniFatSector, EndOfChain);
    put32(HeaderField::FirstDifatSector, quint32(difatSector));
    put32(HeaderField::DifatSectors, 1);
    for (int slot = 0; slot < HeaderDifatSlots; ++slot)
        put32(HeaderField::Difat + slot * 4, quint32(slot));
    file.replace(sector(0), fatSectors * sectorSize, QByteArray(fatSectors * sectorSize, '\xFF'));
    for (int i = 0; i < fatSectors; ++i)
        setFat(i, FatSectorMark);
    setFat(difatSector, DifatSectorMark);
    for (int i = firstStreamSector; i < directorySector; ++i)
        setFat(i, i + 1 < directorySector ? quint32(i + 1) : EndOfChain);
    setFat(directorySector, EndOfChain);
    file.replace(sector(difatSector), sectorSize, QByteArray(sectorSize, '\xFF'));
    put32(sector(difatSector), quint32(HeaderDifatSlots));
    put32(sector(difatSector) + sectorSize - 4, EndOfChain);
    file.replace(sector(firstStreamSector), stream.size(), stream);

    const auto entry = [&](int index, const QString &name, quint8 type, quint32 child,
                           quint32 start, quint32 size) {
        const int at = sector(directorySector) + index * DirectoryEntrySize;
        for (int i = 0; i < name.size(); ++i)
            put16(at + i * 2, name.at(i).unicode());
        put16(at + EntryField::NameLength, quint16((name.size() + 1) * 2));
        file[at + EntryField::Type] = char(type);
        file[at + EntryField::Colour] = 1;
        put32(at + EntryField::Left, NoStream);
        put32(at + EntryField::Right, NoStream);
        put32(at + EntryField::Child, child);
        put32(at + EntryField::StartSector, start);
        put32(at + EntryField::Size, size);
    };
    entry(0, QStringLiteral("Root Entry"), RootEntry, 1, EndOfChain, 0);
    entry(1, QStringLiteral("Workbook"), StreamEntry, NoStream, quint32(firstStreamSector),
        quint32(streamSize));
    for (int unused = 2; unused < 4; ++unused) {
        const int at = sector(directorySector) + unused * DirectoryEntrySize;
        put32(at + EntryField::Left, NoStream);
        put32(at + EntryField::Right, NoStream);
        put32(at + EntryField::Child, NoStream);
    }
    return file;
}

// 48 rows of seven numbers in a file with a DIFAT sector.
inline QByteArray difatRows()
{
    using namespace Handmade;
    QByteArray cells = dimensions(48, 7);
    for (int row = 0; row < 48; ++row) {
        for (int column = 0; column < 7; ++column)
            cells += number(quint16(row), quint16(column), row + column / 10.0);
    }
    return withDifat(oneSheet(cells));
}

// A string table claiming 2^31 strings and holding 16,000 empty ones, and a cell using one.
inline QByteArray claimedStrings()
{
    using namespace Handmade;
    return CompoundFile::withWorkbook(oneSheet(
        dimensions(1, 1) + labelSst(0, 0, 7), QByteArray(), stringTable(0x80000000u, 16000)));
}

// A used range of the whole sheet with a number in its first and its last cell.
inline QByteArray sparseRange()
{
    using namespace Handmade;
    return CompoundFile::withWorkbook(oneSheet(dimensions(SheetRows, SheetColumns)
        + number(0, 0, 1.5) + number(SheetRows - 1, SheetColumns - 1, 2.5)));
}

// 32 rows of 256 MULRK cells each.
inline QByteArray mulRkRows()
{
    QByteArray cells = dimensions(32, SheetColumns);
    for (int row = 0; row < 32; ++row)
        cells += mulRk(quint16(row), 0, SheetColumns);
    return CompoundFile::withWorkbook(Handmade::oneSheet(cells));
}

} // namespace WorkbookShapes

#endif // WORKBOOKSHAPES_H
