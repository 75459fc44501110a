// Arbitrary bytes as an .xls file through the workbook reader, and the rows it gives through the
// import's conversion into readings, as the Import command does. Seeds: the fixtures of
// tests/export/fixtures, a small export of our writer, handmade-records.xls, one of each cell
// record the reader knows in a 1904 workbook of three sheets (made with
// tests/export/handmadebook.h), and the large shapes of workbookshapes.h, which seeds_workbook
// writes when the fuzzers run.
//
// Byte mutations alone never make a file larger than its seeds by much, and a flipped byte in a
// compound file mostly breaks its sector chains. So half the mutations take the Workbook stream
// out of the compound file, change it record by record (repeat a record up to thousands of
// times, insert a record of extreme counts, set a field to an extreme, drop a record, mutate one
// record's data) and put it back into a well-formed compound file, with DIFAT sectors once it
// needs them (or now and then without need): faults that take size become reachable.
//
// Inputs stay under 64 KiB (corpus/workbook.options), which still holds a file with a DIFAT
// sector (57 KB at the least), and the reader's budget here is 64 bytes a byte of the file and
// 1 MiB besides, not 64 MiB. With 64 MiB a file of a few kilobytes could claim a used range of a
// million cells, each of which the reader then handed out as a QVariant: a few such inputs took
// half a second each and most of the time, 8 ms an input on average at up to 256 KiB. What a
// file may cost is still set by its claims against the budget, so a small file reaches every
// refusal; the largest import it lets through is about 80,000 cells (tst_xlsreader and
// tst_hostileworkbooks keep the 64 MiB).
#include "export/biffrecord.h"
#include "export/compoundfile.h"
#include "export/xlsreader.h"
#include "importedrows.h"
#include "tests/fuzz/workbookshapes.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

// The reader's fixed budget here: 1 MiB instead of 64 (see above).
const qint64 FixedBudget = qint64(1) << 20;

// The records of a Workbook stream as views of their bytes: into the stream, or into blocks made
// for changed and inserted records. Records made one by one, each a block of its own, took most
// of the mutator's time under AddressSanitizer, in streams of thousands of repeated records.
class Records
{
public:
    // Bytes after the last whole record are kept as they are. The stream must outlive this.
    explicit Records(const QByteArray &stream)
    {
        int at = 0;
        while (stream.size() - at >= 4) {
            const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            if (stream.size() - at - 4 < length)
                break;
            m_records.push_back({stream.constData() + at, 4 + length});
            at += 4 + length;
        }
        m_tail = {stream.constData() + at, stream.size() - at};
    }

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    // The record's data, after its type and length.
    QByteArray data(size_t at) const
    {
        return QByteArray::fromRawData(m_records[at].bytes + 4, m_records[at].size - 4);
    }

    void repeat(size_t at, size_t times)
    {
        const View record = m_records[at];
        m_records.insert(m_records.begin() + long(at), times, record);
    }
    // A whole record, type and length included.
    void insert(size_t at, const QByteArray &record)
    {
        m_made.push_back(record);
        m_records.insert(m_records.begin() + long(at), {m_made.back().constData(), record.size()});
    }
    void setData(size_t at, const QByteArray &data)
    {
        m_made.push_back(Handmade::record(type(at), data));
        m_records[at] = {m_made.back().constData(), m_made.back().size()};
    }
    void erase(size_t at) { m_records.erase(m_records.begin() + long(at)); }

    QByteArray joined() const
    {
        int size = m_tail.size;
        for (const View &record : m_records)
            size += record.size;
        QByteArray stream(size, Qt::Uninitialized);
        char *to = stream.data();
        for (const View &record : m_records) {
            std::memcpy(to, record.bytes, size_t(record.size));
            to += record.size;
        }
        std::memcpy(to, m_tail.bytes, size_t(m_tail.size));
        return stream;
    }

private:
    struct View
    {
        const char *bytes;
        int size;
    };

    quint16 type(size_t at) const { return qFromLittleEndian<quint16>(m_records[at].bytes); }

    std::vector<View> m_records;
    View m_tail;
    // Never changed once made: the views point into them.
    std::vector<QByteArray> m_made;
};

