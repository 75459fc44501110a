// The worksheet scanner of the .xlsx reader: small documents and what it hands on, in whole and
// in pieces of every size; what it leaves to the full XML parser; and the reader's rows through
// the scanner equal to those through QXmlStreamReader alone, for damaged documents too.
#include "export/xlsxreader.h"
#include "export/xlsxsheetscanner.h"
#include "handmadexlsx.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
using Outcome = XlsxSheetScanner::Outcome;

// Writes down what the scanner hands on, one line each.
class Recorder final : public XlsxSheetScanner::Sink
{
public:
    // The event is noted before the answer is worked out, so the refused call is on the list too:
    // with refuseAt 1 the first call is noted and answered false.
    bool row(bool numbered, int number) override
    {
        // A row without a usable number is noted as plain "row", whatever `number` holds then. The
        // tables below expect this for a missing r and for an empty one.
        events.append(numbered ? QStringLiteral("row %1").arg(number) : QStringLiteral("row"));
        return events.size() < refuseAt;
    }
    // Keeps three cases apart: no reference ("-"), a reference that names no cell ("invalid"), and
    // a good one with its position.
    bool cellStart(const XlsxSheetScanner::CellStart &cell) override
    {
        // Row and column of a cell count from zero, so B1 becomes "0,1", while the number given to
        // row() is the one written in the document, 1 for r="1".
        const QString where = !cell.referenced ? QStringLiteral("-")
            : cell.validReference ? QStringLiteral("%1,%2").arg(cell.row).arg(cell.column)
                                  : QStringLiteral("invalid");
        // The type goes down as the enum's integer. The expected strings in the tables hold these
        // integers, so a change in the enum's order has to be followed there.
        events.append(
            QStringLiteral("c %1 type %2 style %3").arg(where).arg(int(cell.type)).arg(cell.style));
        return events.size() < refuseAt;
    }
    // Called for a cell without a value as well, so an empty cell leaves two events, its start and
    // "no value".
    bool cellEnd(bool hasValue, const char *text, int size) override
    {
        // Reads exactly `size` bytes and makes its own copy, so the recorded text depends neither
        // on a terminating zero nor on the buffer after the call.
        events.append(hasValue ? QStringLiteral("value ") + QString::fromUtf8(text, size)
                               : QStringLiteral("no value"));
        return events.size() < refuseAt;
    }

    QStringList events;
    // Far more events than the documents here give, so by default the recorder accepts everything.
    int refuseAt = 1 << 30;
};

// The scan of a document fed in pieces of `piece` bytes.
Outcome scanned(const QByteArray &document, int piece, QStringList *events, int refuseAt = 1 << 30)
{
    // Declared before the scanner that holds a pointer to it, and so destroyed after it.
    Recorder recorder;
    recorder.refuseAt = refuseAt;
    XlsxSheetScanner scanner(&recorder);
    Outcome outcome = Outcome::Scanning;
    // `piece` must be at least 1, or the loop would not advance. Ten bytes in pieces of 7 are fed
    // as 7 and 3. The first outcome other than Scanning ends the feeding, and an empty document is
    // not fed at all.
    for (int at = 0; at < document.size() && outcome == Outcome::Scanning; at += piece)
        outcome = scanner.feed(document.constData() + at, std::min(piece, document.size() - at));
    // The end of the input is reported only to a scanner still at work. Here a document cut off
    // inside its root is found out, which no single piece can show.
    if (outcome == Outcome::Scanning)
        outcome = scanner.finish();
    *events = recorder.events;
    // The events are handed back whatever the outcome, so that a test can also count what came
    // before a refusal.
    return outcome;
}

// Of the namespace prefixes only r is declared here; a test that uses x, p or q must declare it
// itself or means it to be undeclared.
QByteArray sheet(const QByteArray &sheetData)
{
    // The literal has to begin with the declaration itself: a single blank before it would turn
    // each document into the "declaration not at the start" case.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>)"
        + sheetData + "</sheetData></worksheet>";
}
} // namespace

Q_DECLARE_METATYPE(XlsxSheetScanner::Outcome)

