/*
 * Presents each record of a workbook stream, together with its CONTINUE records, as one run of
 * bytes. next() notes where the pieces lie without copying them; the reads then move one shared
 * position through them and lower the count of unread bytes. A read needs a successful next()
 * before it. A failed text read can stop partway through its fields, so the rest of that record is
 * lost, but next() can still move on.
 */
#include "export/biffrecordreader.h"

#include "export/biffrecord.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
const qint64 RecordHeaderSize = 4;
const quint8 WideCharacters = 0x01;
const quint8 PhoneticData = 0x04;
const quint8 RichText = 0x08;
} // namespace

BiffRecordReader::BiffRecordReader(const QByteArray &stream, qint64 from)
    : m_stream(stream)
    , m_next(from)
{ }

bool BiffRecordReader::next()
{
    // Cleared before the bounds check, so that after a failed call no bytes of the previous record
    // remain to be read.
    m_segments.clear();
    m_segment = 0;
    m_offset = 0;
    m_remaining = 0;
    const qint64 size = m_stream.size();
    auto recordAt = [this, size](qint64 at, quint16 *type, qint64 *length) {
        if (at < 0 || size - at < RecordHeaderSize)
            return false;
        const char *header = m_stream.constData() + at;
        *type = qFromLittleEndian<quint16>(header);
        *length = qFromLittleEndian<quint16>(header + 2);
        return *length <= size - at - RecordHeaderSize;
    };
    qint64 length = 0;
    if (!recordAt(m_next, &m_type, &length))
        return false;
    m_segments.append({m_next + RecordHeaderSize, length});
    m_remaining = length;
    m_next += RecordHeaderSize + length;
    quint16 type = 0;
    // A CONTINUE record whose length overruns the stream is left out here; the following call
    // starts at it and returns false.
    while (recordAt(m_next, &type, &length) && type == quint16(Biff::Record::Continue)) {
        m_segments.append({m_next + RecordHeaderSize, length});
        m_remaining += length;
        m_next += RecordHeaderSize + length;
    }
    return true;
}

bool BiffRecordReader::bytes(char *out, qint64 count)
{
    // Checked for the whole count at once, so a refused read moves nothing and the loop below
    // cannot run out of segments.
    if (count > m_remaining)
        return false;
    // Most reads lie within the current segment.
    if (count <= m_segments.at(m_segment).size - m_offset) {
        if (out)
            std::memcpy(out, at(), size_t(count));
        m_offset += count;
        m_remaining -= count;
        return true;
    }
    while (count > 0) {
        // A loop, since a CONTINUE record may be empty.
        while (atSegmentEnd()) {
            ++m_segment;
            m_offset = 0;
        }
        const qint64 part = std::min(count, m_segments.at(m_segment).size - m_offset);
        if (out) {
            std::memcpy(out, at(), size_t(part));
            out += part;
        }
        m_offset += part;
        m_remaining -= part;
        count -= part;
    }
    return true;
}

bool BiffRecordReader::f64(double *value)
{
    quint64 bits = 0;
    if (!field(&bits))
        return false;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

bool BiffRecordReader::skip(qint64 count)
{
    // A negative count would pass the check in bytes() and move the position backwards.
    return count >= 0 && bytes(nullptr, count);
}

bool BiffRecordReader::unicodeString(QString *text)
{
    quint16 count = 0;
    quint8 flags = 0;
    quint16 runs = 0;
    quint32 phonetic = 0;
    // The operands stand in the order of the fields in the record, and the first failure stops the
    // rest.
    return u16(&count) && u8(&flags) && (!(flags & RichText) || u16(&runs))
        && (!(flags & PhoneticData) || u32(&phonetic))
        && characters(count, flags & WideCharacters, text) && skip(qint64(runs) * 4)
        && skip(phonetic);
}

bool BiffRecordReader::characters(int count, bool wide, QString *text)
{
    // Every character takes at least one byte: a damaged count cannot make a huge text.
    if (count > m_remaining)
        return false;
    // An empty text shares Qt's empty data rather than taking a block of its own: a string table
    // may hold millions of them.
    if (count == 0) {
        *text = QString(QLatin1String(""));
        return true;
    }
    *text = QString(count, Qt::Uninitialized);
    // A failure from here on leaves characters unset, so the text counts only when true is
    // returned.
    QChar *out = text->data();
    int done = 0;
    while (done < count) {
        if (atSegmentEnd()) {
            // The flags bytes use up remaining bytes too, so the segments can run out although the
            // first check passed.
            if (m_segment + 1 >= m_segments.size())
                return false;
            ++m_segment;
            m_offset = 0;
            quint8 flags = 0;
            if (!u8(&flags))
                return false;
            wide = flags & WideCharacters;
            continue;
        }
        const int width = wide ? 2 : 1;
        // Rounds down: five bytes hold two wide characters, and if more are due, the odd byte
        // fails below.
        const qint64 available = (m_segments.at(m_segment).size - m_offset) / width;
        // Half a UTF-16 character before a record boundary: damaged.
        if (available == 0)
            return false;
        const int part = int(std::min<qint64>(available, count - done));
        const auto *from = reinterpret_cast<const uchar *>(at());
        if (wide) {
            for (int i = 0; i < part; ++i)
                out[done + i] = QChar(qFromLittleEndian<quint16>(from + i * 2));
        } else {
            // A one-byte character is a UTF-16 unit without its zero high byte: 0xE9 becomes
            // U+00E9.
            for (int i = 0; i < part; ++i)
                out[done + i] = QChar(from[i]);
        }
        done += part;
        m_offset += qint64(part) * width;
        m_remaining -= qint64(part) * width;
    }
    return true;
}
