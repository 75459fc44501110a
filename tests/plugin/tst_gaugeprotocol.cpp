// The gauge protocol on its own: single lines, the byte stream, and the readings made from
// frames. Lines with literal checksums were checked with an independent CRC-16/X-25.
#include "device/dmmdata.h"
#include "plugins/serialgauge/gaugeframeparser.h"
#include "plugins/serialgauge/gaugeprotocol.h"
#include "plugins/serialgauge/gaugereading.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// Lets a GaugeFrame travel in a QVariant, which the test tables need for columns of this type.
Q_DECLARE_METATYPE(GaugeFrame)

namespace {

using Type = GaugeFrame::Type;
using Unit = GaugeFrame::Unit;

// A line with the right checksum, for rows about something else.
QByteArray framed(const QByteArray &body)
{
    // The checksum covers the body without '$' and '*'. It is padded to four digits because the
    // decoder insists on four: an empty body has checksum 0 and gives "$*0000", so the row "empty
    // type" fails for its type and not for its checksum.
    return '$' + body + '*'
        + QByteArray::number(GaugeProtocol::checksum(body), 16).toUpper().rightJustified(4, '0');
}

// Builds the Live and Record frames, which differ only in type and position. A live reading leaves
// the index at 0, while stored positions start at 1. The text form of the time has no zone, so Qt
// takes it as local time.
GaugeFrame readingFrame(Type type, const char *time, double um, double mil, int overRange,
    Unit unit, const char *basis, int index = 0)
{
    GaugeFrame frame;
    frame.type = type;
    frame.index = index;
    frame.time = QDateTime::fromString(QLatin1String(time), Qt::ISODateWithMs);
    frame.valueUm = um;
    frame.valueMil = mil;
    frame.overRange = overRange;
    frame.unit = unit;
    frame.basis = QLatin1String(basis);
    return frame;
}

// The number is the count in Count and End frames and the number before the text in Error frames.
// With neither number nor text, a Dump made here is the request for all records, since first and
// last keep their defaults.
GaugeFrame plainFrame(Type type, int number = 0, const QString &text = QString())
{
    GaugeFrame frame;
    frame.type = type;
    frame.number = number;
    frame.text = text;
    return frame;
}

// Both ends belong to the range, so first and last are equal when one position is asked for.
GaugeFrame dumpFrame(int first, int last)
{
    GaugeFrame frame;
    frame.type = Type::Dump;
    frame.first = first;
    frame.last = last;
    return frame;
}

GaugeFrame helloFrame(int version)
{
    GaugeFrame frame;
    frame.type = Type::Hello;
    frame.version = version;
    return frame;
}

GaugeFrame identFrame(int version, const char *model, const char *firmware)
{
    GaugeFrame frame;
    frame.type = Type::Ident;
    frame.version = version;
    frame.model = QLatin1String(model);
    frame.firmware = QLatin1String(firmware);
    return frame;
}

// The enum value is the index into the table, so the names must stand in the order of the
// enumerators. A type added or moved in GaugeFrame needs the same change here, or frames get the
// wrong name.
const char *typeName(Type type)
{
    static const char *const names[] = {"Hello", "Dump", "Ident", "Live", "Count", "Record", "End",
        "Status", "Error", "Unknown", "Damaged"};
    return names[int(type)];
}

// Every field, so one comparison shows any difference.
QString describe(const GaugeFrame &frame)
{
    // Each arg() call fills the lowest markers still open, so the calls must keep the order of the
    // numbers. Model, firmware and text go in with one call, so a percent sign in one of them is
    // not taken for a marker while these three are filled. The doubles are compared as printed,
    // with six significant digits. A field added to GaugeFrame has to be added here too, or
    // differences in it go unseen.
    return QStringLiteral("%1 v%2 model=%3 fw=%4 text=%5 #%6 %7 um=%8 mil=%9 range=%10 unit=%11 "
                          "basis=%12 n=%13 name=%14 positions=%15-%16")
        .arg(QLatin1String(typeName(frame.type)))
        .arg(frame.version)
        .arg(frame.model, frame.firmware, frame.text)
        .arg(frame.index)
        .arg(frame.time.toString(Qt::ISODateWithMs))
        .arg(frame.valueUm)
        .arg(frame.valueMil)
        .arg(frame.overRange)
        .arg(frame.unit == Unit::Mil ? "mil" : "um")
        .arg(frame.basis)
        .arg(frame.number)
        .arg(frame.name)
        .arg(frame.first)
        .arg(frame.last);
}

QStringList typeNames(const QVector<GaugeFrame> &frames)
{
    QStringList names;
    for (const GaugeFrame &frame : frames)
        names.append(QLatin1String(typeName(frame.type)));
    return names;
}

// Used by the decoding and the encoding table alike, which ties both directions to the same bytes.
const char DocumentedLive[] = "$LIVE,2024-05-01T12:34:56.250,125.0,4.92,OK,um,Fe*4BBB";

} // namespace