// A record that takes a reader's memory or time when it trusts it.
QByteArray extremeRecord(std::minstd_rand &random)
{
    using namespace Handmade;
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const quint16 row
        = pick(2) ? quint16(WorkbookShapes::SheetRows - 1 - pick(4)) : quint16(pick(16));
    const quint16 column = pick(2) ? quint16(WorkbookShapes::SheetColumns - 1) : quint16(pick(8));
    QByteArray bytes;
    switch (pick(7)) {
    case 0:
        bytes = WorkbookShapes::stringTable(pick(2) ? 0x7fffffffu : 0xffffffffu, pick(2700));
        break;
    case 1:
        bytes = WorkbookShapes::mulRk(row, 0, 1 + pick(WorkbookShapes::SheetColumns));
        break;
    case 2:
        bytes = WorkbookShapes::dimensions(
            pick(2) ? WorkbookShapes::SheetRows : 0xffffffffu, pick(2) ? 256 : 0xffff);
        break;
    case 3:
        bytes = number(row, column, 1.0);
        break;
    case 4:
        bytes = record(Biff::Record::MulBlank, cell(row, 0) + QByteArray(2 * 255, '\0') + u16(255));
        break;
    case 5:
        bytes = labelSst(row, column, pick(2) ? 0xffffffffu : quint32(pick(8)));
        break;
    default:
        bytes
            = record(Biff::Record::Continue, QByteArray(pick(WorkbookShapes::MaxRecordData), '\0'));
        break;
    }
    // A string table of many strings is several records; the first is enough here, its
    // CONTINUE records come from repeating.
    return bytes.left(4 + qFromLittleEndian<quint16>(bytes.constData() + 2));
}

void mutateRecords(Records &records, std::minstd_rand &random, size_t maxSize)
{
    const auto pick = [&random](size_t n) { return size_t(random() % n); };
    const size_t at = records.empty() ? 0 : pick(records.size());
    switch (pick(5)) {
    case 0: {
        // Repeat a record 1 to 4,096 times, as far as the size allows.
        if (records.empty())
            return;
        const size_t room = maxSize / (4 + size_t(records.data(at).size())) / 2;
        records.repeat(at, std::min<size_t>(size_t(1) << pick(13), room));
        break;
    }
    case 1:
        records.insert(at, extremeRecord(random));
        break;
    case 2: {
        // A 16- or 32-bit field set to an extreme.
        if (records.empty() || records.data(at).size() < 4)
            return;
        static const quint32 extremes[]
            = {0, 1, 0x7fff, 0x8000, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff};
        QByteArray data = records.data(at);
        const int offset = int(pick(size_t(data.size() - 3)));
        const quint32 value = extremes[pick(sizeof extremes / sizeof *extremes)];
        if (pick(2))
            qToLittleEndian(quint16(value), data.data() + offset);
        else
            qToLittleEndian(value, data.data() + offset);
        records.setData(at, data);
        break;
    }
    case 3:
        if (!records.empty())
            records.erase(at);
        break;
    default: {
        if (records.empty())
            return;
        QByteArray data = records.data(at);
        const int length = data.size();
        const int longest = std::max(length, WorkbookShapes::MaxRecordData);
        data.resize(longest);
        data.resize(int(LLVMFuzzerMutate(
            reinterpret_cast<uint8_t *>(data.data()), size_t(length), size_t(longest))));
        records.setData(at, data);
        break;
    }
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned seed)
{
    std::minstd_rand random(seed);
    const QByteArray file
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QByteArray stream;
    if (random() % 2 == 0 || !CompoundFile::readWorkbook(file, &stream))
        return LLVMFuzzerMutate(data, size, maxSize);
    Records records(stream);
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i)
        mutateRecords(records, random, maxSize);
    // Now and then through the DIFAT, which a file takes only past 7 MB otherwise.
    const QByteArray joined = records.joined();
    const QByteArray mutated = random() % 8 == 0 ? WorkbookShapes::withDifat(joined)
                                                 : CompoundFile::withWorkbook(joined);
    if (size_t(mutated.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, mutated.constData(), size_t(mutated.size()));
    return size_t(mutated.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    ImportedRows::CheckedRows rows;
    ImportedRows::convertRead(XlsReader::readFirstSheetOf(file, &rows, FixedBudget), rows);
    return 0;
}
