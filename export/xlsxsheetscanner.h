#ifndef XLSXSHEETSCANNER_H
#define XLSXSHEETSCANNER_H

#include <QVector>
#include <array>
#include <string>

// Reads the rows and cells of a worksheet part (.xlsx) straight from its UTF-8 bytes.
//
// Ours: QXmlStreamReader spent most of the time of reading a sheet on making tokens and texts of
// every tag, attribute and value, while the import needs the cells' "r", "t" and "s" attributes
// and their values alone. The scanner takes the common form of the XML and checks what it takes
// as strictly as an XML parser would (tags closed in order, names, attributes, entities, declared
// namespace prefixes); whatever else it meets (comments, CDATA sections, processing
// instructions, a document type, entities it does not know, other encodings, attribute values it
// would have to normalize) it does not guess at: it stops with Unsupported, and the caller reads
// the part again with a full XML parser. Its tokens are at most MaxPending bytes long, so that
// scanning stays linear in the part whatever its pieces.
class XlsxSheetScanner final
{
public:
    enum class Outcome { Scanning, Done, Refused, Unsupported };

    // A cell's attributes: "r" as row and column (from 0), "t" as its kind, "s" as its style.
    struct CellStart
    {
        enum class Type { Number, Shared, Boolean, Date, Text };
        bool referenced = false; // it has a non-empty "r"
        bool validReference = false; // and that "r" names a cell of a sheet
        int row = 0;
        int column = 0;
        Type type = Type::Number;
        int style = 0;
    };

    // What the scanner hands on, in document order. A false return refuses the part.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // A <row> element; `numbered` when its "r" is a number.
        virtual bool row(bool numbered, int number) = 0;
        virtual bool cellStart(const CellStart &cell) = 0;
        // The cell's end: whether it had a <v> or <is> child, and the text of its <v> elements
        // and of its inline string's runs (phonetic guides left out), as valid UTF-8.
        virtual bool cellEnd(bool hasValue, const char *text, int size) = 0;
    };

    // The longest tag or text the scanner keeps while it waits for the rest of it.
    static constexpr int MaxPending = 1 << 18;

    explicit XlsxSheetScanner(Sink *sink);

    // Scans the next piece of the part. Scanning while more may come; otherwise the scan is over.
    Outcome feed(const char *data, int size);
    // The end of the part: Done when the document was whole.
    Outcome finish();

    // A cell reference ("B12") as row 11, column 1, within the largest sheet.
    static bool cellPosition(const char *text, int size, int *row, int *column);
    // The kind a cell's "t" attribute gives it.
    static CellStart::Type typeOf(const char *text, int size);

private:
    enum class Mode : quint8 { Outside, Cell, Value, Rich, Skip };
    struct Attribute
    {
        int name;
        int nameSize;
        int value;
        int valueSize;
        bool plain; // no entity, no character that attribute normalization changes
    };
    struct Prefix
    {
        std::string name;
        int depth;
    };
    static constexpr int MaxAttributes = 32;

    Outcome scan(const char *data, int size, int *consumed);
    // Each returns the bytes taken from `at`, 0 when the token is not complete yet, or -1 with
    // m_outcome set.
    int text(const char *data, int at, int size);
    int startTag(const char *data, int at, int size);
    int endTag(const char *data, int at, int size);
    int declaration(const char *data, int at, int size);

    int attributes(const char *data, int at, int size, int *end, bool *empty);
    bool declaredPrefix(const char *name, int size) const;
    bool namespacesHold(const char *data, const char *name, int size);
    bool element(const char *data, const char *name, int size);
    bool endElement();

    Outcome stop(Outcome outcome);

    Sink *m_sink;
    Outcome m_outcome = Outcome::Scanning;
    std::string m_pending;
    qint64 m_scanned = 0;
    qint64 m_declarationAt = 0; // where an XML declaration may stand: after a byte order mark
    bool m_rootSeen = false;
    // The open elements: their names one after the other, where each starts, and its mode.
    std::string m_names;
    QVector<int> m_nameStarts;
    QVector<Mode> m_modes;
    QVector<Prefix> m_prefixes;
    std::array<Attribute, MaxAttributes> m_attributes {};
    int m_attributeCount = 0;
    bool m_hasValue = false;
    std::string m_text;
};

#endif // XLSXSHEETSCANNER_H