class TestGaugeProtocol : public QObject
{
    Q_OBJECT

private slots:
    void checksumIsX25();
    void decodesFrames_data();
    void decodesFrames();
    void rejectsDamagedLines_data();
    void rejectsDamagedLines();
    void encodesFrames_data();
    void encodesFrames();
    void encodedTextsKeepTheLineWellFormed_data();
    void encodedTextsKeepTheLineWellFormed();
    void splitsTheStream_data();
    void splitsTheStream();
    void survivesArbitraryBytes_data();
    void survivesArbitraryBytes();
    void makesReadings_data();
    void makesReadings();
};

void TestGaugeProtocol::checksumIsX25()
{
    // The standard check value of CRC-16/X-25.
    QCOMPARE(GaugeProtocol::checksum("123456789"), quint16(0x906E));
}

void TestGaugeProtocol::decodesFrames_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<GaugeFrame>("expected");

    QTest::newRow("live reading in micrometres")
        << QByteArray(DocumentedLive)
        << readingFrame(
               Type::Live, "2024-05-01T12:34:56.250", 125, 4.92, 0, Unit::Micrometre, "Fe");
    QTest::newRow("live reading in mil on non-ferrous metal")
        << QByteArray("$LIVE,2024-05-01T12:34:57.000,124.5,4.90,OK,mil,NFe*7B0D")
        << readingFrame(Type::Live, "2024-05-01T12:34:57.000", 124.5, 4.9, 0, Unit::Mil, "NFe");
    // A missing fraction means .000, and the value 125 without a decimal point equals 125.0.
    QTest::newRow("time without milliseconds")
        << framed("LIVE,2024-05-01T12:34:56,125,4.92,OK,um,Fe")
        << readingFrame(
               Type::Live, "2024-05-01T12:34:56.000", 125, 4.92, 0, Unit::Micrometre, "Fe");
    // The range field alone sets overRange: OL gives 1, -OL gives -1 and OK gives 0. The values
    // next to it are zeros.
    QTest::newRow("over the range")
        << framed("LIVE,2024-05-01T12:34:56.000,0.0,0.00,OL,um,Fe")
        << readingFrame(Type::Live, "2024-05-01T12:34:56.000", 0, 0, 1, Unit::Micrometre, "Fe");
    QTest::newRow("below the range")
        << framed("LIVE,2024-05-01T12:34:56.000,0.0,0.00,-OL,mil,Fe")
        << readingFrame(Type::Live, "2024-05-01T12:34:56.000", 0, 0, -1, Unit::Mil, "Fe");
    QTest::newRow("stored reading")
        << QByteArray("$REC,1,2024-05-01T09:00:00.000,118.0,4.65,OK,um,Fe*28FC")
        << readingFrame(
               Type::Record, "2024-05-01T09:00:00.000", 118, 4.65, 0, Unit::Micrometre, "Fe", 1);
    // Reading takes hexadecimal digits in either case, while encode() writes capitals, as its row
    // for the same record shows.
    QTest::newRow("lower-case checksum")
        << QByteArray("$REC,2,2024-05-01T09:00:10.000,0.0,0.00,OL,um,Fe*7a73")
        << readingFrame(
               Type::Record, "2024-05-01T09:00:10.000", 0, 0, 1, Unit::Micrometre, "Fe", 2);
    QTest::newRow("count") << QByteArray("$COUNT,3*5E8A") << plainFrame(Type::Count, 3);
    QTest::newRow("end") << QByteArray("$END,3*7C68") << plainFrame(Type::End, 3);
    QTest::newRow("ident") << QByteArray("$IDENT,1,T3861,EMU-1.0*FB1A")
                           << identFrame(1, "T3861", "EMU-1.0");
    QTest::newRow("hello") << QByteArray("$HELLO,1*5275") << helloFrame(1);
    QTest::newRow("dump") << QByteArray("$DUMP*8640") << plainFrame(Type::Dump);
    QTest::newRow("dump of some positions")
        << QByteArray("$DUMP,120,300*1184") << dumpFrame(120, 300);
    QTest::newRow("dump of one position") << QByteArray("$DUMP,5,5*7B95") << dumpFrame(5, 5);
    // One position does not make a range, so the 5 is dropped and the frame equals a plain dump
    // request. To ask for position 5 alone the line must be "$DUMP,5,5".
    QTest::newRow("dump with one position asks for all")
        << QByteArray("$DUMP,5*44A2") << plainFrame(Type::Dump);
    QTest::newRow("version 2 hello") << QByteArray("$HELLO,2*60EE") << helloFrame(2);
    QTest::newRow("status") << QByteArray("$STAT,battery low*2C41")
                            << plainFrame(Type::Status, 0, QStringLiteral("battery low"));
    // The comma makes one empty field, which is enough for a status. A type without its fields is
    // refused, as "REC" is in the table of damaged lines.
    QTest::newRow("empty status") << framed("STAT,") << plainFrame(Type::Status);
    QTest::newRow("error") << QByteArray("$ERR,1,unknown request*7E0C")
                           << plainFrame(Type::Error, 1, QStringLiteral("unknown request"));
    // Surplus fields at the end are ignored, so a gauge that sends more than is known here can
    // still be read.
    QTest::newRow("later version appends a field")
        << framed("LIVE,2024-05-01T12:34:56.000,125.0,4.92,OK,um,Fe,extra")
        << readingFrame(
               Type::Live, "2024-05-01T12:34:56.000", 125, 4.92, 0, Unit::Micrometre, "Fe");
    // The decoder reports the version and does not judge it. Whether version 2 is acceptable is
    // left to the caller.
    QTest::newRow("later version answers")
        << framed("IDENT,2,T3861,2.0") << identFrame(2, "T3861", "2.0");
    // A sound line of a type not known here is no damage. Its name is kept for the caller, but its
    // fields are not: the number stays at its default, not 3.
    GaugeFrame unknown;
    unknown.type = Type::Unknown;
    unknown.name = QStringLiteral("BEEP");
    QTest::newRow("unknown frame type") << framed("BEEP,3") << unknown;
}

