#ifndef BIFFBUILDER_H
#define BIFFBUILDER_H

// Hand-made .xls files for the reader's tests: BIFF8 records put together one by one, in a
// compound file with big or small sectors, with the workbook in the file's sectors or in the
// mini stream. Small on purpose: each test says exactly which records its file holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace BiffBuilder {

inline void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void putDouble(QByteArray &out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

inline QByteArray record(quint16 type, const QByteArray &data)
{
    QByteArray out;
    put16(out, type);
    put16(out, quint16(data.size()));
    return out + data;
}

// An XLUnicodeString in UTF-16.
inline QByteArray unicode(const QString &text)
{
    QByteArray out;
    put16(out, quint16(text.size()));
    out.append(char(1));
    for (const QChar c : text)
        put16(out, c.unicode());
    return out;
}

inline QByteArray cellHeader(int row, int column, int xf)
{
    QByteArray out;
    put16(out, quint16(row));
    put16(out, quint16(column));
    put16(out, quint16(xf));
    return out;
}

inline QByteArray number(int row, int column, int xf, double value)
{
    QByteArray data = cellHeader(row, column, xf);
    putDouble(data, value);
    return record(0x0203, data);
}

inline QByteArray rk(int row, int column, int xf, quint32 value)
{
    QByteArray data = cellHeader(row, column, xf);
    put32(data, value);
    return record(0x027E, data);
}

inline QByteArray labelSst(int row, int column, int xf, quint32 index)
{
    QByteArray data = cellHeader(row, column, xf);
    put32(data, index);
    return record(0x00FD, data);
}

inline QByteArray label(int row, int column, const QString &text)
{
    return record(0x0204, cellHeader(row, column, 15) + unicode(text));
}

// The XF records: 0 to 15 plain, then one per given number format index.
inline QByteArray xfs(const QList<int> &formats)
{
    QByteArray out;
    for (int i = 0; i < 16 + formats.size(); ++i) {
        QByteArray data;
        put16(data, 0);
        put16(data, quint16(i < 16 ? 0 : formats.at(i - 16)));
        data.append(16, '\0');
        out += record(0x00E0, data);
    }
    return out;
}

inline QByteArray format(int index, const QString &code)
{
    QByteArray data;
    put16(data, quint16(index));
    return record(0x041E, data + unicode(code));
}

// The shared string table as given: the SST record's data, then each CONTINUE record's data.
inline QByteArray sst(const QList<QByteArray> &pieces)
{
    QByteArray out = record(0x00FC, pieces.first());
    for (int i = 1; i < pieces.size(); ++i)
        out += record(0x003C, pieces.at(i));
    return out;
}

// A workbook stream: globals (BIFF8 BOF, the given records, one sheet entry), then the sheet.
inline QByteArray workbook(const QByteArray &globals, const QByteArray &cells)
{
    QByteArray bof;
    put16(bof, 0x0600);
    put16(bof, 0x0005);
    put32(bof, 0);
    put32(bof, 0);
    put32(bof, 0);
    QByteArray head = record(0x0809, bof) + globals;
    const QByteArray sheetName = QByteArray("\x06\x00", 2) + "Sheet1";
    const int sheetAt = head.size() + 4 + 6 + sheetName.size() + 4;
    QByteArray entry;
    put32(entry, quint32(sheetAt));
    entry.append('\0');
    entry.append('\0');
    head += record(0x0085, entry + sheetName) + record(0x000A, QByteArray());
    QByteArray sheetBof = bof;
    sheetBof[2] = 0x10;
    return head + record(0x0809, sheetBof) + cells + record(0x000A, QByteArray());
}

// A compound file of one stream named "Workbook". Streams under 4096 bytes go into the mini
// stream unless `padToSectors`, which pads them to 4096 bytes as our writer does.
inline QByteArray compoundFile(QByteArray stream, int sectorShift = 9, bool padToSectors = false)
{
    const int sectorSize = 1 << sectorShift;
    const quint32 end = 0xFFFFFFFE;
    if (padToSectors && stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    const bool mini = stream.size() < 4096;
    const auto sectorsFor
        = [sectorSize](int bytes) { return (bytes + sectorSize - 1) / sectorSize; };

    // Sector layout: FAT (one sector), directory, then the stream or the mini stream and mini FAT.
    QByteArray body;
    QList<quint32> fat {0xFFFFFFFD};
    const auto chain = [&fat](int count) {
        const quint32 first = quint32(fat.size());
        for (int i = 0; i < count; ++i)
            fat.append(i + 1 < count ? quint32(fat.size() + 1) : 0xFFFFFFFE);
        return first;
    };
    const quint32 directoryStart = chain(1);
    const int dataSectors = sectorsFor(mini ? (stream.size() + 63) / 64 * 64 : stream.size());
    const quint32 dataStart = chain(dataSectors);
    quint32 miniFatStart = end;
    if (mini)
        miniFatStart = chain(1);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, sectorShift == 9 ? 3 : 4);
    put16(header, 0xFFFE);
    put16(header, quint16(sectorShift));
    put16(header, 6);
    header.append(6, '\0');
    put32(header, 0);
    put32(header, 1); // FAT sectors
    put32(header, directoryStart);
    put32(header, 0);
    put32(header, 4096);
    put32(header, miniFatStart);
    put32(header, mini ? 1 : 0);
    put32(header, end);
    put32(header, 0);
    put32(header, 0); // the FAT in sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);
    header.append(sectorSize - header.size(), '\0');

    QByteArray fatSector;
    for (const quint32 entry : fat)
        put32(fatSector, entry);
    while (fatSector.size() < sectorSize)
        put32(fatSector, 0xFFFFFFFF);

    const auto directoryEntry
        = [](const QString &name, int type, quint32 start, quint32 size, quint32 child) {
              QByteArray entry;
              for (const QChar c : name)
                  put16(entry, c.unicode());
              entry.append(64 - entry.size(), '\0');
              put16(entry, quint16((name.size() + 1) * 2));
              entry.append(char(type));
              entry.append(char(1));
              put32(entry, 0xFFFFFFFF);
              put32(entry, 0xFFFFFFFF);
              put32(entry, child);
              entry.append(36, '\0');
              put32(entry, start);
              put32(entry, size);
              put32(entry, 0);
              return entry;
          };
    const int miniStreamSize = (stream.size() + 63) / 64 * 64;
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, mini ? dataStart : end,
                               mini ? quint32(miniStreamSize) : 0, 1)
        + directoryEntry(QStringLiteral("Workbook"), 2, 0 + (mini ? 0 : dataStart),
            quint32(stream.size()), 0xFFFFFFFF);
    directory.append(sectorSize - directory.size() % sectorSize, '\0');

    QByteArray data = stream;
    data.append(dataSectors * sectorSize - data.size(), '\0');
    body = fatSector + directory.left(sectorSize) + data;
    if (mini) {
        QByteArray miniFat;
        const int miniSectors = miniStreamSize / 64;
        for (int i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 < miniSectors ? quint32(i + 1) : end);
        while (miniFat.size() < sectorSize)
            put32(miniFat, 0xFFFFFFFF);
        body += miniFat;
    }
    return header + body;
}

} // namespace BiffBuilder

#endif // BIFFBUILDER_H
