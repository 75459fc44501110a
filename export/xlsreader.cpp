#include "export/xlsreader.h"

#include "export/biffrecord.h"
#include "export/biffrecordreader.h"
#include "export/compoundfile.h"
#include "export/exceldate.h"
#include "export/localdatetimes.h"
#include "export/rowlist.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <new>

namespace {
using Biff::Record;
using ExcelDate::DateSystem;
using ExcelDate::FormatKind;

// The file and its Workbook stream are both held in memory.
const qint64 MaxFileSize = qint64(1) << 30;

// What reading one file may take of memory: 64 bytes for each byte of the file and 64 MiB
// besides, the file itself included. Every allocation whose size follows from the file's contents
// is paid for before it is made; one the budget cannot pay refuses the file. The costs below are
// what glibc and Qt take for each thing, rounded up.
class Budget
{
public:
    Budget(qint64 fileSize, qint64 fixed)
        : m_left(64 * fileSize + fixed)
    { }

    bool spend(qint64 bytes)
    {
        if (bytes > m_left)
            return false;
        m_left -= bytes;
        return true;
    }

private:
    qint64 m_left;
};

// The compound file's tables, directory and a copy of the Workbook stream each take at most the
// file's size.
const qint64 CompoundFileCost = 4;
// A text: its place in a vector, and its characters in a block of their own unless it is empty.
qint64 textCost(int characters)
{
    return qint64(sizeof(QString)) + (characters == 0 ? 0 : 48 + 2 * qint64(characters));
}
// A cell of the rows handed out: its place in the row and the QVariant the list allocates.
const qint64 RowCellCost = 40;
// A row: its place in the list of rows and the row's own block.
const qint64 RowCost = 48;
// A date cell besides: the QDateTime's data, and the offset of its hour in LocalDateTimes.
const qint64 DateCellCost = 96;

bool is(quint16 type, Record record)
{
    return type == quint16(record);
}

// What the workbook globals say about the sheets and their cells.
struct Globals
{
    DateSystem dateSystem = DateSystem::From1900;
    QHash<quint16, FormatKind> formats; // the file's own number formats
    QVector<quint16> xfFormats; // the number format of every cell format (XF), by index
    QVector<QString> strings; // the shared string table
    qint64 sheetOffset = -1; // where the first visible worksheet's BOF record starts
};

// One cell of the used range, as its record gave it.
struct Cell
{
    enum Kind : quint8 { Empty, Number, Text, Boolean, Error };
    Kind kind = Empty;
    quint16 xf = 0;
    int text = -1; // index of the text
    double number = 0.0; // the number, the boolean or the error code
};

bool readBof(BiffRecordReader &records, quint16 substream)
{
    quint16 version = 0;
    quint16 type = 0;
    return records.next() && is(records.type(), Record::Bof) && records.u16(&version)
        && records.u16(&type) && version == Biff::Biff8Version && type == substream;
}

bool readStrings(BiffRecordReader &records, QVector<QString> *strings, Budget *budget)
{
    quint32 total = 0;
    quint32 unique = 0;
    if (!records.u32(&total) || !records.u32(&unique))
        return false;
    // Every string takes at least three bytes: a damaged count cannot reserve much.
    const qint64 room = std::min<qint64>(unique, records.remaining() / 3);
    if (!budget->spend(room * qint64(sizeof(QString))))
        return false;
    strings->reserve(int(room));
    for (quint32 i = 0; i < unique; ++i) {
        QString text;
        if (!records.unicodeString(&text)
            || !budget->spend(textCost(text.size()) - qint64(sizeof(QString))))
            return false;
        strings->append(text);
    }
    return true;
}

bool readGlobalRecord(BiffRecordReader &records, Globals *globals, Budget *budget)
{
    switch (Record(records.type())) {
    case Record::FilePass:
        return false; // encrypted: protected by a password
    case Record::DateMode: {
        quint16 from1904 = 0;
        if (!records.u16(&from1904))
            return false;
        globals->dateSystem = from1904 == 1 ? DateSystem::From1904 : DateSystem::From1900;
        return true;
    }
    case Record::Format: {
        quint16 id = 0;
        QString format;
        if (!records.u16(&id) || !records.unicodeString(&format))
            return false;
        globals->formats.insert(id, ExcelDate::formatKind(format));
        return true;
    }
    case Record::Xf: {
        quint16 font = 0;
        quint16 format = 0;
        if (!records.u16(&font) || !records.u16(&format))
            return false;
        globals->xfFormats.append(format);
        return true;
    }
    case Record::BoundSheet: {
        quint32 offset = 0;
        quint8 state = 0;
        quint8 type = 0;
        if (!records.u32(&offset) || !records.u8(&state) || !records.u8(&type))
            return false;
        const bool visible = (state & 0x03) == 0;
        const bool worksheet = type == 0;
        if (globals->sheetOffset < 0 && visible && worksheet)
            globals->sheetOffset = offset;
        return true;
    }
    case Record::Sst:
        return readStrings(records, &globals->strings, budget);
    default:
        return true;
    }
}

bool readGlobals(const QByteArray &stream, Globals *globals, Budget *budget)
{
    BiffRecordReader records(stream);
    if (!readBof(records, Biff::GlobalsSubstream))
        return false;
    while (records.next()) {
        if (is(records.type(), Record::Eof))
            return globals->sheetOffset >= 0;
        if (!readGlobalRecord(records, globals, budget))
            return false;
    }
    return false;
}

// Decodes an RK number: a 30-bit integer or the upper 30 bits of a double, maybe times 100.
double rkValue(quint32 rk)
{
    double value = 0.0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100.0 : value;
}

// Whether a cell record has the size its kind gives it. Another size means a damaged length, or
// that the reading has lost its step.
bool hasItsSize(Record type, qint64 size)
{
    switch (type) {
    case Record::Number:
    case Record::Dimensions:
        return size == 14;
    case Record::Rk:
    case Record::LabelSst:
        return size == 10;
    case Record::BoolErr:
        return size == 8;
    case Record::Blank:
        return size == 6;
    case Record::MulRk:
        return size >= 12 && (size - 6) % 6 == 0;
    case Record::MulBlank:
        return size >= 8 && size % 2 == 0;
    case Record::Formula:
        return size >= 22;
    default:
        return true;
    }
}

// Not null: an empty text is a value, unlike an empty cell.
QString emptyText()
{
    return QString(QLatin1String(""));
}

QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// The cells of one worksheet substream, read twice: first for the used range, then each cell
// into its place in it. So the memory follows the used range, which a sheet bounds, and not the
// count of cell records: a cell given many times (by a damaged file) takes one place.
class SheetReader
{
public:
    SheetReader(const Globals &globals, Budget *budget)
        : m_budget(budget)
        , m_texts(globals.strings)
        , m_sharedStrings(globals.strings.size())
    { }