void TestGaugeProtocol::decodesFrames()
{
    QFETCH(QByteArray, line);
    QFETCH(GaugeFrame, expected);
    // Comparing descriptions makes a failure print both frames field by field.
    QCOMPARE(describe(GaugeProtocol::decode(line)), describe(expected));
}

void TestGaugeProtocol::rejectsDamagedLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");

    // Type and time are good in the rows built on this, so the decoder gets as far as the field
    // each row is about.
    const QByteArray live = "LIVE,2024-05-01T12:34:56.000,";
    // The body is that of DocumentedLive, and the last checksum digit is one higher.
    QTest::newRow("checksum off by one")
        << QByteArray("$LIVE,2024-05-01T12:34:56.250,125.0,4.92,OK,um,Fe*4BBC")
        << "checksum mismatch";
    // Here the checksum is kept and one digit of the body differs, 4.93 for 4.92.
    QTest::newRow("one character changed")
        << QByteArray("$LIVE,2024-05-01T12:34:56.250,125.0,4.93,OK,um,Fe*4BBB")
        << "checksum mismatch";
    QTest::newRow("no checksum") << QByteArray("$COUNT,3") << "no checksum at the end";
    // The checksums of these dump rows are right, so the refusal comes from the positions: they
    // start at 1, the first may not be above the last, and both must be numbers.
    QTest::newRow("dump from position 0") << QByteArray("$DUMP,0,3*271E") << "DUMP: bad positions";
    QTest::newRow("dump backwards") << QByteArray("$DUMP,7,3*AB1B") << "DUMP: bad positions";
    QTest::newRow("dump position no number")
        << QByteArray("$DUMP,5,x*E274") << "DUMP: bad positions";
    QTest::newRow("cut in the checksum") << QByteArray("$COUNT,3*5E") << "no checksum at the end";
    QTest::newRow("cut in the fields")
        << QByteArray("$LIVE,2024-05-01T12:3") << "no checksum at the end";
    QTest::newRow("cut to the start") << QByteArray("$") << "no checksum at the end";
    QTest::newRow("checksum not hexadecimal")
        << QByteArray("$COUNT,3*5G8A") << "no checksum at the end";
    // A general number parser would accept a sign, so the four characters have to be checked as
    // digits one by one.
    QTest::newRow("checksum with a sign")
        << QByteArray("$COUNT,3*+E8A") << "no checksum at the end";
    // framed() adds a matching checksum, yet the line is refused: a '*' may stand nowhere but
    // before the checksum.
    QTest::newRow("star inside") << framed("COUNT,*3") << "no checksum at the end";
    QTest::newRow("garbage before the frame")
        << QByteArray("xx$COUNT,3*5E8A") << "no '$' at the start";
    QTest::newRow("no dollar") << QByteArray("COUNT,3*5E8A") << "no '$' at the start";
    QTest::newRow("dollar inside") << framed("COUNT,$3") << "'$' inside the frame";
    QTest::newRow("empty type") << framed("") << "bad frame type";
    QTest::newRow("lower-case type") << framed("count,3") << "bad frame type";
    QTest::newRow("type of nine letters") << framed("COUNTINGS,3") << "bad frame type";
    QTest::newRow("tab") << framed("STAT,a\tb") << "character outside printable ASCII";
    QTest::newRow("byte above ASCII")
        << framed("STAT,caf\xc3\xa9") << "character outside printable ASCII";
    // The length is given because the NUL would otherwise end the text after "STAT,a". The eight
    // bytes include the NUL and the b behind it.
    QTest::newRow("NUL byte") << framed(QByteArray("STAT,a\0b", 8))
                              << "character outside printable ASCII";
    // '$', "STAT,", 110 letters, '*' and four digits make 1 + 5 + 110 + 1 + 4 = 121.
    QTest::newRow("121 characters") << framed("STAT," + QByteArray(110, 'x')) << "line too long";
    QTest::newRow("live without basis")
        << framed(live + "125.0,4.92,OK,um") << "LIVE: missing fields";
    QTest::newRow("stored reading without fields") << framed("REC") << "REC: missing fields";
    QTest::newRow("error without text") << framed("ERR,1") << "ERR: missing fields";
    QTest::newRow("month 13") << framed("LIVE,2024-13-01T12:34:56,125.0,4.92,OK,um,Fe")
                              << "LIVE: bad time";
    // Qt's own ISO parser reads a trailing Z and makes the time UTC, so the form of the time needs
    // a check beyond that parser.
    QTest::newRow("time zone") << framed("LIVE,2024-05-01T12:34:56Z,125.0,4.92,OK,um,Fe")
                               << "LIVE: bad time";
    QTest::newRow("blank for T") << framed("LIVE,2024-05-01 12:34:56,125.0,4.92,OK,um,Fe")
                                 << "LIVE: bad time";
    QTest::newRow("exponent") << framed(live + "1e3,4.92,OK,um,Fe") << "LIVE: bad micrometre value";
    QTest::newRow("not a number") << framed(live + "nan,4.92,OK,um,Fe")
                                  << "LIVE: bad micrometre value";
    QTest::newRow("plus sign") << framed(live + "+125,4.92,OK,um,Fe")
                               << "LIVE: bad micrometre value";
    QTest::newRow("empty value") << framed(live + ",4.92,OK,um,Fe") << "LIVE: bad micrometre value";
    QTest::newRow("seven digits") << framed(live + "1250000,4.92,OK,um,Fe")
                                  << "LIVE: bad micrometre value";
    // The micrometre value is good in this row, so the reason must name the second value.
    QTest::newRow("two dots") << framed(live + "125.0,4.9.2,OK,um,Fe") << "LIVE: bad mil value";
    QTest::newRow("four decimals")
        << framed(live + "125.0,4.9213,OK,um,Fe") << "LIVE: bad mil value";
    // Range, unit and basis are matched exactly, capitals included: "UM" is not "um".
    QTest::newRow("unknown range") << framed(live + "125.0,4.92,OVER,um,Fe") << "LIVE: bad range";
    QTest::newRow("unit in capitals") << framed(live + "125.0,4.92,OK,UM,Fe") << "LIVE: bad unit";
    QTest::newRow("basis of ten letters")
        << framed(live + "125.0,4.92,OK,um,NonFerrous") << "LIVE: bad basis";
    QTest::newRow("basis with a blank")
        << framed(live + "125.0,4.92,OK,um,N Fe") << "LIVE: bad basis";
    // The same lower limit as for dump positions, and the assembler also treats position 0 as out
    // of range.
    QTest::newRow("stored position 0")
        << framed("REC,0,2024-05-01T09:00:00,118.0,4.65,OK,um,Fe") << "REC: bad position";
    QTest::newRow("version 0") << framed("HELLO,0") << "HELLO: bad version";
    QTest::newRow("negative count") << framed("COUNT,-1") << "COUNT: bad count";
    QTest::newRow("count of seven digits") << framed("COUNT,1000000") << "COUNT: bad count";
}

