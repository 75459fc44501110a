#ifndef BIFFRECORD_H
#define BIFFRECORD_H

#include <QtGlobal>

// The records of a BIFF8 workbook stream (Excel 97-2003) that our writer writes or our reader
// reads, and the format's fixed numbers.
namespace Biff {

enum class Record : quint16 {
    Blank = 0x0201,
    Bof = 0x0809,
    BoolErr = 0x0205,
    BoundSheet = 0x0085,
    CodePage = 0x0042,
    ColInfo = 0x007D,
    Continue = 0x003C,
    DateMode = 0x0022,
    Dimensions = 0x0200,
    Eof = 0x000A,
    ExtSst = 0x00FF,
    FilePass = 0x002F,
    Font = 0x0031,
    Format = 0x041E,
    Formula = 0x0006,
    Label = 0x0204,
    LabelSst = 0x00FD,
    MulBlank = 0x00BE,
    MulRk = 0x00BD,
    Number = 0x0203,
    Rk = 0x027E,
    RString = 0x00D6,
    Sst = 0x00FC,
    String = 0x0207,
    Style = 0x0293,
    Window1 = 0x003D,
    Window2 = 0x023E,
    Xf = 0x00E0,
};

// Record data beyond this goes into CONTINUE records.
constexpr int MaxRecordData = 8224;
// The BOF record's version and substream types.
constexpr quint16 Biff8Version = 0x0600;
constexpr quint16 GlobalsSubstream = 0x0005;
constexpr quint16 WorksheetSubstream = 0x0010;
// Number formats below this id are built in; a file defines its own from here on.
constexpr int FirstCustomFormat = 164;
// Excel's grid.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;

} // namespace Biff

#endif // BIFFRECORD_H
