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
// Inputs stay under 256 KiB (corpus/workbook.options). What a file may cost the reader is set by
// its claims (string counts, used ranges, repeated records) against its budget of 64 bytes a
// byte of the file and 64 MiB besides, and below a megabyte the 64 MiB decide: a small file
// reaches every refusal and the largest imports the budget allows. Files of up to 4 MiB ran
// six times slower and reached less in the same time.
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

struct Record
{
    quint16 type;
    QByteArray data;
};

// The records of a stream; bytes after the last whole record are kept as they are.
std::vector<Record> splitRecords(const QByteArray &stream, QByteArray *tail)
{
    std::vector<Record> records;
    int at = 0;
    while (stream.size() - at >= 4) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (stream.size() - at - 4 < length)
            break;
        records.push_back({type, stream.mid(at + 4, length)});
        at += 4 + length;
    }
    *tail = stream.mid(at);
    return records;
}

QByteArray joinRecords(const std::vector<Record> &records, const QByteArray &tail)
{
    QByteArray stream;
    for (const Record &record : records)
        stream += Handmade::record(record.type, record.data);
    return stream + tail;
}

// A record that takes a reader's memory or time when it trusts it.
Record extremeRecord(std::minstd_rand &random)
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
    return {qFromLittleEndian<quint16>(bytes.constData()),
        bytes.mid(4, qFromLittleEndian<quint16>(bytes.constData() + 2))};
}

void mutateRecords(std::vector<Record> &records, std::minstd_rand &random, size_t maxSize)
{
    const auto pick = [&random](size_t n) { return size_t(random() % n); };
    const size_t at = records.empty() ? 0 : pick(records.size());
    switch (pick(5)) {
    case 0: {
        // Repeat a record 1 to 4,096 times, as far as the size allows.
        if (records.empty())
            return;
        const Record record = records[at];
        const size_t room = maxSize / (4 + size_t(record.data.size())) / 2;
        const size_t times = std::min<size_t>(size_t(1) << pick(13), room);
        records.insert(records.begin() + long(at), times, record);
        break;
    }
    case 1:
        records.insert(records.begin() + long(at), extremeRecord(random));
        break;
    case 2: {
        // A 16- or 32-bit field set to an extreme.
        if (records.empty() || records[at].data.size() < 4)
            return;
        static const quint32 extremes[]
            = {0, 1, 0x7fff, 0x8000, 0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff};
        QByteArray &data = records[at].data;
        const int offset = int(pick(size_t(data.size() - 3)));
        const quint32 value = extremes[pick(sizeof extremes / sizeof *extremes)];
        if (pick(2))
            qToLittleEndian(quint16(value), data.data() + offset);
        else
            qToLittleEndian(value, data.data() + offset);
        break;
    }
    case 3:
        if (!records.empty())
            records.erase(records.begin() + long(at));
        break;
    default: {
        if (records.empty())
            return;
        QByteArray &data = records[at].data;
        const int length = data.size();
        const int longest = std::max(length, WorkbookShapes::MaxRecordData);
        data.resize(longest);
        data.resize(int(LLVMFuzzerMutate(
            reinterpret_cast<uint8_t *>(data.data()), size_t(length), size_t(longest))));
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
    QByteArray tail;
    std::vector<Record> records = splitRecords(stream, &tail);
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i)
        mutateRecords(records, random, maxSize);
    // Now and then through the DIFAT, which a file takes only past 7 MB otherwise.
    const QByteArray joined = joinRecords(records, tail);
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
    ImportedRows::convertRead(XlsReader::readFirstSheetOf(file, &rows), rows);
    return 0;
}