void TestGaugeProtocol::rejectsDamagedLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    const GaugeFrame frame = GaugeProtocol::decode(line);
    QCOMPARE(typeName(frame.type), "Damaged");
    // The exact reason is compared, not just the type, so a row that is refused for some other
    // fault does not pass.
    QCOMPARE(frame.text, reason);
}

void TestGaugeProtocol::encodesFrames_data()
{
    QTest::addColumn<GaugeFrame>("frame");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("live reading") << readingFrame(Type::Live, "2024-05-01T12:34:56.250", 125, 4.92,
        0, Unit::Micrometre, "Fe") << QByteArray(DocumentedLive);
    // Micrometres are written with one decimal and mil with two, so 4.9 goes out as "4.90"
    // whichever unit the gauge shows.
    QTest::newRow("live reading in mil")
        << readingFrame(Type::Live, "2024-05-01T12:34:57.000", 124.5, 4.9, 0, Unit::Mil, "NFe")
        << QByteArray("$LIVE,2024-05-01T12:34:57.000,124.5,4.90,OK,mil,NFe*7B0D");
    // The frame holds 1300 and 51.18, but out of range both go out as zeros and only OL carries
    // the meaning. The values cannot be recovered from the line.
    QTest::newRow("over the range sends zeros") << readingFrame(Type::Record,
        "2024-05-01T09:00:10.000", 1300, 51.18, 1, Unit::Micrometre, "Fe",
        2) << QByteArray("$REC,2,2024-05-01T09:00:10.000,0.0,0.00,OL,um,Fe*7A73");
    QTest::newRow("stored reading") << readingFrame(Type::Record, "2024-05-01T09:00:00.000", 118,
        4.65, 0, Unit::Micrometre, "Fe",
        1) << QByteArray("$REC,1,2024-05-01T09:00:00.000,118.0,4.65,OK,um,Fe*28FC");
    QTest::newRow("ident") << identFrame(1, "T3861", "EMU-1.0")
                           << QByteArray("$IDENT,1,T3861,EMU-1.0*FB1A");
    QTest::newRow("hello") << helloFrame(1) << QByteArray("$HELLO,1*5275");
    QTest::newRow("dump") << plainFrame(Type::Dump) << QByteArray("$DUMP*8640");
    QTest::newRow("dump of one position") << dumpFrame(5, 5) << QByteArray("$DUMP,5,5*7B95");
    QTest::newRow("count") << plainFrame(Type::Count, 3) << QByteArray("$COUNT,3*5E8A");
    QTest::newRow("end") << plainFrame(Type::End, 3) << QByteArray("$END,3*7C68");
    QTest::newRow("status") << plainFrame(Type::Status, 0, QStringLiteral("battery low"))
                            << QByteArray("$STAT,battery low*2C41");
    QTest::newRow("error") << plainFrame(Type::Error, 1, QStringLiteral("unknown request"))
                           << QByteArray("$ERR,1,unknown request*7E0C");
}

