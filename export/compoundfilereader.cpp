#include "export/compoundfile.h"

#include <QString>
#include <QVector>
#include <QtEndian>
#include <cstring>

namespace {
using namespace CompoundFile;

const int DirectoryNameBytes = 64;

quint16 get16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 get32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

// Sectors of one size laid end to end in a buffer, sector n at base + n × size, and the table
// that chains them: the file's sectors with the FAT, or the mini stream with the mini FAT.
struct SectorSpace
{
    const char *data;
    qint64 base;
    qint64 sectorSize;
    qint64 sectorCount;
    const QVector<quint32> *table;
    // Whether `data` outlives what is read from it, so that a result may refer to it.
    bool lasting;
};

// The sectors of the chain that starts at `first`: as many as `size` bytes take, or with
// size < 0 the whole chain. False when the chain loops, leaves the space or ends too soon.
bool followChain(const SectorSpace &space, quint32 first, qint64 size, QVector<quint32> *sectors)
{
    if (size > space.sectorCount * space.sectorSize)
        return false;
    const qint64 needed
        = size < 0 ? space.sectorCount : (size + space.sectorSize - 1) / space.sectorSize;
    QVector<bool> visited(int(space.sectorCount), false);
    quint32 sector = first;
    while (sectors->size() < needed) {
        if (size < 0 && sector == EndOfChain)
            return true;
        if (sector >= space.sectorCount || sector >= quint32(space.table->size())
            || visited.at(int(sector)))
            return false;
        visited[int(sector)] = true;
        sectors->append(sector);
        sector = space.table->at(int(sector));
    }
    return size >= 0 || sector == EndOfChain;
}

// The bytes of a chain: `size` of them, or with size < 0 all. A chain of consecutive sectors in
// lasting data is not copied: the result refers to those bytes.
bool readChain(const SectorSpace &space, quint32 first, qint64 size, QByteArray *out)
{
    QVector<quint32> sectors;
    if (!followChain(space, first, size, &sectors))
        return false;
    const qint64 bytes = size < 0 ? sectors.size() * space.sectorSize : size;
    auto sectorData
        = [&space](quint32 sector) { return space.data + space.base + sector * space.sectorSize; };
    bool consecutive = !sectors.isEmpty();
    for (int i = 1; consecutive && i < sectors.size(); ++i)
        consecutive = sectors.at(i) == sectors.first() + quint32(i);
    if (consecutive && space.lasting) {
        *out = QByteArray::fromRawData(sectorData(sectors.first()), int(bytes));
        return true;
    }
    out->clear();
    out->reserve(int(bytes));
    for (const quint32 sector : qAsConst(sectors))
        out->append(sectorData(sector), int(std::min(space.sectorSize, bytes - out->size())));
    return true;
}

struct DirectoryEntry
{
    QString name;
    quint8 type;
    quint32 left, right, child, start;
    qint64 size;
};

class CompoundFileReader
{
public:
    explicit CompoundFileReader(const QByteArray &file)
        : m_file(file)
    { }

    bool readWorkbook(QByteArray *stream)
    {
        DirectoryEntry workbook;
        return readHeader() && readFat() && readDirectory() && findWorkbook(&workbook)
            && readStream(workbook, stream);
    }

private:
    const char *header(int field) const { return m_file.constData() + field; }

    bool readHeader()
    {
        if (m_file.size() < HeaderSize || std::memcmp(m_file.constData(), Signature, SignatureSize)
            || get16(header(HeaderField::ByteOrder)) != 0xFFFE
            || get16(header(HeaderField::MiniSectorShift)) != 6
            || get32(header(HeaderField::MiniStreamCutoff)) != MiniStreamCutoff)
            return false;
        const quint16 major = get16(header(HeaderField::MajorVersion));
        const quint16 shift = get16(header(HeaderField::SectorShift));
        if (!(major == 3 && shift == 9) && !(major == 4 && shift == 12))
            return false;
        m_version = major;
        m_sectorSize = qint64(1) << shift;
        // The header takes up the first sector; a sector cut short by the end is no sector.
        m_sectorCount = std::max<qint64>(0, m_file.size() / m_sectorSize - 1);
        return true;
    }