    bool read(const QByteArray &stream, qint64 offset)
    {
        if (!readRecords(stream, offset))
            return false;
        if (m_bottom < 0)
            return true;
        const qint64 area = qint64(height()) * width();
        if (!m_budget->spend(area * qint64(sizeof(Cell))))
            return false;
        m_cells.resize(int(area));
        m_placed = m_cells.data();
        m_width = width();
        m_placing = true;
        return readRecords(stream, offset);
    }

    int top() const { return m_top; }
    int left() const { return m_left; }
    int height() const { return m_bottom < 0 ? 0 : m_bottom - m_top + 1; }
    int width() const { return m_right < 0 ? 0 : m_right - m_left + 1; }
    // Row by row, height() × width() of them.
    const QVector<Cell> &cells() const { return m_cells; }
    const QVector<QString> &texts() const { return m_texts; }

private:
    bool readRecords(const QByteArray &stream, qint64 offset)
    {
        BiffRecordReader records(stream, offset);
        if (!readBof(records, Biff::WorksheetSubstream))
            return false;
        m_pendingString = -1;
        // Embedded charts bring substreams of their own, from BOF to EOF.
        int nested = 0;
        while (records.next()) {
            if (is(records.type(), Record::Bof)) {
                ++nested;
            } else if (is(records.type(), Record::Eof)) {
                if (nested == 0)
                    return true;
                --nested;
            } else if (nested == 0 && !readRecord(records)) {
                return false;
            }
        }
        return false;
    }