class TestXlsxSheetScanner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // of the table.
    void taken_data();
    void taken();
    void leftToTheParser_data();
    void leftToTheParser();
    void refusedBySink();
    void longTokens();
    void sameAsTheXmlParser_data();
    void sameAsTheXmlParser();
};

// Each row pairs a document with the full list of calls in their order. There is no event for the
// end of a row: the next "row" or the end of the list shows it.
void TestXlsxSheetScanner::taken_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("events");
    // Types: 0 number, 1 shared, 2 boolean, 3 date, 4 text.
    QTest::newRow("shared string and style")
        << sheet(R"(<row r="1"><c r="B1" t="s" s="2"><v>0</v></c></row>)")
        << QStringList {"row 1", "c 0,1 type 1 style 2", "value 0"};
    // The formula's text is dropped and the value comes from v alone.
    QTest::newRow("no references, an empty cell, a formula")
        << sheet(R"(<row><c><f>SUM(A2:A3)</f><v>3</v></c><c s="1"/></row><row/>)")
        << QStringList {
               "row", "c - type 0 style 0", "value 3", "c - type 0 style 1", "no value", "row"};
    // The runs "a" and " b" are joined into one value, "a b", with the blank kept; the t inside
    // rPh adds nothing.
    QTest::newRow("inline string in runs, the phonetic guide left out") << sheet(
        R"(<row r="2"><c r="C2" t="inlineStr"><is><r><t>a</t></r><r><rPr/><t xml:space="preserve"> b</t></r><rPh sb="0" eb="1"><t>x</t></rPh></is></c></row>)")
                                                                        << QStringList {"row 2",
                                                                               "c 1,2 type 4 style "
                                                                               "0",
                                                                               "value a b"};
    QTest::newRow("text directly in the cell and in the inline string is no value")
        << sheet(R"(<row><c t="inlineStr">x<is>y<t>z</t></is></c></row>)")
        << QStringList {"row", "c - type 4 style 0", "value z"};
    // 956 in decimal is 3BC in hexadecimal, so the three references, with either case of the hex
    // digits, all give the same letter.
    QTest::newRow("entities and character references")
        << sheet(
               R"(<row><c t="str"><v>&amp;&lt;&gt;&quot;&apos;&#956;&#x3BC;&#x3bc;m</v></c></row>)")
        << QStringList {"row", "c - type 4 style 0", "value &<>\"'\u03bc\u03bc\u03bcm"};
    // The characters take two and four bytes, so the small pieces cut through the middle of them.
    QTest::newRow("UTF-8 text") << sheet(
        "<row><c t=\"inlineStr\"><is><t>\xce\xbcm \xf0\x9f\x98\x80</t></is></c></row>")
                                << QStringList {"row", "c - type 4 style 0",
                                       QStringLiteral("value \u03bcm \U0001F600")};
    // Elements are known by their local names, so x:c counts as c. The reference A3 gives row 2,
    // column 0, counted from zero.
    QTest::newRow("namespace prefixes")
        << QByteArray(R"(<x:worksheet xmlns:x="urn:main" xmlns:y="urn:other"><x:sheetData>)"
                      R"(<x:row r="3" y:dyDescent="0.25"><x:c r="A3" t="b"><x:v>1</x:v></x:c>)"
                      R"(</x:row></x:sheetData></x:worksheet>)")
        << QStringList {"row 3", "c 2,0 type 2 style 0", "value 1"};
    // The attribute q:x has nothing to do with the reference, which still comes from r. The prefix
    // declared on the row holds for the elements inside it.
    QTest::newRow("a prefix declared below the root")
        << sheet(R"(<row xmlns:q="urn:q"><q:c q:x="Z9" r="A1"><q:v>2</q:v></q:c></row>)")
        << QStringList {"row", "c 0,0 type 0 style 0", "value 2"};
    QTest::newRow("blanks in tags, single quotes, line feeds")
        << sheet("<row  r = '4'\n><c\tr=\"D4\"\n t='d' ><v>2024-03-05T08:07:09</v></c ></row\n>")
        << QStringList {"row 4", "c 3,3 type 3 style 0", "value 2024-03-05T08:07:09"};
    QTest::newRow("blanks kept in values") << sheet(
        "<row><c><v> 1\n</v></c></row>") << QStringList {"row", "c - type 0 style 0", "value  1\n"};
    // An empty attribute counts as a missing one: no row number, no reference, type 0 and style 0.
    QTest::newRow("empty attributes") << sheet(R"(<row r=""><c r="" t="" s=""><v>1</v></c></row>)")
                                      << QStringList {"row", "c - type 0 style 0", "value 1"};
    // The last column of a sheet is XFD, and XFE is one further. The cell is still handed on with
    // its value, marked invalid rather than unreferenced.
    QTest::newRow("a reference no sheet has")
        << sheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")
        << QStringList {"row 1", "c invalid type 0 style 0", "value 1"};
    QTest::newRow("error values and unknown types are texts")
        << sheet(R"(<row><c t="e"><v>#N/A</v></c><c t="zz"><v>q</v></c></row>)")
        << QStringList {"row", "c - type 4 style 0", "value #N/A", "c - type 4 style 0", "value q"};
    // The row with r="9" stands inside a cell and gives no event, while the c inside the unknown
    // element x is still a cell of row 7.
    QTest::newRow("cells and rows anywhere count, as for the parser")
        << QByteArray(R"(<row r="7"><c><v>1</v><row r="9"/></c><x><c/></x></row>)")
        << QStringList {"row 7", "c - type 0 style 0", "value 1", "c - type 0 style 0", "no value"};
    QTest::newRow("byte order mark, no declaration")
        << QByteArray("\xEF\xBB\xBF<worksheet><row/></worksheet>") << QStringList {"row"};
    QTest::newRow("blanks after the root element")
        << QByteArray("<worksheet><row/></worksheet>\n \n") << QStringList {"row"};
    // References are accepted in an attribute that is not used, such as spans; in a cell's r they
    // send the document to the parser, as a later case shows.
    QTest::newRow("entities in other attributes")
        << sheet(R"(<row r="1" spans="&quot;1:2&#x22;"><c r="A1"><v>1</v></c></row>)")
        << QStringList {"row 1", "c 0,0 type 0 style 0", "value 1"};
    // Between tags a carriage return is dropped with the other blanks. In a value it would have to
    // be normalized to a line feed, and such a document is left to the parser.
    QTest::newRow("a carriage return between tags")
        << sheet("<row>\r\n<c><v>1</v></c>\r\n</row>")
        << QStringList {"row", "c - type 0 style 0", "value 1"};
}

