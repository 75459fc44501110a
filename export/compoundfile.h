#ifndef COMPOUNDFILE_H
#define COMPOUNDFILE_H

#include <QByteArray>

// The OLE2 compound file that an .xls file is: a root storage holding a stream named
// "Workbook". Written and read by hand for the same reasons as the workbook stream itself (see
// xlswriter.h and xlsreader.h).
namespace CompoundFile {

// The whole file (version 3, 512-byte sectors) for the given Workbook stream. A stream shorter
// than 4096 bytes is padded to that size, so that it lives in the file's sectors and no mini
// stream is needed: readers reject a small stream outside the mini stream, and FreeXL mishandles
// a mini stream for the workbook.
QByteArray withWorkbook(const QByteArray &workbookStream);

// The same file as the bytes before the Workbook stream (header, FAT and DIFAT sectors) and after
// it (the rest of its last sector, the directory), for a writer that need not copy the stream.
struct Parts
{
    QByteArray before;
    QByteArray after;
};
Parts partsAround(qint64 workbookStreamSize);

// The Workbook stream of a compound file of version 3 or 4, from the file's sectors or from its
// mini stream. False when the file is no compound file, holds no Workbook stream or is damaged:
// a sector chain that loops or leaves the file, a stream longer than its chain. A stream in
// consecutive sectors is not copied but refers to the file's bytes: keep `file` while using it.
bool readWorkbook(const QByteArray &file, QByteArray *workbookStream);

// Sector numbers with a meaning of their own, in the FAT and in sector fields.
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSectorMark = 0xFFFFFFFD;
constexpr quint32 DifatSectorMark = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

// The first eight bytes of every compound file.
constexpr char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr int SignatureSize = 8;
constexpr int HeaderSize = 512;
constexpr int HeaderDifatSlots = 109;
constexpr int MiniSectorSize = 64;
// Streams shorter than this live in the mini stream.
constexpr qint64 MiniStreamCutoff = 4096;
constexpr int DirectoryEntrySize = 128;
constexpr quint16 StreamEntry = 2;
constexpr quint16 RootEntry = 5;

// Where the header keeps its fields.
namespace HeaderField {
constexpr int MinorVersion = 24;
constexpr int MajorVersion = 26;
constexpr int ByteOrder = 28;
constexpr int SectorShift = 30;
constexpr int MiniSectorShift = 32;
constexpr int FatSectors = 44;
constexpr int FirstDirectorySector = 48;
constexpr int MiniStreamCutoff = 56;
constexpr int FirstMiniFatSector = 60;
constexpr int MiniFatSectors = 64;
constexpr int FirstDifatSector = 68;
constexpr int DifatSectors = 72;
constexpr int Difat = 76;
} // namespace HeaderField

// Where a directory entry keeps its fields.
namespace EntryField {
constexpr int NameLength = 64;
constexpr int Type = 66;
constexpr int Colour = 67;
constexpr int Left = 68;
constexpr int Right = 72;
constexpr int Child = 76;
constexpr int StartSector = 116;
constexpr int Size = 120;
} // namespace EntryField

} // namespace CompoundFile

#endif // COMPOUNDFILE_H