void TestGaugeProtocol::encodesFrames()
{
    QFETCH(GaugeFrame, frame);
    QFETCH(QByteArray, line);
    const QByteArray encoded = GaugeProtocol::encode(frame);
    // encode() adds the line end itself, while the lines in the table and those given to decode()
    // come without it.
    QCOMPARE(encoded, line + "\r\n");
    // What goes out comes back.
    QCOMPARE(GaugeProtocol::encode(GaugeProtocol::decode(line)), encoded);
}

void TestGaugeProtocol::encodedTextsKeepTheLineWellFormed_data()
{
    QTest::addColumn<GaugeFrame>("frame");
    QTest::addColumn<QString>("decodedText");

    // Comma, star and dollar sign would break the line apart, so a blank takes the place of each
    // and the text keeps its length.
    QTest::newRow("frame marks in a status")
        << plainFrame(Type::Status, 0, QStringLiteral("a,b*c$d")) << "a b c d";
    // The line break and the micro sign each become one blank. With the blank already in front of
    // the sign, that leaves two before the m.
    QTest::newRow("line break and micro sign in an error")
        << plainFrame(Type::Error, 7, QStringLiteral("1\n2 \u00b5m")) << "1 2  m";
    const QString longText(300, QLatin1Char('y'));
    // The 11 characters around the text are '$', "STAT", one comma, '*' and four checksum digits.
    // What does not fit is cut from the text, so the checksum still ends the line.
    QTest::newRow("long status") << plainFrame(Type::Status, 0, longText)
                                 << QString(GaugeProtocol::MaxLineLength - 11, QLatin1Char('y'));
    // '$', "ERR,", "123456,", '*' and four digits take 1 + 4 + 7 + 1 + 4 = 17, so a longer number
    // leaves less room for the text.
    QTest::newRow("long error") << plainFrame(Type::Error, 123456, longText)
                                << QString(GaugeProtocol::MaxLineLength - 17, QLatin1Char('y'));
}