void TestXlsxSheetScanner::taken()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, events);
    // The whole document first, then sizes that cut it at different places. Pieces of one byte
    // split every tag, reference and multi-byte character.
    for (const int piece : {document.size(), 1, 2, 3, 5, 8, 13, 64}) {
        QStringList found;
        QCOMPARE(scanned(document, piece, &found), Outcome::Done);
        QCOMPARE(found, events);
    }
}

// Sound XML the scanner does not take (a comment, CDATA) stands here beside broken XML. The
// outcome is the same for both: telling them apart is the parser's part.
void TestXlsxSheetScanner::leftToTheParser_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("CDATA section") << sheet("<row><c><v><![CDATA[1]]></v></c></row>");
    QTest::newRow("comment") << sheet("<row><!-- a row --></row>");
    QTest::newRow("processing instruction") << sheet("<row><?pi x?></row>");
    QTest::newRow("document type")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE worksheet><worksheet/>");
    QTest::newRow("blank before the declaration's name")
        << QByteArray("<?\rxml version=\"1.0\"?><w/>");
    QTest::newRow("declaration not at the start") << QByteArray(" <?xml version=\"1.0\"?><w/>");
    QTest::newRow("other encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w/>");
    // XML itself defines five entities, amp, lt, gt, quot and apos; nbsp is not among them.
    QTest::newRow("unknown entity") << sheet("<row><c t=\"str\"><v>&nbsp;</v></c></row>");
    QTest::newRow("entity without its end") << sheet("<row><c t=\"str\"><v>a & b</v></c></row>");
    QTest::newRow("reference to no character") << sheet("<row><c t=\"str\"><v>&#1;</v></c></row>");
    QTest::newRow("undeclared prefix") << sheet(R"(<row><x:c r="A1"><v>1</v></x:c></row>)");
    QTest::newRow("undeclared attribute prefix") << sheet(R"(<row x:r="1"/>)");
    // The declaration ends with the first row, so the same prefix is undeclared in the second.
    QTest::newRow("prefix out of scope")
        << sheet(R"(<row xmlns:q="urn:q"><q:c/></row><row><q:c/></row>)");
    QTest::newRow("tags closed out of order") << sheet("<row><c><v>1</v></row>");
    QTest::newRow("attribute given twice") << sheet(R"(<row><c r="A1" r="B1"/></row>)");
    // Both prefixes stand for urn:p, so p:a and q:a are one attribute given twice. Comparing the
    // names as written would miss it.
    QTest::newRow("attribute given twice under two prefixes")
        << sheet(R"(<row xmlns:p="urn:p" xmlns:q="urn:p"><c p:a="1" q:a="2"/></row>)");
    QTest::newRow("attributes without blanks between") << sheet(R"(<row><c r="A1"t="s"/></row>)");
    QTest::newRow("reference as a character reference")
        << sheet(R"(<row><c r="&#65;1"><v>1</v></c></row>)");
    QTest::newRow("style with blanks") << sheet(R"(<row><c s=" 1"><v>1</v></c></row>)");
    QTest::newRow("row number with a sign") << sheet(R"(<row r="+1"/>)");
    // Eleven digits, beyond the 2147483647 that a 32-bit int can hold.
    QTest::newRow("row number too long") << sheet(R"(<row r="12345678901"/>)");
    QTest::newRow("style too long") << sheet(R"(<row><c s="12345678901"><v>1</v></c></row>)");
    // The good attributes after the overlong one must not make the document acceptable again.
    QTest::newRow("reference too long, then a type and a style")
        << sheet(R"(<row><c r="A12345678901234567" t="n" s="1"><v>1</v></c></row>)");
    QTest::newRow("type too long, then a style")
        << sheet(R"(<row><c t="abcdefghijklmnopq9999999999" s="1"><v>1</v></c></row>)");
    QTest::newRow("type with a line feed") << sheet("<row><c t=\"s\n\"><v>0</v></c></row>");
    QTest::newRow("carriage return in a value") << sheet("<row><c><v>1\r</v></c></row>");
    QTest::newRow("control character") << sheet("<row><c><v>1\x01</v></c></row>");
    QTest::newRow("broken UTF-8 in a value")
        << sheet("<row><c t=\"inlineStr\"><is><t>\xce</t></is></c></row>");
    // The three bytes are well-formed UTF-8, but XML does not allow the character they encode.
    QTest::newRow("U+FFFF in a value")
        << sheet("<row><c t=\"inlineStr\"><is><t>\xef\xbf\xbf</t></is></c></row>");
    QTest::newRow("]]> in text") << sheet("<row><c><v>]]></v></c></row>");
    QTest::newRow("less-than sign in an attribute") << sheet(R"(<row spans="<"/>)");
    QTest::newRow("unquoted attribute") << sheet(R"(<row r=1/>)");
    QTest::newRow("text before the root") << QByteArray("x<worksheet/>");
    QTest::newRow("name with two colons") << sheet(R"(<a:b:c/>)");
    QTest::newRow("local name starting with a digit")
        << sheet(R"(<row xmlns:x="urn:x"><x:1c/></row>)");
    QTest::newRow("attribute's local name starting with a digit")
        << sheet(R"(<row xmlns:x="urn:x" x:1r="1"/>)");
    QTest::newRow("ends inside the root") << QByteArray("<worksheet><row>");
    QTest::newRow("text after the root") << QByteArray("<worksheet/>eet>");
    QTest::newRow("comment after the root") << QByteArray("<worksheet/><!-- -->");
    QTest::newRow("broken UTF-8 in an attribute") << sheet("<row spans=\"\xce\"/>");
    QTest::newRow("broken UTF-8 between tags") << sheet("<row>\xce</row>");
    QTest::newRow("nothing") << QByteArray();
    // The length is given because the text contains zero bytes: without it the array would end at
    // the first one, after three bytes.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0w\0/\0>\0", 10);
}