    bool readFat()
    {
        const quint32 fatSectors = get32(header(HeaderField::FatSectors));
        if (fatSectors > m_sectorCount)
            return false;
        QVector<quint32> fatSectorIds;
        fatSectorIds.reserve(int(fatSectors));
        for (int slot = 0; slot < HeaderDifatSlots && quint32(fatSectorIds.size()) < fatSectors;
             ++slot)
            fatSectorIds.append(get32(header(HeaderField::Difat + slot * 4)));
        // The rest are listed in DIFAT sectors: all but the last entry of each, which chains on.
        const qint64 idsPerSector = m_sectorSize / 4;
        QVector<bool> visited(int(m_sectorCount), false);
        quint32 difatSector = get32(header(HeaderField::FirstDifatSector));
        while (quint32(fatSectorIds.size()) < fatSectors) {
            if (difatSector >= m_sectorCount || visited.at(int(difatSector)))
                return false;
            visited[int(difatSector)] = true;
            const char *ids = sector(difatSector);
            for (qint64 slot = 0;
                 slot < idsPerSector - 1 && quint32(fatSectorIds.size()) < fatSectors; ++slot)
                fatSectorIds.append(get32(ids + slot * 4));
            difatSector = get32(ids + (idsPerSector - 1) * 4);
        }
        m_fat.resize(int(fatSectors * idsPerSector));
        quint32 *entry = m_fat.data();
        for (const quint32 id : fatSectorIds) {
            if (id >= m_sectorCount)
                return false;
            for (qint64 slot = 0; slot < idsPerSector; ++slot)
                *entry++ = get32(sector(id) + slot * 4);
        }
        return true;
    }

    bool readDirectory()
    {
        QByteArray directory;
        if (!readChain(
                fileSectors(), get32(header(HeaderField::FirstDirectorySector)), -1, &directory))
            return false;
        const int count = directory.size() / DirectoryEntrySize;
        m_entries.reserve(count);
        for (int index = 0; index < count; ++index) {
            const char *at = directory.constData() + index * DirectoryEntrySize;
            DirectoryEntry entry;
            const int nameBytes = get16(at + EntryField::NameLength);
            // The length counts the closing NUL.
            if (nameBytes >= 2 && nameBytes <= DirectoryNameBytes && nameBytes % 2 == 0) {
                for (int i = 0; i < nameBytes / 2 - 1; ++i)
                    entry.name.append(QChar(get16(at + i * 2)));
            }
            entry.type = quint8(at[EntryField::Type]);
            entry.left = get32(at + EntryField::Left);
            entry.right = get32(at + EntryField::Right);
            entry.child = get32(at + EntryField::Child);
            entry.start = get32(at + EntryField::StartSector);
            // Version 3 files may leave garbage in the size's upper half.
            entry.size = m_version == 3 ? qint64(get32(at + EntryField::Size))
                                        : qFromLittleEndian<qint64>(at + EntryField::Size);
            m_entries.append(entry);
        }
        return !m_entries.isEmpty() && m_entries.first().type == RootEntry;
    }

    // The "Workbook" stream among the root storage's children, which form a binary tree; names
    // compare without case.
    bool findWorkbook(DirectoryEntry *workbook) const
    {
        QVector<bool> visited(m_entries.size(), false);
        QVector<quint32> pending = {m_entries.first().child};
        while (!pending.isEmpty()) {
            const quint32 index = pending.takeLast();
            if (index >= quint32(m_entries.size()) || visited.at(int(index)))
                continue;
            visited[int(index)] = true;
            const DirectoryEntry &entry = m_entries.at(int(index));
            if (entry.type == StreamEntry
                && entry.name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0) {
                *workbook = entry;
                return true;
            }
            pending.append(entry.left);
            pending.append(entry.right);
        }
        return false;
    }

    bool readStream(const DirectoryEntry &entry, QByteArray *stream) const
    {
        if (entry.size < 0)
            return false;
        if (entry.size >= MiniStreamCutoff)
            return readChain(fileSectors(), entry.start, entry.size, stream);
        // The root entry's stream is the mini stream, chained by the mini FAT.
        const DirectoryEntry &root = m_entries.first();
        QByteArray miniStream;
        QByteArray miniFatBytes;
        if (root.size < 0 || !readChain(fileSectors(), root.start, root.size, &miniStream)
            || !readChain(
                fileSectors(), get32(header(HeaderField::FirstMiniFatSector)), -1, &miniFatBytes))
            return false;
        QVector<quint32> miniFat(miniFatBytes.size() / 4);
        for (int i = 0; i < miniFat.size(); ++i)
            miniFat[i] = get32(miniFatBytes.constData() + i * 4);
        const SectorSpace space = {miniStream.constData(), 0, MiniSectorSize,
            miniStream.size() / MiniSectorSize, &miniFat, false};
        return readChain(space, entry.start, entry.size, stream);
    }

    SectorSpace fileSectors() const
    {
        return {m_file.constData(), m_sectorSize, m_sectorSize, m_sectorCount, &m_fat, true};
    }
    const char *sector(quint32 id) const { return m_file.constData() + (id + 1) * m_sectorSize; }

    const QByteArray &m_file;
    int m_version = 0;
    qint64 m_sectorSize = 0;
    qint64 m_sectorCount = 0;
    QVector<quint32> m_fat;
    QVector<DirectoryEntry> m_entries;
};
} // namespace

bool CompoundFile::readWorkbook(const QByteArray &file, QByteArray *workbookStream)
{
    workbookStream->clear();
    CompoundFileReader reader(file);
    if (reader.readWorkbook(workbookStream))
        return true;
    workbookStream->clear();
    return false;
}