    bool readRecord(BiffRecordReader &records)
    {
        const auto type = Record(records.type());
        const qint64 size = records.remaining();
        if (!hasItsSize(type, size))
            return false;
        switch (type) {
        case Record::LabelSst:
        case Record::Number:
        case Record::Rk:
        case Record::BoolErr:
            return readCell(records, type, size);
        case Record::String:
            return readFormulaString(records);
        case Record::Label:
        case Record::RString: {
            quint16 row = 0;
            quint16 column = 0;
            quint16 xf = 0;
            QString text;
            return readPosition(records, &row, &column, &xf) && records.unicodeString(&text)
                && addText(row, column, xf, text);
        }
        case Record::MulRk:
            return readMulRk(records);
        case Record::Formula:
            return readFormula(records);
        default:
            return true;
        }
    }

    // The cell records of a fixed size (hasItsSize), most of a sheet, read in one piece.
    bool readCell(BiffRecordReader &records, Record type, qint64 size)
    {
        char copy[14];
        const char *data = records.restInOnePiece();
        if (!data) {
            if (size > qint64(sizeof copy) || !records.bytes(copy, size))
                return false;
            data = copy;
        }
        const auto row = qFromLittleEndian<quint16>(data);
        const auto column = qFromLittleEndian<quint16>(data + 2);
        const auto xf = qFromLittleEndian<quint16>(data + 4);
        switch (type) {
        case Record::LabelSst: {
            const auto index = qFromLittleEndian<quint32>(data + 6);
            return index < quint32(m_sharedStrings)
                && add(row, column, xf, Cell::Text, 0, int(index));
        }
        case Record::Number: {
            const auto bits = qFromLittleEndian<quint64>(data + 6);
            double number = 0.0;
            std::memcpy(&number, &bits, sizeof number);
            return add(row, column, xf, Cell::Number, number);
        }
        case Record::Rk:
            return add(
                row, column, xf, Cell::Number, rkValue(qFromLittleEndian<quint32>(data + 6)));
        default: // BoolErr: the value, then whether it is an error code
            return add(row, column, xf, data[7] ? Cell::Error : Cell::Boolean, quint8(data[6]));
        }
    }

    static bool readPosition(BiffRecordReader &records, quint16 *row, quint16 *column, quint16 *xf)
    {
        return records.u16(row) && records.u16(column) && records.u16(xf);
    }

    bool add(quint16 row, quint16 column, quint16 xf, Cell::Kind kind, double number, int text = -1)
    {
        m_pendingString = -1;
        if (column >= Biff::MaxColumns)
            return false;
        if (!m_placing) {
            m_top = std::min(m_top, int(row));
            m_bottom = std::max(m_bottom, int(row));
            m_left = std::min(m_left, int(column));
            m_right = std::max(m_right, int(column));
            return true;
        }
        // Where a cell is given twice, the later record wins.
        Cell &cell = m_placed[(row - m_top) * m_width + column - m_left];
        cell.kind = kind;
        cell.xf = xf;
        cell.text = text;
        cell.number = number;
        return true;
    }