void TestXlsxSheetScanner::leftToTheParser()
{
    QFETCH(QByteArray, document);
    // Keeps the piece size positive for the empty document too.
    for (const int piece : {std::max(1, document.size()), 1, 7}) {
        QStringList found;
        // Only the outcome is compared; events handed on before the scanner gave up are not
        // checked.
        QCOMPARE(scanned(document, piece, &found), Outcome::Unsupported);
    }
}

void TestXlsxSheetScanner::refusedBySink()
{
    // Gives four events: row 1, the start of A1, its value, and row 2. Refusing at 1 to 4
    // therefore tries every kind of call and a second row.
    const QByteArray document = sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"/>)");
    for (int refuseAt = 1; refuseAt <= 4; ++refuseAt) {
        QStringList found;
        QCOMPARE(scanned(document, 5, &found, refuseAt), Outcome::Refused);
        // Equal counts show that the sink is not called again once it has refused.
        QCOMPARE(found.size(), refuseAt);
    }
}

void TestXlsxSheetScanner::longTokens()
{
    // A value may be long; a tag or text past the scanner's limit goes to the parser.
    const QByteArray text(100000, 'a');
    QStringList found;
    // The value is spread over some 25 pieces of 4096 bytes and must still arrive as one event.
    QCOMPARE(scanned(sheet("<row><c t=\"str\"><v>" + text + "</v></c></row>"), 4096, &found),
        Outcome::Done);
    QCOMPARE(found.last(), QStringLiteral("value ") + QString::fromLatin1(text));
    const QByteArray tooLong(2 * XlsxSheetScanner::MaxPending, 'a');
    QCOMPARE(scanned(sheet("<row><c t=\"str\"><v>" + tooLong + "</v></c></row>"), 65536, &found),
        Outcome::Unsupported);
    // Blanks between tags are not kept, however many.
    QCOMPARE(scanned(sheet("<row>" + QByteArray(4 * XlsxSheetScanner::MaxPending, ' ') + "</row>"),
                 65536, &found),
        Outcome::Done);
}

