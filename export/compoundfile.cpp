#include "export/compoundfile.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
const quint32 FreeSector = 0xFFFFFFFF;
const quint32 EndOfChain = 0xFFFFFFFE;
const quint32 FatSectorMark = 0xFFFFFFFD;
const quint32 DifatSectorMark = 0xFFFFFFFC;
const quint32 NoStream = 0xFFFFFFFF;
const qint64 SectorSize = 512;
const qint64 IdsPerSector = SectorSize / 4;
const qint64 HeaderDifatSlots = 109;
const qint64 MiniStreamCutoff = 4096;
const int DirectoryEntrySize = 128;

// Writes into a file laid out in whole sectors; sector n starts after the 512-byte header.
class SectorWriter
{
public:
    explicit SectorWriter(QByteArray &file)
        : m_data(file.data())
    { }

    char *at(qint64 offset) const { return m_data + offset; }
    char *sector(qint64 sector) const { return at((sector + 1) * SectorSize); }
    void put16(qint64 offset, quint16 value) const { qToLittleEndian(value, at(offset)); }
    void put32(qint64 offset, quint32 value) const { qToLittleEndian(value, at(offset)); }
    // FAT sectors are the first sectors of the file.
    void setFat(qint64 sector, quint32 next) const { put32(SectorSize + sector * 4, next); }

private:
    char *m_data;
};

void writeDirectoryEntry(const SectorWriter &file, qint64 offset, const char16_t *name, quint8 type,
    quint32 child, quint32 start, quint32 size)
{
    const qint64 length = qint64(std::char_traits<char16_t>::length(name));
    for (qint64 i = 0; i < length; ++i)
        file.put16(offset + i * 2, quint16(name[i]));
    file.put16(offset + 64, quint16((length + 1) * 2));
    file.at(offset)[66] = char(type);
    file.at(offset)[67] = 1; // black: a valid red-black tree of one node
    file.put32(offset + 68, NoStream);
    file.put32(offset + 72, NoStream);
    file.put32(offset + 76, child);
    file.put32(offset + 116, start);
    file.put32(offset + 120, size);
}
} // namespace

QByteArray CompoundFile::withWorkbook(const QByteArray &workbookStream)
{
    const qint64 streamSize = std::max<qint64>(workbookStream.size(), MiniStreamCutoff);
    const qint64 streamSectors = (streamSize + SectorSize - 1) / SectorSize;

    // The FAT maps every sector, its own ones and the DIFAT's included; past 109 FAT sectors the
    // header cannot list them all and DIFAT sectors of 127 entries each list the rest.
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    for (;;) {
        const qint64 sectors = fatSectors + difatSectors + streamSectors + 1;
        const qint64 neededFat = (sectors + IdsPerSector - 1) / IdsPerSector;
        const qint64 neededDifat = neededFat > HeaderDifatSlots
            ? (neededFat - HeaderDifatSlots + IdsPerSector - 2) / (IdsPerSector - 1)
            : 0;
        if (neededFat <= fatSectors && neededDifat <= difatSectors)
            break;
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = std::max(difatSectors, neededDifat);
    }
    const qint64 firstDifatSector = fatSectors;
    const qint64 firstStreamSector = firstDifatSector + difatSectors;
    const qint64 directorySector = firstStreamSector + streamSectors;

    QByteArray bytes((directorySector + 2) * SectorSize, '\0');
    const SectorWriter file(bytes);

    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.at(0), signature, sizeof signature);
    file.put16(24, 0x003E);
    file.put16(26, 0x0003);
    file.put16(28, 0xFFFE);
    file.put16(30, 9);
    file.put16(32, 6);
    file.put32(44, quint32(fatSectors));
    file.put32(48, quint32(directorySector));
    file.put32(56, quint32(MiniStreamCutoff));
    file.put32(60, EndOfChain);
    file.put32(68, difatSectors > 0 ? quint32(firstDifatSector) : EndOfChain);
    file.put32(72, quint32(difatSectors));
    for (qint64 slot = 0; slot < HeaderDifatSlots; ++slot)
        file.put32(76 + slot * 4, slot < fatSectors ? quint32(slot) : FreeSector);

    std::memset(file.sector(0), '\xFF', fatSectors * SectorSize);
    for (qint64 sector = 0; sector < fatSectors; ++sector)
        file.setFat(sector, FatSectorMark);
    for (qint64 sector = firstDifatSector; sector < firstStreamSector; ++sector)
        file.setFat(sector, DifatSectorMark);
    for (qint64 sector = firstStreamSector; sector < directorySector; ++sector)
        file.setFat(sector, sector + 1 < directorySector ? quint32(sector + 1) : EndOfChain);
    file.setFat(directorySector, EndOfChain);

    for (qint64 index = 0; index < difatSectors; ++index) {
        const qint64 offset = (firstDifatSector + index + 1) * SectorSize;
        for (qint64 slot = 0; slot < IdsPerSector - 1; ++slot) {
            const qint64 fatSector = HeaderDifatSlots + index * (IdsPerSector - 1) + slot;
            file.put32(offset + slot * 4, fatSector < fatSectors ? quint32(fatSector) : FreeSector);
        }
        file.put32(offset + (IdsPerSector - 1) * 4,
            index + 1 < difatSectors ? quint32(firstDifatSector + index + 1) : EndOfChain);
    }

    std::memcpy(
        file.sector(firstStreamSector), workbookStream.constData(), size_t(workbookStream.size()));

    const qint64 directory = (directorySector + 1) * SectorSize;
    writeDirectoryEntry(file, directory, u"Root Entry", 5, 1, EndOfChain, 0);
    writeDirectoryEntry(file, directory + DirectoryEntrySize, u"Workbook", 2, NoStream,
        quint32(firstStreamSector), quint32(streamSize));
    for (int unused = 2; unused < 4; ++unused) {
        const qint64 entry = directory + unused * DirectoryEntrySize;
        file.put32(entry + 68, NoStream);
        file.put32(entry + 72, NoStream);
        file.put32(entry + 76, NoStream);
    }
    return bytes;
}