    // A text of the cell's own; `index`, when given, is where it is kept.
    bool addText(quint16 row, quint16 column, quint16 xf, const QString &text, int *index = nullptr)
    {
        if (!m_placing)
            return add(row, column, xf, Cell::Text, 0);
        if (!m_budget->spend(textCost(text.size())))
            return false;
        m_texts.append(text);
        if (index)
            *index = m_texts.size() - 1;
        return add(row, column, xf, Cell::Text, 0, m_texts.size() - 1);
    }

    // Row, first column, then a cell format and an RK number per column, then the last column.
    bool readMulRk(BiffRecordReader &records)
    {
        quint16 row = 0;
        quint16 column = 0;
        if (!records.u16(&row) || !records.u16(&column))
            return false;
        const qint64 count = (records.remaining() - 2) / 6;
        for (qint64 i = 0; i < count; ++i) {
            quint16 xf = 0;
            quint32 rk = 0;
            if (!records.u16(&xf) || !records.u32(&rk)
                || !add(row, quint16(std::min<qint64>(column + i, Biff::MaxColumns)), xf,
                    Cell::Number, rkValue(rk)))
                return false;
        }
        return true;
    }

    // The formula's cached result: a number, or a kind marked by 0xFFFF in the top two bytes.
    bool readFormula(BiffRecordReader &records)
    {
        quint16 row = 0;
        quint16 column = 0;
        quint16 xf = 0;
        double number = 0.0;
        if (!readPosition(records, &row, &column, &xf) || !records.f64(&number))
            return false;
        quint64 bits;
        std::memcpy(&bits, &number, sizeof bits);
        if (bits >> 48 != 0xFFFF)
            return add(row, column, xf, Cell::Number, number);
        const auto value = quint8(bits >> 16);
        switch (quint8(bits)) {
        case 0: { // a text, in the STRING record that follows
            int text = 0;
            if (!addText(row, column, xf, emptyText(), &text))
                return false;
            m_pendingString = text;
            return true;
        }
        case 1:
            return add(row, column, xf, Cell::Boolean, value);
        case 2:
            return add(row, column, xf, Cell::Error, value);
        case 3:
            return addText(row, column, xf, emptyText());
        default:
            return true;
        }
    }

    bool readFormulaString(BiffRecordReader &records)
    {
        if (m_pendingString < 0)
            return true;
        const int index = m_pendingString;
        m_pendingString = -1;
        QString text;
        if (!records.unicodeString(&text))
            return false;
        if (!m_placing)
            return true;
        // The empty text in its place was paid for as one of no characters.
        if (!m_budget->spend(textCost(text.size()) - textCost(0)))
            return false;
        m_texts[index] = text;
        return true;
    }

    Budget *m_budget;
    QVector<QString> m_texts;
    int m_sharedStrings;
    int m_pendingString = -1;
    bool m_placing = false;
    int m_top = Biff::MaxRows;
    int m_bottom = -1;
    int m_left = Biff::MaxColumns;
    int m_right = -1;
    QVector<Cell> m_cells;
    // While placing: m_cells' data and width().
    Cell *m_placed = nullptr;
    int m_width = 0;
};

// Lays the cells out as rows of the used range.
class UsedRange
{
public:
    UsedRange(const Globals &globals, const SheetReader &sheet)
        : m_globals(globals)
        , m_sheet(sheet)
    {
        m_xfKinds.reserve(globals.xfFormats.size());
        for (const quint16 format : globals.xfFormats) {
            const auto own = globals.formats.constFind(format);
            m_xfKinds.append(
                own != globals.formats.cend() ? own.value() : ExcelDate::builtInFormatKind(format));
        }
    }