namespace {
// The rows as text with each cell's type, so that any difference shows (and NaN equals NaN).
QString dump(bool read, const QList<QVariantList> &rows)
{
    // The verdict comes first, so a refused file differs from one read with the same rows.
    QString text = read ? QStringLiteral("read\n") : QStringLiteral("refused\n");
    for (const QVariantList &row : rows) {
        for (const QVariant &cell : row) {
            // An invalid QVariant has no type name and is written as "null", which keeps an empty
            // cell apart from an empty string.
            text += QLatin1String(cell.typeName() ? cell.typeName() : "null") + QLatin1Char(':')
                + (cell.type() == QVariant::DateTime ? cell.toDateTime().toString(Qt::ISODateWithMs)
                                                     : cell.toString())
                + QLatin1Char('\t');
        }
        // Ends the row even when it has no cells, so a missing row shows as a difference.
        text += QLatin1Char('\n');
    }
    return text;
}

// One change of the kind that breaks a document or reaches a corner of XML.
QByteArray mutated(QByteArray document, QRandomGenerator *random)
{
    // Whole tags and attributes, openings without their ends, and single bad bytes, so that
    // changes hit the structure as well as the text.
    static const QList<QByteArray> pieces = {"<", ">", "&", ";", ":", "\"", "'", "/", "=", " ",
        "\r", "\n", "\t", "#", "]]>", "\x01", "\xce", "\xce\xbc", "\xef\xbf\xbf", "&amp;", "&#956;",
        "&#x0;", "&lt;", "&foo;", "<v>", "</v>", "<c>", "</c>", "<c/>", "<row>", "</row>",
        "<is><t>", "</t></is>", "<rPh>", " r=\"B1\"", " t=\"s\"", " s=\"1\"", " xmlns:x=\"u\"",
        "x:", "<![CDATA[", "<!--", "-->", "<?x?>", "0", "1", "A", "e", "-", "."};
    // One to three changes, as bounded(3) gives 0 to 2.
    const int changes = 1 + int(random->bounded(3));
    // A removal can empty the document, and then there is no position left to pick.
    for (int change = 0; change < changes && !document.isEmpty(); ++change) {
        const int at = int(random->bounded(document.size()));
        // Between 1 and 8 bytes but not past the end: three bytes before it, at most 3.
        const int length = 1 + int(random->bounded(std::min(8, document.size() - at)));
        switch (random->bounded(4)) {
        case 0:
            document.replace(at, 1, pieces.at(int(random->bounded(pieces.size()))));
            break;
        case 1:
            document.insert(at, pieces.at(int(random->bounded(pieces.size()))));
            break;
        case 2:
            document.remove(at, length);
            break;
        default:
            // Doubles a stretch in place, which can repeat part of a tag, an attribute or a digit.
            document.insert(at, document.mid(at, length));
            break;
        }
    }
    return document;
}
} // namespace

