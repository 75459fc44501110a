/*
 * Wraps a workbook stream in a compound file by building the two blocks that go around it. Their
 * content depends on the stream's size alone: first the header, the FAT and any DIFAT sectors,
 * then the padding and one directory sector. The blocks fit only a stream of exactly that size,
 * placed between them, because the sector numbers written in the first block point into the stream
 * and the directory behind it.
 */
#include "export/compoundfile.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using namespace CompoundFile;

// The layout we write: version 3 with 512-byte sectors.
const qint64 SectorSize = 512;
const qint64 IdsPerSector = SectorSize / 4;

// Writes into a file laid out in whole sectors; sector n starts after the 512-byte header.
class SectorWriter
{
public:
    explicit SectorWriter(char *file)
        : m_data(file)
    { }

    char *at(qint64 offset) const { return m_data + offset; }
    // The header takes the place of one sector, hence the one added: sector 0 starts at byte 512.
    char *sector(qint64 sector) const { return at((sector + 1) * SectorSize); }
    void put16(qint64 offset, quint16 value) const { qToLittleEndian(value, at(offset)); }
    void put32(qint64 offset, quint32 value) const { qToLittleEndian(value, at(offset)); }
    // FAT sectors are the first sectors of the file.
    void setFat(qint64 sector, quint32 next) const { put32(SectorSize + sector * 4, next); }

private:
    // Borrowed, and written without bounds checks: the buffer must outlive the writer and cover
    // every offset used.
    char *m_data;
};

// Expects a zeroed entry: the name's terminator and the fields not set here keep their zeros.
void writeDirectoryEntry(const SectorWriter &file, qint64 offset, const char16_t *name, quint8 type,
    quint32 child, quint32 start, quint32 size)
{
    const qint64 length = qint64(std::char_traits<char16_t>::length(name));
    for (qint64 i = 0; i < length; ++i)
        file.put16(offset + i * 2, quint16(name[i]));
    // Counted in bytes with the terminator: 18 for the eight letters of "Workbook".
    file.put16(offset + EntryField::NameLength, quint16((length + 1) * 2));
    file.at(offset)[EntryField::Type] = char(type);
    file.at(offset)[EntryField::Colour] = 1; // black: a valid red-black tree of one node
    file.put32(offset + EntryField::Left, NoStream);
    file.put32(offset + EntryField::Right, NoStream);
    file.put32(offset + EntryField::Child, child);
    file.put32(offset + EntryField::StartSector, start);
    file.put32(offset + EntryField::Size, size);
}
} // namespace