void TestGaugeProtocol::encodedTextsKeepTheLineWellFormed()
{
    QFETCH(GaugeFrame, frame);
    QFETCH(QString, decodedText);
    const QByteArray line = GaugeProtocol::encode(frame);
    QVERIFY(line.endsWith("\r\n"));
    // The length limit applies to the line without its two end characters.
    QVERIFY(line.size() - 2 <= GaugeProtocol::MaxLineLength);
    const GaugeFrame decoded = GaugeProtocol::decode(line.chopped(2));
    QCOMPARE(typeName(decoded.type), typeName(frame.type));
    QCOMPARE(decoded.text, decodedText);
}

void TestGaugeProtocol::splitsTheStream_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("pending");

    const QByteArray count = "$COUNT,3*5E8A\r\n";
    const QByteArray end = "$END,3*7C68\r\n";
    QTest::newRow("two frames in one chunk")
        << QList<QByteArray> {count + end} << QStringList {"Count", "End"} << 0;
    // Single bytes show that the parser keeps its state between calls, even between the carriage
    // return and the line feed.
    QList<QByteArray> bytes;
    for (char c : count)
        bytes.append(QByteArray(1, c));
    QTest::newRow("one frame byte by byte") << bytes << QStringList {"Count"} << 0;
    QTest::newRow("bare line feed")
        << QList<QByteArray> {"$COUNT,3*5E8A\n"} << QStringList {"Count"} << 0;
    // A carriage return belongs to the line end only right before the line feed. Anywhere else it
    // stays in the line and spoils it.
    QTest::newRow("carriage return inside a frame")
        << QList<QByteArray> {"$COUNT,3\r*5E8A\r\n"} << QStringList {"Damaged"} << 0;
    QTest::newRow("empty lines are nothing")
        << QList<QByteArray> {"\r\n\n\r\n" + end + "\n"} << QStringList {"End"} << 0;
    // "$END,3" are the six bytes that stay pending. No frame is made of them, not even a damaged
    // one, until a line feed comes.
    QTest::newRow("unfinished line waits")
        << QList<QByteArray> {count + "$END,3"} << QStringList {"Count"} << 6;
    // However long the line, it gives one damaged frame, and the frame after its line feed is read
    // normally.
    QTest::newRow("overlong line, then a frame")
        << QList<QByteArray> {QByteArray(500, 'x') + '\n' + end} << QStringList {"Damaged", "End"}
        << 0;
    // The limit is passed in the second chunk and the line feed comes in the fourth. What arrives
    // in between has to be dropped as part of the same line, and none of it may start a new one.
    QTest::newRow("overlong line across chunks") << QList<QByteArray> {QByteArray(100, 'x'),
        QByteArray(100, 'x'), QByteArray(100, 'x'), "\n" + end}
                                                 << QStringList {"Damaged", "End"} << 0;
    // With 11 characters of framing this line has exactly MaxLineLength characters, so it must
    // still be accepted.
    QTest::newRow("line of the longest length") << QList<QByteArray> {
        framed("STAT," + QByteArray(GaugeProtocol::MaxLineLength - 11, 'x'))
        + "\r\n"} << QStringList {"Status"} << 0;
    // The length is given because the text begins with a NUL: three odd bytes, seven letters and
    // the line feed make 11.
    QTest::newRow("garbage, then a frame")
        << QList<QByteArray> {QByteArray("\x00\xff\x13garbage\n", 11) + end}
        << QStringList {"Damaged", "End"} << 0;
}

