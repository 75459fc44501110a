/*
 * Translates between GaugeFrame and the text lines of the gauge protocol: '$', a type name, fields
 * split by commas, '*' and four hex digits of checksum. decode() checks a line from the outside
 * in, looks its name up in Kinds and lets parseFields() fill the frame; any failure gives a
 * Damaged frame with the reason. encode() goes the other way and replaces characters in free text
 * that would break the framing. Both directions share Kinds, the time format and the checksum, so
 * a change to one of these affects sending and receiving alike.
 */
#include "plugins/serialgauge/gaugeprotocol.h"

#include <QList>

namespace {

constexpr int MaxTypeLength = 8;
// Six digits, at most 999999, always fit an int, so the conversions below need no overflow check.
constexpr int MaxIntegerDigits = 6;
constexpr int MaxBasisLength = 8;
constexpr int MaxNameLength = 16;
const char TimeFormat[] = "yyyy-MM-ddTHH:mm:ss.zzz";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool allDigits(const QByteArray &bytes, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (!isDigit(bytes.at(i)))
            return false;
    }
    return true;
}

// A text as a field: printable ASCII without the frame's own marks, at most maxLength long.
QByteArray textField(const QString &text, int maxLength)
{
    QByteArray field = text.toLatin1().left(maxLength);
    for (char &c : field) {
        // Each bad character becomes one space, so the length stays within the limit. Bytes from
        // 0x80 up fail one of the two bounds whether char is signed or not.
        if (c < 0x20 || c > 0x7e || c == '$' || c == '*' || c == ',')
            c = ' ';
    }
    return field;
}

// Takes bare digits only: no sign, no blanks, not empty. On failure the value is left as it was.
bool parseInteger(const QByteArray &field, int *value)
{
    if (field.isEmpty() || field.size() > MaxIntegerDigits || !allDigits(field, 0, field.size()))
        return false;
    *value = field.toInt();
    return true;
}

// Takes an optional minus, one to six digits and, after a dot, one to three decimals. For "-12.5"
// sign is 1 and dot is 3, which gives two integer digits and one decimal. "+5", ".5" and "5." are
// refused, as is "1.2.3", whose second dot is no digit.
bool parseValue(const QByteArray &field, double *value)
{
    const int sign = field.startsWith('-') ? 1 : 0;
    const int dot = field.indexOf('.');
    const int integerEnd = dot < 0 ? field.size() : dot;
    const int integerDigits = integerEnd - sign;
    if (integerDigits < 1 || integerDigits > MaxIntegerDigits
        || !allDigits(field, sign, integerEnd))
        return false;
    if (dot >= 0) {
        const int decimals = field.size() - dot - 1;
        if (decimals < 1 || decimals > 3 || !allDigits(field, dot + 1, field.size()))
            return false;
    }
    *value = field.toDouble();
    return true;
}

bool parseTime(const QByteArray &field, QDateTime *time)
{
    // YYYY-MM-DDThh:mm:ss with optional .mmm; checked by hand because Qt's ISO parser also
    // takes time zones and other forms the protocol does not allow.
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd.ddd";
    // Only these two lengths pass, which also keeps the index below inside the 23 characters of
    // the pattern.
    if (field.size() != 19 && field.size() != 23)
        return false;
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // A 'd' in the pattern stands for any digit; every other character must match exactly.
        if (pattern[i] == 'd' ? !isDigit(c) : c != pattern[i])
            return false;
    }
    // A time without milliseconds gets ".000", so that one format serves both forms.
    const QString text = QString::fromLatin1(field.size() == 19 ? field + ".000" : field);
    *time = QDateTime::fromString(text, QLatin1String(TimeFormat));
    // The pattern checks the shape only; a month 13 is caught here.
    return time->isValid();
}

bool parseRange(const QByteArray &field, int *overRange)
{
    if (field == "OK")
        *overRange = 0;
    else if (field == "OL")
        *overRange = 1;
    else if (field == "-OL")
        *overRange = -1;
    else
        return false;
    return true;
}

