/*
 * Turns a reading table into CSV text: a byte order mark, a header record, then one record per
 * row, numbered from 1. Records gather in one buffer that goes to a callback once it reaches the
 * piece size, so the text of a long table is not held whole. Saving takes the same path, with a
 * callback that writes each piece to the device SafeSave hands over.
 */
#include "export/csvtablewriter.h"

#include "export/readingtable.h"
#include "export/safesave.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <charconv>

namespace {
// Appends the digits of `value`, padded with zeros to `width`.
void appendDigits(QByteArray &out, int value, int width)
{
    char digits[8];
    // Filled from the right, so 7 at width 3 gives 007; the width must not exceed the eight-byte
    // buffer.
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

// "yyyy-MM-ddThh:mm:ss.zzz", written by hand: QDateTime::toString is the slowest part of a
// million rows otherwise.
void appendTime(QByteArray &out, const QDateTime &time)
{
    if (!time.isValid())
        return;
    const QDate date = time.date();
    const QTime clock = time.time();
    // Four digits cannot hold other years: 12024 would come out as 2024.
    if (date.year() < 0 || date.year() > 9999) {
        out.append(time.toString(Qt::ISODateWithMs).toLatin1());
        return;
    }
    appendDigits(out, date.year(), 4);
    out.append('-');
    appendDigits(out, date.month(), 2);
    out.append('-');
    appendDigits(out, date.day(), 2);
    out.append('T');
    appendDigits(out, clock.hour(), 2);
    out.append(':');
    appendDigits(out, clock.minute(), 2);
    out.append(':');
    appendDigits(out, clock.second(), 2);
    out.append('.');
    appendDigits(out, clock.msec(), 3);
}

// The shortest text that reads back as the same number.
void appendNumber(QByteArray &out, double value)
{
    char text[32];
    // A double's shortest form takes at most 24 characters, so the buffer always suffices.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, int(result.ptr - text));
}
} // namespace

QByteArray CsvTableWriter::field(const QString &text, char separator)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(separator) || bytes.contains('"') || bytes.contains('\n')
        || bytes.contains('\r')) {
        // Doubled before the outer quotes go on, or those would be doubled too: a"b becomes
        // "a""b".
        bytes.replace('"', "\"\"");
        bytes.prepend('"');
        bytes.append('"');
    }
    return bytes;
}

bool CsvTableWriter::write(
    const ReadingTable &table, const std::function<bool(const QByteArray &)> &write, int pieceSize)
{
    QByteArray piece("\xEF\xBB\xBF");
    piece.reserve(pieceSize + 256);
    const QStringList headers = ReadingTable::headers();
    for (int column = 0; column < headers.size(); ++column) {
        if (column > 0)
            piece.append(',');
        piece.append(field(headers.at(column)));
    }
    piece.append("\r\n");

    const QByteArray unit = ',' + field(table.unit) + ',';
    QString lastBasis;
    QByteArray basis;
    for (int index = 0; index < table.rows.size(); ++index) {
        const ReadingRow &row = table.rows.at(index);
        appendNumber(piece, index + 1);
        piece.append(',');
        appendTime(piece, row.time);
        piece.append(',');
        if (row.overRange)
            piece.append(ReadingTable::overRangeText(row.overRange).toLatin1());
        else
            appendNumber(piece, row.value);
        piece.append(unit);
        // Escaped again only when it differs from the row before; both strings start empty, which
        // suits a first row without a basis.
        if (row.basis != lastBasis) {
            lastBasis = row.basis;
            basis = field(lastBasis);
        }
        piece.append(basis);
        piece.append("\r\n");
        if (piece.size() >= pieceSize) {
            if (!write(piece))
                return false;
            // Keeps the reserved capacity for the next piece.
            piece.resize(0);
        }
    }
    // Sends what is left below the piece size; a table without rows still gets its header this
    // way.
    return piece.isEmpty() || write(piece);
}

bool CsvTableWriter::save(const ReadingTable &table, const QString &fileName)
{
    return SafeSave::write(fileName, [&table](QIODevice *file) {
        return write(
            table, [file](const QByteArray &piece) { return SafeSave::writeAll(file, piece); });
    });
}