void TestGaugeProtocol::splitsTheStream()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, types);
    QFETCH(int, pending);
    GaugeFrameParser parser;
    QVector<GaugeFrame> frames;
    for (const QByteArray &chunk : chunks) {
        frames += parser.feed(chunk);
        // Checked after each chunk, so that input without line ends cannot make the buffer grow.
        // The one byte above the limit leaves room for the carriage return after a line of full
        // length.
        QVERIFY(parser.pendingBytes() <= GaugeProtocol::MaxLineLength + 1);
    }
    QCOMPARE(typeNames(frames), types);
    QCOMPARE(parser.pendingBytes(), pending);
}

void TestGaugeProtocol::survivesArbitraryBytes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
    QTest::newRow("seed 3") << 3u;
}

void TestGaugeProtocol::survivesArbitraryBytes()
{
    QFETCH(quint32, seed);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    GaugeFrameParser parser;
    const char marks[] = {'\n', '\r', '$', '*', ','};
    for (int round = 0; round < 2000; ++round) {
        // The length runs from 0 to 299, so empty chunks and chunks longer than a whole line both
        // occur.
        QByteArray chunk(int(random.bounded(300)), '\0');
        for (char &c : chunk) {
            // Plenty of line ends and frame marks, so short lines and near-frames occur.
            c = random.bounded(4) == 0 ? marks[random.bounded(int(sizeof marks))]
                                       : char(random.bounded(256));
        }
        const QVector<GaugeFrame> frames = parser.feed(chunk);
        // A frame may appear only when its line feed does. An overlong line must therefore wait
        // for its end before it is reported, and empty lines give nothing, so there can be fewer
        // frames than line feeds.
        QVERIFY(frames.size() <= chunk.count('\n'));
        QVERIFY(parser.pendingBytes() <= GaugeProtocol::MaxLineLength + 1);
    }
    // Whatever came before, a line end and a frame are understood.
    const QVector<GaugeFrame> frames = parser.feed("\n$END,3*7C68\r\n");
    // The leading line feed may close a leftover line and yield a damaged frame first. That is why
    // the last frame is checked and not the number of frames.
    QVERIFY(!frames.isEmpty());
    QCOMPARE(typeName(frames.last().type), "End");
    QCOMPARE(frames.last().number, 3);
}