bool parseUnit(const QByteArray &field, GaugeFrame::Unit *unit)
{
    if (field == "um")
        *unit = GaugeFrame::Unit::Micrometre;
    else if (field == "mil")
        *unit = GaugeFrame::Unit::Mil;
    else
        return false;
    return true;
}

bool parseBasis(const QByteArray &field, QString *basis)
{
    if (field.isEmpty() || field.size() > MaxBasisLength)
        return false;
    for (char c : field) {
        if (!isAlnum(c))
            return false;
    }
    *basis = QString::fromLatin1(field);
    return true;
}

// The reading fields of LIVE and REC, starting at fields[first].
QString parseReading(const QList<QByteArray> &fields, int first, GaugeFrame *frame)
{
    // Reads six fields from fields[first] on, with first 0 for LIVE and 1 for REC; the caller must
    // have made sure they are there. The first bad field ends the work, and an empty result means
    // all were valid.
    if (!parseTime(fields.at(first), &frame->time))
        return QStringLiteral("bad time");
    if (!parseValue(fields.at(first + 1), &frame->valueUm))
        return QStringLiteral("bad micrometre value");
    if (!parseValue(fields.at(first + 2), &frame->valueMil))
        return QStringLiteral("bad mil value");
    if (!parseRange(fields.at(first + 3), &frame->overRange))
        return QStringLiteral("bad range");
    if (!parseUnit(fields.at(first + 4), &frame->unit))
        return QStringLiteral("bad unit");
    if (!parseBasis(fields.at(first + 5), &frame->basis))
        return QStringLiteral("bad basis");
    return QString();
}

// Writes the six fields in the order parseReading() expects them.
QByteArray readingFields(const GaugeFrame &frame)
{
    QByteArray fields;
    fields += frame.time.toString(QLatin1String(TimeFormat)).toLatin1();
    // A reading out of range has no usable number: it is sent as 0.0 and 0.00, and the range field
    // tells it from a real zero.
    const bool inRange = frame.overRange == 0;
    fields += ',' + QByteArray::number(inRange ? frame.valueUm : 0.0, 'f', 1);
    fields += ',' + QByteArray::number(inRange ? frame.valueMil : 0.0, 'f', 2);
    fields += frame.overRange > 0 ? ",OL" : frame.overRange < 0 ? ",-OL" : ",OK";
    fields += frame.unit == GaugeFrame::Unit::Mil ? ",mil" : ",um";
    fields += ',' + textField(frame.basis, MaxBasisLength);
    return fields;
}

// Ties a type to its name on the line. fieldCount is the least number of fields, not counting the
// name; further ones are accepted and ignored.
struct FrameKind
{
    const char *name;
    GaugeFrame::Type type;
    int fieldCount;
};

// LIVE has the six reading fields, and REC puts the position in front of them. DUMP has 0 because
// its positions are optional. Unknown and Damaged have no row, which is why they cannot be
// encoded.
const FrameKind Kinds[] = {
    {"HELLO", GaugeFrame::Type::Hello, 1},
    {"DUMP", GaugeFrame::Type::Dump, 0},
    {"IDENT", GaugeFrame::Type::Ident, 3},
    {"LIVE", GaugeFrame::Type::Live, 6},
    {"COUNT", GaugeFrame::Type::Count, 1},
    {"REC", GaugeFrame::Type::Record, 7},
    {"END", GaugeFrame::Type::End, 1},
    {"STAT", GaugeFrame::Type::Status, 1},
    {"ERR", GaugeFrame::Type::Error, 2},
};