CompoundFile::Parts CompoundFile::partsAround(qint64 workbookStreamSize)
{
    // A stream below the cutoff would have to lie in a mini stream. Counting it as cutoff-sized,
    // with zeros for the rest, avoids having one.
    const qint64 streamSize = std::max<qint64>(workbookStreamSize, MiniStreamCutoff);
    const qint64 streamSectors = (streamSize + SectorSize - 1) / SectorSize;

    // The FAT maps every sector, its own ones and the DIFAT's included; past 109 FAT sectors the
    // header cannot list them all and DIFAT sectors of 127 entries each list the rest.
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    // Each added FAT or DIFAT sector needs a FAT entry itself, so the counts are raised until they
    // cover themselves. A stream of 100,000 bytes takes 196 sectors: with one FAT sector there are
    // 198 in all, which need two, and the 199 then still fit in two.
    for (;;) {
        const qint64 sectors = fatSectors + difatSectors + streamSectors + 1;
        const qint64 neededFat = (sectors + IdsPerSector - 1) / IdsPerSector;
        // Rounds up to whole DIFAT sectors: 110 to 236 FAT sectors need one, 237 need two.
        const qint64 neededDifat = neededFat > HeaderDifatSlots
            ? (neededFat - HeaderDifatSlots + IdsPerSector - 2) / (IdsPerSector - 1)
            : 0;
        if (neededFat <= fatSectors && neededDifat <= difatSectors)
            break;
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = std::max(difatSectors, neededDifat);
    }
    // In the 100,000-byte example the FAT is in sectors 0 and 1, the stream starts at sector 2 and
    // the directory is sector 198.
    const qint64 firstDifatSector = fatSectors;
    const qint64 firstStreamSector = firstDifatSector + difatSectors;
    const qint64 directorySector = firstStreamSector + streamSectors;

    // Made in plain vectors: GCC cannot follow a QByteArray's data and warns of writes past it.
    std::vector<char> before(size_t((firstStreamSector + 1) * SectorSize), '\0');
    const SectorWriter file(before.data());

    std::memcpy(file.at(0), Signature, SignatureSize);
    file.put16(HeaderField::MinorVersion, 0x003E);
    file.put16(HeaderField::MajorVersion, 0x0003);
    file.put16(HeaderField::ByteOrder, 0xFFFE);
    // Sizes are given as powers of two: 9 for 512 bytes, which must agree with SectorSize, and 6
    // for 64.
    file.put16(HeaderField::SectorShift, 9);
    file.put16(HeaderField::MiniSectorShift, 6);
    file.put32(HeaderField::FatSectors, quint32(fatSectors));
    file.put32(HeaderField::FirstDirectorySector, quint32(directorySector));
    file.put32(HeaderField::MiniStreamCutoff, quint32(MiniStreamCutoff));
    file.put32(HeaderField::FirstMiniFatSector, EndOfChain);
    file.put32(
        HeaderField::FirstDifatSector, difatSectors > 0 ? quint32(firstDifatSector) : EndOfChain);
    file.put32(HeaderField::DifatSectors, quint32(difatSectors));
    // FAT sectors are numbered from 0, so a slot's index is also the sector it names.
    for (qint64 slot = 0; slot < HeaderDifatSlots; ++slot)
        file.put32(HeaderField::Difat + slot * 4, slot < fatSectors ? quint32(slot) : FreeSector);

    // Bytes of 0xFF mark an entry as free, which is what the entries past the directory sector
    // stay.
    std::memset(file.sector(0), '\xFF', fatSectors * SectorSize);
    for (qint64 sector = 0; sector < fatSectors; ++sector)
        file.setFat(sector, FatSectorMark);
    for (qint64 sector = firstDifatSector; sector < firstStreamSector; ++sector)
        file.setFat(sector, DifatSectorMark);
    // Each stream sector's entry names the sector after it; the last one ends the chain.
    for (qint64 sector = firstStreamSector; sector < directorySector; ++sector)
        file.setFat(sector, sector + 1 < directorySector ? quint32(sector + 1) : EndOfChain);
    file.setFat(directorySector, EndOfChain);

    for (qint64 index = 0; index < difatSectors; ++index) {
        const qint64 offset = (firstDifatSector + index + 1) * SectorSize;
        for (qint64 slot = 0; slot < IdsPerSector - 1; ++slot) {
            // Goes on where the header's list stops: the first DIFAT sector starts with FAT sector
            // 109, the second with 236.
            const qint64 fatSector = HeaderDifatSlots + index * (IdsPerSector - 1) + slot;
            file.put32(offset + slot * 4, fatSector < fatSectors ? quint32(fatSector) : FreeSector);
        }
        // The last id of a DIFAT sector is no FAT sector but the link to the next DIFAT sector.
        file.put32(offset + (IdsPerSector - 1) * 4,
            index + 1 < difatSectors ? quint32(firstDifatSector + index + 1) : EndOfChain);
    }

    // After the stream: zeros up to the end of its last sector, then the directory's sector.
    const qint64 padding = streamSectors * SectorSize - workbookStreamSize;
    std::vector<char> after(size_t(padding + SectorSize), '\0');
    const SectorWriter tail(after.data());
    // Child 1 is the index of the workbook's entry below. The root's own start and size would
    // describe the mini stream, so they are empty.
    writeDirectoryEntry(tail, padding, u"Root Entry", RootEntry, 1, EndOfChain, 0);
    // Gives the padded size: a size below the cutoff would send readers to the mini stream. For a
    // short stream the zeros therefore count as part of it.
    writeDirectoryEntry(tail, padding + DirectoryEntrySize, u"Workbook", StreamEntry, NoStream,
        quint32(firstStreamSector), quint32(streamSize));
    // The sector holds four entries; the two left over keep type 0, unused, but their links must
    // still say that they lead nowhere.
    for (int unused = 2; unused < 4; ++unused) {
        const qint64 entry = padding + unused * DirectoryEntrySize;
        tail.put32(entry + EntryField::Left, NoStream);
        tail.put32(entry + EntryField::Right, NoStream);
        tail.put32(entry + EntryField::Child, NoStream);
    }
    return {
        QByteArray(before.data(), int(before.size())), QByteArray(after.data(), int(after.size()))};
}

QByteArray CompoundFile::withWorkbook(const QByteArray &workbookStream)
{
    const Parts parts = partsAround(workbookStream.size());
    return parts.before + workbookStream + parts.after;
}