void TestXlsxSheetScanner::sameAsTheXmlParser_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("our export's form") << sheet(
        R"(<row r="1" spans="1:5"><c r="A1" t="inlineStr"><is><t>No.</t></is></c>)"
        R"(<c r="B1" t="inlineStr"><is><t>Time</t></is></c></row>)"
        R"(<row r="2" spans="1:5"><c r="A2"><v>1</v></c><c r="B2" s="1"><v>45356.3382986111</v></c>)"
        R"(<c r="C2" s="2"><v>12.5</v></c><c r="D2" t="inlineStr"><is><t>&#956;m</t></is></c>)"
        R"(<c r="E2" t="s"><v>0</v></c></row>)");
    // Has what the first document lacks: prefixed elements, rows and cells without references, a
    // formula, an error value, a date with milliseconds and a phonetic guide.
    QTest::newRow("other programs' forms") << QByteArray(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="urn:r"><x:sheetData><x:row><x:c t="b"><x:v>1</x:v></x:c><x:c/>)"
        R"(<x:c t="str"><x:f>A1</x:f><x:v>a &amp; b</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c>)"
        R"(</x:row><x:row r="5"><x:c r="C5" t="d"><x:v>2024-03-05T08:07:09.250</x:v></x:c>)"
        R"(<x:c t="inlineStr"><x:is><x:r><x:t xml:space="preserve"> a</x:t></x:r><x:rPh><x:t>b)"
        R"(</x:t></x:rPh></x:is></x:c></x:row></x:sheetData></x:worksheet>)");
}

void TestXlsxSheetScanner::sameAsTheXmlParser()
{
    QFETCH(QByteArray, document);
    using XlsxReader::SheetParser;
    // The fixed seed gives the same changes on every run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    for (int i = 0; i < 1500; ++i) {
        // The first round takes the document as it is. Later ones start from the original again,
        // so damage does not pile up.
        const QByteArray changed = i == 0 ? document : mutated(document, &random);
        const QByteArray file = HandmadeXlsx::bookWithSheet(changed);
        QList<QVariantList> scanned;
        QList<QVariantList> parsed;
        const bool scannedRead = XlsxReader::readFirstSheetOf(file, &scanned, SheetParser::Scanner);
        const bool parsedRead
            = XlsxReader::readFirstSheetOf(file, &parsed, SheetParser::QXmlStreamReaderOnly);
        // Only the unchanged document has to be readable; a damaged one may be refused, provided
        // both ways agree.
        QVERIFY(i > 0 || parsedRead);
        // Compares verdict, types and values together, and prints the changed document on a
        // difference.
        QVERIFY2(dump(scannedRead, scanned) == dump(parsedRead, parsed), changed.constData());
    }
}

QTEST_GUILESS_MAIN(TestXlsxSheetScanner)
#include "tst_xlsxsheetscanner.moc"