const FrameKind *kindOf(GaugeFrame::Type type)
{
    for (const FrameKind &kind : Kinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

const FrameKind *kindNamed(const QByteArray &name)
{
    for (const FrameKind &kind : Kinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

// Decodes the fields of a frame of a known type; returns the reason when they are not valid.
QString parseFields(const QList<QByteArray> &fields, GaugeFrame *frame)
{
    // Indexes the fields without checking their number: decode() has already compared it with
    // fieldCount. A new type, or a larger field index, needs its count in Kinds to match.
    switch (frame->type) {
    case GaugeFrame::Type::Hello:
    case GaugeFrame::Type::Ident:
        // Any version from 1 up passes; whether it is supported is not decided here.
        if (!parseInteger(fields.at(0), &frame->version) || frame->version < 1)
            return QStringLiteral("bad version");
        if (frame->type == GaugeFrame::Type::Ident) {
            frame->model = QString::fromLatin1(fields.at(1));
            frame->firmware = QString::fromLatin1(fields.at(2));
        }
        return QString();
    case GaugeFrame::Type::Live:
        return parseReading(fields, 0, frame);
    case GaugeFrame::Type::Record:
        // parseInteger() lets 0 through, but positions count from 1.
        if (!parseInteger(fields.at(0), &frame->index) || frame->index < 1)
            return QStringLiteral("bad position");
        return parseReading(fields, 1, frame);
    case GaugeFrame::Type::Count:
    case GaugeFrame::Type::End:
        return parseInteger(fields.at(0), &frame->number) ? QString() : QStringLiteral("bad count");
    case GaugeFrame::Type::Error:
        if (!parseInteger(fields.at(0), &frame->number))
            return QStringLiteral("bad code");
        frame->text = QString::fromLatin1(fields.at(1));
        return QString();
    case GaugeFrame::Type::Status:
        frame->text = QString::fromLatin1(fields.at(0));
        return QString();
    case GaugeFrame::Type::Dump:
        // Version 2 may name the positions; a DUMP without them asks for all.
        if (fields.size() >= 2) {
            // Both ends are included, so first equal to last asks for a single reading. Without
            // positions the two fields keep their 0.
            if (!parseInteger(fields.at(0), &frame->first)
                || !parseInteger(fields.at(1), &frame->last) || frame->first < 1
                || frame->last < frame->first)
                return QStringLiteral("bad positions");
        }
        return QString();
    case GaugeFrame::Type::Unknown:
    case GaugeFrame::Type::Damaged:
        break;
    }
    return QString();
}

} // namespace

// A 16-bit CRC over the body: type name, commas and fields, without the '$' and '*' around it.
quint16 GaugeProtocol::checksum(const QByteArray &body)
{
    return qChecksum(body.constData(), uint(body.size()), Qt::ChecksumIso3309);
}

// Returns the complete line with CR LF, or nothing for a type without a row in Kinds. decode()
// wants the line without that ending, which GaugeFrameParser strips.
QByteArray GaugeProtocol::encode(const GaugeFrame &frame)
{
    const FrameKind *kind = kindOf(frame.type);
    if (!kind)
        return QByteArray();
    QByteArray body = kind->name;
    // Room left for a free text that ends the frame: '$', ',', '*' and the CRC take 7.
    const auto roomFor = [&body] { return MaxLineLength - 7 - body.size(); };
    switch (frame.type) {
    case GaugeFrame::Type::Hello:
        body += ',' + QByteArray::number(frame.version);
        break;
    case GaugeFrame::Type::Ident:
        body += ',' + QByteArray::number(frame.version);
        body += ',' + textField(frame.model, MaxNameLength);
        body += ',' + textField(frame.firmware, MaxNameLength);
        break;
    case GaugeFrame::Type::Live:
        body += ',' + readingFields(frame);
        break;
    case GaugeFrame::Type::Record:
        body += ',' + QByteArray::number(frame.index) + ',' + readingFields(frame);
        break;
    case GaugeFrame::Type::Count:
    case GaugeFrame::Type::End:
        body += ',' + QByteArray::number(frame.number);
        break;
    case GaugeFrame::Type::Error:
        body += ',' + QByteArray::number(frame.number);
        // roomFor() sees the body as it is now, so the digits of the code already count against
        // the text.
        body += ',' + textField(frame.text, roomFor());
        break;
    case GaugeFrame::Type::Status:
        // The body is just "STAT" here, so the text may take MaxLineLength - 11 characters, which
        // fills the line exactly; CR LF is not counted.
        body += ',' + textField(frame.text, roomFor());
        break;
    case GaugeFrame::Type::Dump:
        // A first of 0 asks for all readings and leaves the frame without fields.
        if (frame.first > 0)
            body += ',' + QByteArray::number(frame.first) + ',' + QByteArray::number(frame.last);
        break;
    case GaugeFrame::Type::Unknown:
    case GaugeFrame::Type::Damaged:
        break;
    }
    // Padded with zeros because decode() insists on four digits: a checksum of 0x3F is sent as
    // "003F".
    return '$' + body + '*'
        + QByteArray::number(checksum(body), 16).toUpper().rightJustified(4, '0') + "\r\n";
}

// Expects one line without its line end. The frame's own fields are looked at only after framing
// and checksum hold, so noise on the line is reported as such and not as a bad value.
GaugeFrame GaugeProtocol::decode(const QByteArray &line)
{
    if (line.size() > MaxLineLength)
        return GaugeFrame::damaged(QStringLiteral("line too long"));
    for (char c : line) {
        if (c < 0x20 || c > 0x7e)
            return GaugeFrame::damaged(QStringLiteral("character outside printable ASCII"));
    }
    if (!line.startsWith('$'))
        return GaugeFrame::damaged(QStringLiteral("no '$' at the start"));
    const int star = line.indexOf('*');
    // The first '*' must be the fifth character from the end: in "$DUMP*" plus four digits it is
    // at 5 of 10. A '*' inside the body fails here as well.
    if (star < 0 || star != line.size() - 5)
        return GaugeFrame::damaged(QStringLiteral("no checksum at the end"));
    const QByteArray crcText = line.mid(star + 1);
    for (char c : crcText) {
        if (!isHexDigit(c))
            return GaugeFrame::damaged(QStringLiteral("no checksum at the end"));
    }
    const QByteArray body = line.mid(1, star - 1);
    // Compared as numbers, so hex digits in lower case match too.
    if (crcText.toUInt(nullptr, 16) != checksum(body))
        return GaugeFrame::damaged(QStringLiteral("checksum mismatch"));
    if (body.contains('$'))
        return GaugeFrame::damaged(QStringLiteral("'$' inside the frame"));

    // Splitting an empty body still gives one empty part, so first() is valid and the name check
    // refuses it.
    const QList<QByteArray> parts = body.split(',');
    const QByteArray name = parts.first();
    if (name.isEmpty() || name.size() > MaxTypeLength)
        return GaugeFrame::damaged(QStringLiteral("bad frame type"));
    for (char c : name) {
        // Lower case is refused outright, so "rec" is Damaged, not Unknown.
        if (!isDigit(c) && !(c >= 'A' && c <= 'Z'))
            return GaugeFrame::damaged(QStringLiteral("bad frame type"));
    }

    GaugeFrame frame;
    const FrameKind *kind = kindNamed(name);
    // An intact frame of an unfamiliar type is kept apart from a damaged line; only its name is
    // passed on, its fields are dropped.
    if (!kind) {
        frame.type = GaugeFrame::Type::Unknown;
        frame.name = QString::fromLatin1(name);
        return frame;
    }
    frame.type = kind->type;
    const QList<QByteArray> fields = parts.mid(1);
    // This check is what lets parseFields() index the fields freely.
    if (fields.size() < kind->fieldCount)
        return GaugeFrame::damaged(QStringLiteral("%1: missing fields").arg(kind->name));
    const QString problem = parseFields(fields, &frame);
    if (!problem.isEmpty())
        return GaugeFrame::damaged(QStringLiteral("%1: %2").arg(kind->name, problem));
    return frame;
}