void TestGaugeProtocol::makesReadings_data()
{
    QTest::addColumn<GaugeFrame>("frame");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("valueUm");
    QTest::addColumn<double>("valueMil");
    QTest::addColumn<QString>("textUm");
    QTest::addColumn<QString>("textMil");
    QTest::addColumn<int>("overRange");

    const char *time = "2024-05-01T12:34:56.250";
    // The unit is written with the Greek letter mu, U+03BC. The micro sign U+00B5 looks the same
    // but would fail the comparison.
    QTest::newRow("micrometres") << readingFrame(
        Type::Live, time, 125, 4.92, 0, Unit::Micrometre, "Fe")
                                 << QStringLiteral("\u03bcm") << 125.0 << 4.92 << "125"
                                 << "4.92" << 0;
    QTest::newRow("mil") << readingFrame(Type::Live, time, 124.4, 4.9, 0, Unit::Mil, "NFe") << "mil"
                         << 124.4 << 4.9 << "124"
                         << "4.90" << 0;
    // Only the text is rounded to whole micrometres: 124.6 shows as "125", and 124.4 in the row
    // above as "124", while the value keeps its fraction.
    QTest::newRow("micrometre fraction rounds")
        << readingFrame(Type::Live, time, 124.6, 4.91, 0, Unit::Mil, "Fe") << "mil" << 124.6 << 4.91
        << "125"
        << "4.91" << 0;
    // A measured zero has the texts "0" and "0.00". Out of range the values are 0 as well, so
    // overRange has to tell the two apart, not the value.
    QTest::newRow("stored reading")
        << readingFrame(Type::Record, time, 0, 0, 0, Unit::Micrometre, "Fe", 9)
        << QStringLiteral("\u03bcm") << 0.0 << 0.0 << "0"
        << "0.00" << 0;
    // The 1300 in the frame must not get through: the values become 0 and both texts show the
    // mark, padded with blanks to six characters.
    QTest::newRow("over the range")
        << readingFrame(Type::Live, time, 1300, 51.18, 1, Unit::Micrometre, "Fe")
        << QStringLiteral("\u03bcm") << 0.0 << 0.0 << "    OL"
        << "    OL" << 1;
    QTest::newRow("below the range") << readingFrame(Type::Live, time, 3, 0.12, -1, Unit::Mil, "Fe")
                                     << "mil" << 0.0 << 0.0 << "   -OL"
                                     << "   -OL" << -1;
}

void TestGaugeProtocol::makesReadings()
{
    QFETCH(GaugeFrame, frame);
    QFETCH(QString, unit);
    QFETCH(double, valueUm);
    QFETCH(double, valueMil);
    QFETCH(QString, textUm);
    QFETCH(QString, textMil);
    QFETCH(int, overRange);
    // The reading is handed over without a parent, so the caller owns it and has to delete it.
    const std::unique_ptr<DmmData> reading(newGaugeReading(frame));
    QVERIFY(!reading->parent());
    QCOMPARE(reading->unit(), unit);
    QCOMPARE(reading->basis(), frame.basis);
    QCOMPARE(reading->time(), frame.time);
    // QCOMPARE allows doubles a tiny difference relative to their size. Where 0 is expected there
    // is no such margin, so out of range the value must be exactly 0.
    QCOMPARE(reading->valueUm(), valueUm);
    QCOMPARE(reading->valueMil(), valueMil);
    QCOMPARE(reading->textUm(), textUm);
    QCOMPARE(reading->textMil(), textMil);
    QCOMPARE(reading->overRange(), overRange);
}

QTEST_GUILESS_MAIN(TestGaugeProtocol)
#include "tst_gaugeprotocol.moc"