    // Row by row into one row reused, which the budget pays for as if every row were kept.
    bool layOut(RowSink *sink, Budget *budget) const
    {
        const QVector<Cell> &cells = m_sheet.cells();
        qint64 dates = 0;
        for (const Cell &cell : cells)
            dates += cell.kind == Cell::Number && kindOf(cell) != FormatKind::Number ? 1 : 0;
        const int height = m_sheet.height();
        const int width = m_sheet.width();
        if (!budget->spend(height * RowCost + cells.size() * RowCellCost + dates * DateCellCost))
            return false;
        QVariantList values;
        values.reserve(width);
        for (int column = 0; column < width; ++column)
            values.append(QVariant());
        const Cell *cell = cells.constData();
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column, ++cell) {
                // The text of the cell above is in place already: units and bases repeat.
                if (row > 0 && cell->kind == Cell::Text && cell[-width].kind == Cell::Text
                    && cell[-width].text == cell->text)
                    continue;
                values[column] = cell->kind == Cell::Empty ? QVariant() : value(*cell);
            }
            sink->takeRow(values);
        }
        return true;
    }

private:
    FormatKind kindOf(const Cell &cell) const
    {
        return cell.xf < m_xfKinds.size() ? m_xfKinds.at(cell.xf) : FormatKind::Number;
    }

    QVariant value(const Cell &cell) const
    {
        switch (cell.kind) {
        case Cell::Text:
            return m_sheet.texts().at(cell.text);
        case Cell::Boolean:
            return cell.number != 0.0;
        case Cell::Error:
            return errorText(int(cell.number));
        case Cell::Empty:
        case Cell::Number:
            break;
        }
        const FormatKind kind = kindOf(cell);
        if (kind == FormatKind::Number)
            return cell.number;
        // A time alone stays on the day before the 1900 system's first day, whatever the
        // workbook's date system.
        const bool timeAlone = kind == FormatKind::TimeOfDay && cell.number < 1.0;
        const QDateTime dateTime = m_dates.dateTime(
            cell.number, timeAlone ? DateSystem::From1900 : m_globals.dateSystem);
        return dateTime.isValid() ? QVariant(dateTime) : QVariant(cell.number);
    }

    const Globals &m_globals;
    const SheetReader &m_sheet;
    QVector<FormatKind> m_xfKinds;
    mutable LocalDateTimes m_dates;
};
} // namespace

bool XlsReader::readFirstSheet(const QString &fileName, RowSink *sink)
{
    QFile file(fileName);
    // A file that is no compound file is refused before the rest of it is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize
        || file.peek(CompoundFile::SignatureSize)
            != QByteArray::fromRawData(CompoundFile::Signature, CompoundFile::SignatureSize))
        return false;
    try {
        return readFirstSheetOf(file.readAll(), sink);
    } catch (const std::bad_alloc &) {
        return false; // no room left for the file itself
    }
}

bool XlsReader::readFirstSheetOf(const QByteArray &file, RowSink *sink, qint64 fixedBudget)
{
    try {
        Budget budget(file.size(), fixedBudget);
        QByteArray stream;
        Globals globals;
        if (budget.spend((1 + CompoundFileCost) * file.size())
            && CompoundFile::readWorkbook(file, &stream)
            && readGlobals(stream, &globals, &budget)) {
            SheetReader sheet(globals, &budget);
            if (sheet.read(stream, globals.sheetOffset)
                && UsedRange(globals, sheet).layOut(sink, &budget))
                return true;
        }
    } catch (const std::bad_alloc &) {
        // Whatever the budget allows, the machine may have less: the file is refused then, too.
    }
    return false;
}

bool XlsReader::readFirstSheet(const QString &fileName, QList<QVariantList> *rows)
{
    return RowList::collect(rows, [&](RowSink *sink) { return readFirstSheet(fileName, sink); });
}

bool XlsReader::readFirstSheetOf(
    const QByteArray &file, QList<QVariantList> *rows, qint64 fixedBudget)
{
    try {
        return RowList::collect(
            rows, [&](RowSink *sink) { return readFirstSheetOf(file, sink, fixedBudget); });
    } catch (const std::bad_alloc &) {
        // The rows kept take more than the machine has left.
        rows->clear();
        return false;
    }
}
