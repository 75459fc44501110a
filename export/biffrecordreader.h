#ifndef BIFFRECORDREADER_H
#define BIFFRECORDREADER_H

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <QtEndian>

// Walks the records of a BIFF8 workbook stream and reads the data of the current one, which
// goes on in the CONTINUE records right after it. Every read checks the record's bounds: a
// damaged length shows as a failed read, never as a read outside the stream.
class BiffRecordReader
{
public:
    explicit BiffRecordReader(const QByteArray &stream, qint64 from = 0);

    // Moves to the next record with its CONTINUE records. False at the end of the stream, or
    // when the record's length runs past it.
    bool next();
    quint16 type() const { return m_type; }
    // Bytes of the current record (its continuations included) not read yet.
    qint64 remaining() const { return m_remaining; }

    bool u8(quint8 *value) { return field(value); }
    bool u16(quint16 *value) { return field(value); }
    bool u32(quint32 *value) { return field(value); }
    bool f64(double *value);
    // The next `count` bytes, which may run into the next segments.
    bool bytes(char *out, qint64 count);
    // The bytes of the current record not read yet where they lie in one segment (a record without
    // continuation), else null; for small records read whole.
    const char *restInOnePiece() const
    {
        return m_segments.at(m_segment).size - m_offset >= m_remaining ? at() : nullptr;
    }
    bool skip(qint64 bytes);
    // An XLUnicodeString: 16-bit character count, flags, the characters, then any rich-text runs
    // and phonetic data, which are skipped.
    bool unicodeString(QString *text);

private:
    struct Segment
    {
        qint64 start;
        qint64 size;
    };

    // A little-endian field; inline, as every cell is read field by field, and most fields lie
    // within the current segment.
    template<typename T>
    bool field(T *value)
    {
        if (m_remaining >= qint64(sizeof(T))
            && m_segments.at(m_segment).size - m_offset >= qint64(sizeof(T))) {
            *value = qFromLittleEndian<T>(at());
            m_offset += sizeof(T);
            m_remaining -= sizeof(T);
            return true;
        }
        char raw[sizeof(T)];
        if (!bytes(raw, sizeof raw))
            return false;
        *value = qFromLittleEndian<T>(raw);
        return true;
    }
    // Characters that may run into the next segments, each of which then starts with a flags
    // byte that can switch between one byte and two per character.
    bool characters(int count, bool wide, QString *text);
    bool atSegmentEnd() const { return m_offset == m_segments.at(m_segment).size; }
    const char *at() const
    {
        return m_stream.constData() + m_segments.at(m_segment).start + m_offset;
    }

    const QByteArray &m_stream;
    qint64 m_next;
    quint16 m_type = 0;
    QVarLengthArray<Segment, 4> m_segments;
    int m_segment = 0;
    qint64 m_offset = 0;
    qint64 m_remaining = 0;
};

#endif // BIFFRECORDREADER_H
