/*
 * Scans worksheet XML fed in pieces of any size and reports rows and cells to a Sink while it
 * goes. feed() puts what the last piece left unfinished in front of the new one, and scan() hands
 * each construct to text(), startTag(), endTag() or declaration(), which answer with the bytes
 * taken, 0 to wait for more, or -1 after stop(). element() and endElement() keep the stack of open
 * elements, whose modes decide what text is collected for the current cell. XML outside the narrow
 * subset taken here ends in Unsupported, a sink that says no in Refused, and either outcome is
 * final. finish() has to follow the last piece, since only it can give Done.
 */
#include "export/xlsxsheetscanner.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstring>

namespace {
// The limits of an Excel sheet, whose last cell is XFD1048576. cellPosition() checks them after
// each character, which also keeps its sums far from overflowing an int.
const int MaxSheetRows = 1048576;
const int MaxSheetColumns = 16384;

// The four blanks of XML. std::isspace would also accept a form feed or vertical tab, which XML
// forbids.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII only, though XML allows more letters: a name with others ends in Unsupported. The colon is
// left out so that callers can check both parts of a qualified name.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters XML does not allow at all (tab, line feed and carriage return aside).
bool isControl(char c)
{
    return uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Surrogates, U+FFFE and U+FFFF fall in the gaps between the ranges. Both character references and
// decoded UTF-8 are held to this.
bool isXmlChar(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// `text` is a slice of the buffer with no terminating zero, so the lengths are compared before any
// byte is read.
bool equals(const char *text, int size, const char *literal)
{
    const int length = int(std::strlen(literal));
    return size == length && std::memcmp(text, literal, size_t(size)) == 0;
}

// True for an empty text, so a caller to whom emptiness matters has to look at the size as well.
bool allOf(const char *text, int size, bool (*test)(char))
{
    for (int i = 0; i < size; ++i) {
        if (!test(text[i]))
            return false;
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isReferenceChar(char c)
{
    return (c >= 'A' && c <= 'Z') || isDigit(c);
}

// Does not check for overflow: callers pass at most nine digits, and 999999999 fits an int. An
// absent attribute, with size 0, gives 0.
int digitsValue(const char *text, int size)
{
    int value = 0;
    for (int i = 0; i < size; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

bool isDeclaration(const char *name, int size)
{
    return equals(name, size, "xmlns") || (size > 6 && std::memcmp(name, "xmlns:", 6) == 0);
}

// The part of a qualified name after its prefix.
const char *localName(const char *name, int size, int *localSize)
{
    const auto *colon = static_cast<const char *>(std::memchr(name, ':', size_t(size)));
    const char *local = colon ? colon + 1 : name;
    *localSize = size - int(local - name);
    return local;
}
// The entity or character reference at `text` (its '&'): its length with the ';', or 0 when
// it is not one the scanner takes.
int entity(const char *text, int size, uint *code)
{
    // The search for the ';' is bounded, so a stray '&' does not run through the whole buffer;
    // "&#x10FFFF;", the highest code in hex, has 10 bytes. An unfinished reference gives 0 just as
    // an unknown one does, and callers tell them apart by how many bytes are left.
    int end = 1;
    while (end < size && end < 12 && text[end] != ';')
        ++end;
    if (end >= size || text[end] != ';')
        return 0;
    const char *name = text + 1;
    const int length = end - 1;
    if (length >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        uint value = 0;
        const int first = hex ? 2 : 1;
        if (first >= length)
            return 0;
        for (int i = first; i < length; ++i) {
            const char c = name[i];
            uint digit = 0;
            if (isDigit(c))
                digit = uint(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = uint(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = uint(c - 'A' + 10);
            else
                return 0;
            value = value * (hex ? 16 : 10) + digit;
            // Checked at every digit, so that the next multiplication cannot overflow however many
            // digits follow.
            if (value > 0x10FFFF)
                return 0;
        }
        if (!isXmlChar(value))
            return 0;
        *code = value;
    } else if (equals(name, length, "amp")) {
        *code = '&';
    } else if (equals(name, length, "lt")) {
        *code = '<';
    } else if (equals(name, length, "gt")) {
        *code = '>';
    } else if (equals(name, length, "quot")) {
        *code = '"';
    } else if (equals(name, length, "apos")) {
        *code = '\'';
    } else {
        // Any other name would have to be declared in a DTD, and scan() stops at "<!" anyway.
        return 0;
    }
    return end + 1;
}

// Expects a code that isXmlChar() accepts. U+20AC, for example, takes the three byte branch and
// becomes E2 82 AC.
void appendUtf8(uint code, std::string *out)
{
    if (code < 0x80) {
        out->push_back(char(code));
    } else if (code < 0x800) {
        out->push_back(char(0xC0 | (code >> 6)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(char(0xE0 | (code >> 12)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (code >> 18)));
        out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    }
}

// The length of the UTF-8 sequence of one XML character at `text`, strictly (no overlong forms,
// surrogates, U+FFFE or U+FFFF); 0 when there is none, or when it may end after `size` bytes
// (then `*cut` is set).
int utf8Length(const char *text, int size, bool *cut)
{
    const auto *bytes = reinterpret_cast<const uchar *>(text);
    const uchar lead = bytes[0];
    int more = 0;
    uint code = 0;
    uint least = 0;
    // The high bits of the first byte tell how many bytes follow, and `least` is the smallest code
    // that needs that many. C0 AF decodes to 0x2F, below 0x80, and is refused as overlong.
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    for (int k = 1; k <= more; ++k) {
        // What is there so far is well formed but the data ends; only the caller knows whether
        // another piece can complete it.
        if (k >= size) {
            *cut = true;
            return 0;
        }
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[k] & 0x3F);
    }
    return code >= least && isXmlChar(code) ? more + 1 : 0;
}
} // namespace

XlsxSheetScanner::XlsxSheetScanner(Sink *sink)
    : m_sink(sink)
{ }

// Turns a reference such as "BC12" into row and column counted from 0. Letters are digits of base
// 26 running from 1 to 26, so that AA (27) follows Z (26): B is 2, then 2 * 26 + 3 = 55, which
// gives column 54, and row 11. On false the outputs are left as they were.
bool XlsxSheetScanner::cellPosition(const char *text, int size, int *row, int *column)
{
    int at = 0;
    int letters = 0;
    while (at < size && text[at] >= 'A' && text[at] <= 'Z') {
        letters = letters * 26 + (text[at] - 'A' + 1);
        if (letters > MaxSheetColumns)
            return false;
        ++at;
    }
    int number = 0;
    const int digitsFrom = at;
    while (at < size && isDigit(text[at])) {
        number = number * 10 + (text[at] - '0');
        if (number > MaxSheetRows)
            return false;
        ++at;
    }
    // Refuses "12", "A", "A0" and anything after the digits, as in "A1B".
    if (letters == 0 || number == 0 || at != size || at == digitsFrom)
        return false;
    *row = number - 1;
    *column = letters - 1;
    return true;
}

// An absent or empty `t` means a number, the default of the format. The comparison is exact, case
// included.
XlsxSheetScanner::CellStart::Type XlsxSheetScanner::typeOf(const char *text, int size)
{
    if (size == 0 || equals(text, size, "n"))
        return CellStart::Type::Number;
    if (equals(text, size, "s"))
        return CellStart::Type::Shared;
    if (equals(text, size, "b"))
        return CellStart::Type::Boolean;
    if (equals(text, size, "d"))
        return CellStart::Type::Date;
    // "str" (a formula's text), "inlineStr", "e" (an error value such as "#N/A") and the unknown.
    return CellStart::Type::Text;
}

// Makes the outcome final: feed() and finish() return it from then on without looking at more
// data. The parsing methods call it before they return -1, because scan() then answers with
// m_outcome.
XlsxSheetScanner::Outcome XlsxSheetScanner::stop(Outcome outcome)
{
    m_outcome = outcome;
    return outcome;
}

// The caller's buffer is needed only during the call, as an unfinished tail is copied to
// m_pending. That tail starts at the beginning of its construct, which is parsed anew once more
// bytes are there.
XlsxSheetScanner::Outcome XlsxSheetScanner::feed(const char *data, int size)
{
    if (m_outcome != Outcome::Scanning)
        return m_outcome;
    int consumed = 0;
    // With nothing left over, the piece is scanned where it lies and only its tail is copied.
    if (m_pending.empty()) {
        if (scan(data, size, &consumed) != Outcome::Scanning)
            return m_outcome;
        m_pending.append(data + consumed, size_t(size - consumed));
    } else {
        m_pending.append(data, size_t(size));
        if (scan(m_pending.data(), int(m_pending.size()), &consumed) != Outcome::Scanning)
            return m_outcome;
        m_pending.erase(0, size_t(consumed));
    }
    // Counts the bytes consumed in all earlier calls, so that `m_scanned + at` in scan() is a
    // position in the whole document.
    m_scanned += consumed;
    // A single tag or value that never ends would otherwise grow in memory and be scanned from its
    // start with every piece.
    if (m_pending.size() > size_t(MaxPending))
        return stop(Outcome::Unsupported);
    return m_outcome;
}

// Whatever still waits in m_pending, other than blanks, is a construct cut short, so a truncated
// sheet is not reported as Done. Neither is an empty one, which has no root element.
XlsxSheetScanner::Outcome XlsxSheetScanner::finish()
{
    if (m_outcome != Outcome::Scanning)
        return m_outcome;
    // Whole when the root element has ended and only blanks followed it.
    const bool whole = m_rootSeen && m_modes.isEmpty()
        && std::all_of(m_pending.begin(), m_pending.end(), isSpace);
    return stop(whole ? Outcome::Done : Outcome::Unsupported);
}

// Sets `*consumed` only when scanning may go on; after a stop the caller must not use it. A
// construct is either taken up to `at` or left wholly for the next call.
XlsxSheetScanner::Outcome XlsxSheetScanner::scan(const char *data, int size, int *consumed)
{
    int at = 0;
    while (at < size && m_outcome == Outcome::Scanning) {
        int taken = 0;
        if (m_scanned + at == 0 && uchar(data[0]) == 0xEF) {
            // A byte order mark, which UTF-8 may have.
            if (size < 3)
                break;
            if (std::memcmp(data, "\xEF\xBB\xBF", 3) != 0)
                return stop(Outcome::Unsupported);
            taken = 3;
            // The XML declaration may stand only at the very start, which is now behind the mark.
            m_declarationAt = 3;
        } else if (data[at] != '<') {
            taken = text(data, at, size);
        } else if (at + 1 >= size) {
            break;
        } else if (data[at + 1] == '/') {
            taken = endTag(data, at, size);
        } else if (data[at + 1] == '?') {
            // Processing instructions elsewhere in the document are not taken.
            if (m_scanned + at != m_declarationAt)
                return stop(Outcome::Unsupported);
            taken = declaration(data, at, size);
        } else if (data[at + 1] == '!') {
            // Comments, CDATA sections and a DOCTYPE all start this way and are left to the full
            // parser.
            return stop(Outcome::Unsupported);
        } else {
            taken = startTag(data, at, size);
        }
        if (taken < 0)
            return m_outcome;
        if (taken == 0)
            break;
        at += taken;
    }
    *consumed = at;
    return m_outcome;
}

// Takes text up to the next '<'. Only in Value mode is it kept in m_text; elsewhere it is merely
// checked, and may therefore be consumed in parts when the data ends before a '<'.
int XlsxSheetScanner::text(const char *data, int at, int size)
{
    const Mode mode = m_modes.isEmpty() ? Mode::Outside : m_modes.last();
    if (m_modes.isEmpty()) {
        // Before and after the root element: blanks only.
        int i = at;
        while (i < size && isSpace(data[i]))
            ++i;
        if (i < size && data[i] != '<') {
            stop(Outcome::Unsupported);
            return -1;
        }
        return i - at;
    }
    const auto *found = static_cast<const char *>(std::memchr(data + at, '<', size_t(size - at)));
    const bool whole = found != nullptr;
    const int end = whole ? int(found - data) : size;
    const bool collect = mode == Mode::Value;
    // Returning before anything is appended matters, since the same text is scanned again from its
    // start and would otherwise be in m_text twice.
    if (!whole && collect)
        return 0; // a value is taken whole
    // `run` is where the bytes not yet copied begin. For "a&amp;b" the 'a' is appended at the '&',
    // then the decoded '&', `run` moves to 6, and the last append adds "b".
    int run = at;
    int i = at;
    while (i < end) {
        const char c = data[i];
        if (c == '&') {
            uint code = 0;
            const int length = entity(data + i, end - i, &code);
            if (length == 0) {
                if (!whole && end - i < 12)
                    break; // the rest of it may come with the next piece
                stop(Outcome::Unsupported);
                return -1;
            }
            if (collect) {
                m_text.append(data + run, size_t(i - run));
                appendUtf8(code, &m_text);
            }
            i += length;
            run = i;
        } else if (uchar(c) >= 0x80) {
            bool cut = false;
            const int length = utf8Length(data + i, end - i, &cut);
            if (length == 0) {
                // Before a '<' no further bytes can come, so a sequence cut off there is an error
                // and not a reason to wait.
                if (cut && !whole)
                    break;
                stop(Outcome::Unsupported);
                return -1;
            }
            i += length;
        } else if (isControl(c) || (c == '\r' && collect)
            || (c == '>' && i - at >= 2 && data[i - 1] == ']' && data[i - 2] == ']')) {
            // Line ends a parser normalizes, and "]]>", which XML does not allow in text.
            stop(Outcome::Unsupported);
            return -1;
        } else {
            ++i;
        }
    }
    if (collect)
        m_text.append(data + run, size_t(i - run));
    if (!whole) {
        // A "]]" at the end may be followed by the '>' of the next piece.
        while (i > at && data[i - 1] == ']')
            --i;
    }
    return i - at;
}

// Returns 1 when the tag is complete, 0 when it needs more data and -1 when it is not taken.
// m_attributes holds offsets into `data` and no copies, so they are good only while this buffer is
// being scanned. Every call starts from an empty list, because an unfinished tag is read again
// from its '<'.
int XlsxSheetScanner::attributes(const char *data, int at, int size, int *end, bool *empty)
{
    m_attributeCount = 0;
    int i = at;
    for (;;) {
        const int blanks = i;
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return 0;
        if (data[i] == '>') {
            *end = i + 1;
            *empty = false;
            return 1;
        }
        if (data[i] == '/') {
            if (i + 1 >= size)
                return 0;
            if (data[i + 1] != '>')
                return -1;
            *end = i + 2;
            *empty = true;
            return 1;
        }
        // XML wants a blank before each attribute, so a="1"b="2" is refused. The count is checked
        // before the next entry of m_attributes is written.
        if (i == blanks || !isNameStart(data[i]) || m_attributeCount >= MaxAttributes)
            return -1;
        Attribute &attribute = m_attributes[size_t(m_attributeCount)];
        attribute.name = i;
        int colons = 0;
        while (i < size && (isNameChar(data[i]) || data[i] == ':')) {
            if (data[i] == ':') {
                ++colons;
                // A colon that is the last byte of the data passes for now; the loop then runs out
                // of data and the tag is checked again with the next piece.
                if (i + 1 < size && !isNameStart(data[i + 1]))
                    return -1;
            }
            ++i;
        }
        attribute.nameSize = i - attribute.name;
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return 0;
        if (data[i] != '=' || colons > 1 || data[i - 1] == ':'
            || data[attribute.name + attribute.nameSize - 1] == ':')
            return -1;
        ++i;
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return 0;
        const char quote = data[i];
        if (quote != '"' && quote != '\'')
            return -1;
        attribute.value = ++i;
        // Stays true while the raw bytes are the value itself. References need decoding, and a
        // parser turns tabs and line ends into blanks. That is no obstacle in attributes the
        // scanner does not read; element() insists on it for the ones it does.
        attribute.plain = true;
        while (i < size && data[i] != quote) {
            const char c = data[i];
            if (c == '<' || isControl(c))
                return -1;
            if (c == '&') {
                uint code = 0;
                const int length = entity(data + i, size - i, &code);
                // With fewer than 12 bytes left the reference may continue in the next piece.
                if (length == 0)
                    return size - i < 12 ? 0 : -1;
                attribute.plain = false;
                i += length;
                continue;
            }
            if (uchar(c) >= 0x80) {
                bool cut = false;
                const int length = utf8Length(data + i, size - i, &cut);
                if (length == 0)
                    return cut ? 0 : -1;
                i += length;
                continue;
            }
            if (c == '\t' || c == '\n' || c == '\r')
                attribute.plain = false;
            ++i;
        }
        if (i >= size)
            return 0;
        attribute.valueSize = i - attribute.value;
        ++i;
        ++m_attributeCount;
    }
}

// Asks only whether the prefix is declared on an open element or on this one. The namespace it
// stands for is not kept.
bool XlsxSheetScanner::declaredPrefix(const char *name, int size) const
{
    for (int i = m_prefixes.size() - 1; i >= 0; --i) {
        const std::string &prefix = m_prefixes.at(i).name;
        if (prefix.size() == size_t(size) && std::memcmp(prefix.data(), name, size_t(size)) == 0)
            return true;
    }
    return false;
}

int XlsxSheetScanner::startTag(const char *data, int at, int size)
{
    int i = at + 1;
    // Reading this byte is allowed because scan() has made sure that one follows the '<'.
    if (!isNameStart(data[i])) {
        stop(Outcome::Unsupported);
        return -1;
    }
    int colon = -1;
    while (i < size && (isNameChar(data[i]) || data[i] == ':')) {
        if (data[i] == ':') {
            if (colon >= 0) {
                stop(Outcome::Unsupported);
                return -1;
            }
            colon = i;
        }
        ++i;
    }
    if (i >= size)
        return 0;
    // Both parts of a qualified name start as names do: "x:1c" is none.
    if (colon == i - 1 || (colon >= 0 && !isNameStart(data[colon + 1]))) {
        stop(Outcome::Unsupported);
        return -1;
    }
    const int nameSize = i - at - 1;
    int end = 0;
    bool empty = false;
    const int complete = attributes(data, i, size, &end, &empty);
    if (complete <= 0) {
        if (complete < 0)
            stop(Outcome::Unsupported);
        return complete;
    }
    // Reached only with the whole tag at hand. Nothing has been pushed or reported before, so a
    // tag that had to wait still reaches the sink just once.
    if (!element(data, data + at + 1, nameSize))
        return -1;
    // `<v/>` takes the same path as `<v></v>`, so the stacks are balanced and a cell without
    // content still gets its cellEnd.
    if (empty) {
        // Opened and closed at once.
        if (!endElement())
            return -1;
    }
    return end - at;
}

// Records the prefixes the element declares and checks those it uses. The element is not on the
// stack yet, hence the 1 added to the depth; endElement() gets the same number after its pop and
// removes the prefixes by it. For the root element both are 1.
bool XlsxSheetScanner::namespacesHold(const char *data, const char *name, int size)
{
    const int depth = m_modes.size() + 1;
    // Declarations first: they hold for the element's own name and attributes.
    for (int a = 0; a < m_attributeCount; ++a) {
        const Attribute &attribute = m_attributes[size_t(a)];
        const char *qualified = data + attribute.name;
        const bool declaration = isDeclaration(qualified, attribute.nameSize);
        int localSize = 0;
        const char *local = localName(qualified, attribute.nameSize, &localSize);
        // An attribute given twice, also under two prefixes.
        for (int b = 0; b < a; ++b) {
            const Attribute &other = m_attributes[size_t(b)];
            const char *otherName = data + other.name;
            if (isDeclaration(otherName, other.nameSize) != declaration)
                continue;
            int otherLocalSize = 0;
            const char *otherLocal = localName(otherName, other.nameSize, &otherLocalSize);
            // Declarations are compared by full name, other attributes by local name alone. As
            // namespaces are not kept, `a:x` and `b:x` might be the same attribute, so such a pair
            // is declined.
            const bool same = declaration ? attribute.nameSize == other.nameSize
                    && std::memcmp(qualified, otherName, size_t(other.nameSize)) == 0
                                          : localSize == otherLocalSize
                    && std::memcmp(local, otherLocal, size_t(localSize)) == 0;
            if (same)
                return false;
        }
        // A plain `xmlns` is not recorded, since names without a prefix need no declaration. An
        // empty value would undeclare the prefix, which XML 1.0 namespaces forbid.
        if (declaration && attribute.nameSize > 6) {
            if (attribute.valueSize == 0 || equals(local, localSize, "xml")
                || equals(local, localSize, "xmlns"))
                return false;
            m_prefixes.append({std::string(local, size_t(localSize)), depth});
        }
    }
    const auto bound = [&](const char *qualified, int qualifiedSize, bool element) {
        const auto *colon
            = static_cast<const char *>(std::memchr(qualified, ':', size_t(qualifiedSize)));
        if (!colon)
            return true;
        const int prefixSize = int(colon - qualified);
        // These two prefixes need no declaration, as in `xml:space`, but they may only stand on
        // attributes.
        if (equals(qualified, prefixSize, "xmlns") || equals(qualified, prefixSize, "xml"))
            return !element;
        return declaredPrefix(qualified, prefixSize);
    };
    if (!bound(name, size, true))
        return false;
    for (int a = 0; a < m_attributeCount; ++a) {
        const Attribute &attribute = m_attributes[size_t(a)];
        if (!bound(data + attribute.name, attribute.nameSize, false))
            return false;
    }
    return true;
}

// Handles a complete start tag: the parent's mode and the local name decide the mode of the new
// element. In `<c r="B2" t="s"><v>5</v></c>` the cell is reported and gets Cell, `v` gets Value so
// that text() collects "5", and the end of `c` passes that to the sink. The stacks grow only once
// all checks have passed and the sink has agreed.
bool XlsxSheetScanner::element(const char *data, const char *name, int size)
{
    if (m_modes.isEmpty()) {
        if (m_rootSeen) {
            stop(Outcome::Unsupported);
            return false;
        }
        m_rootSeen = true;
    }
    if (!namespacesHold(data, name, size)) {
        stop(Outcome::Unsupported);
        return false;
    }
    int localSize = 0;
    const char *local = localName(name, size, &localSize);
    const Attribute *r = nullptr;
    const Attribute *t = nullptr;
    const Attribute *s = nullptr;
    for (int a = 0; a < m_attributeCount; ++a) {
        const Attribute &attribute = m_attributes[size_t(a)];
        // A prefixed name such as `x:r` is longer than one character and so is never mistaken for
        // `r`.
        if (attribute.nameSize != 1)
            continue;
        const char letter = data[attribute.name];
        if (letter == 'r')
            r = &attribute;
        else if (letter == 't')
            t = &attribute;
        else if (letter == 's')
            s = &attribute;
    }
    // Values the scanner would have to normalize or decode are left to the full parser.
    const auto valueOf = [&](const Attribute *attribute, bool (*test)(char), int longest,
                             const char **value, int *valueSize) {
        *value = attribute ? data + attribute->value : nullptr;
        *valueSize = attribute ? attribute->valueSize : 0;
        // An absent attribute passes with a size of 0, which the callers treat like an empty one.
        return !attribute
            || (attribute->plain && *valueSize <= longest && allOf(*value, *valueSize, test));
    };

    const Mode parent = m_modes.isEmpty() ? Mode::Outside : m_modes.last();
    Mode mode = parent;
    bool accepted = true;
    bool plain = true;
    switch (parent) {
    // Everything that encloses cells has this mode, the root and the rows included, so rows and
    // cells are found by local name at whatever depth they stand.
    case Mode::Outside:
        if (equals(local, localSize, "row")) {
            const char *value = nullptr;
            int valueSize = 0;
            plain = valueOf(r, isDigit, 9, &value, &valueSize);
            // The number goes to the sink as written, counted from 1, unlike the positions from
            // cellPosition(). Without an `r` the sink gets false and 0.
            accepted = !plain || m_sink->row(valueSize > 0, digitsValue(value, valueSize));
        } else if (equals(local, localSize, "c")) {
            CellStart cell;
            const char *value = nullptr;
            int valueSize = 0;
            // Characters that fit no reference, as in "b2", end in Unsupported. One made of the
            // right characters but out of range, such as "XFE1", still goes to the sink, with
            // validReference false.
            plain = valueOf(r, isReferenceChar, 16, &value, &valueSize);
            cell.referenced = valueSize > 0;
            // Each value is read only once its check passed: a failed check leaves the last
            // attribute's text in `value`.
            cell.validReference = plain && cell.referenced
                && cellPosition(value, valueSize, &cell.row, &cell.column);
            plain = plain && valueOf(t, isLetter, 16, &value, &valueSize);
            if (plain)
                cell.type = typeOf(value, valueSize);
            plain = plain && valueOf(s, isDigit, 9, &value, &valueSize);
            if (plain)
                cell.style = digitsValue(value, valueSize);
            // Reset here because the texts inside a cell only append: the runs of an inline
            // string, "ab" and "cd", come out joined as "abcd".
            m_hasValue = false;
            m_text.clear();
            accepted = !plain || m_sink->cellStart(cell);
            mode = Mode::Cell;
        }
        break;
    case Mode::Cell:
        if (equals(local, localSize, "v")) {
            // Records that the element was there, even if empty, so the sink can tell `<v/>` from
            // a cell without a value.
            m_hasValue = true;
            mode = Mode::Value;
        } else if (equals(local, localSize, "is")) {
            m_hasValue = true;
            mode = Mode::Rich;
        } else {
            // This passes over the formula in `f`, whose text must not mix with the value.
            mode = Mode::Skip;
        }
        break;
    case Mode::Rich:
        // Phonetic hints hold a `t` of their own, which is not part of the cell's text. Other
        // elements, such as the runs, stay Rich so that the `t` inside them is found.
        if (equals(local, localSize, "rPh"))
            mode = Mode::Skip;
        else if (equals(local, localSize, "t"))
            mode = Mode::Value;
        break;
    // Children inherit the mode, so nothing below a skipped element is collected.
    case Mode::Value:
    case Mode::Skip:
        break;
    }
    if (!plain) {
        stop(Outcome::Unsupported);
        return false;
    }
    if (!accepted) {
        stop(Outcome::Refused);
        return false;
    }
    // The names of the open elements lie end to end in one string: with `worksheet` and
    // `sheetData` open, m_nameStarts holds 0 and 9. It must grow and shrink together with m_modes.
    m_nameStarts.append(int(m_names.size()));
    m_names.append(name, size_t(size));
    m_modes.append(mode);
    return true;
}

// Needs an open element: endTag() checks for one, and startTag() has just pushed it. The name and
// the prefixes go with the mode, so a declaration ends with its element.
bool XlsxSheetScanner::endElement()
{
    const Mode mode = m_modes.takeLast();
    const int depth = m_modes.size() + 1;
    m_names.resize(size_t(m_nameStarts.takeLast()));
    while (!m_prefixes.isEmpty() && m_prefixes.last().depth == depth)
        m_prefixes.removeLast();
    if (mode == Mode::Cell) {
        // The text stays in m_text only until the next cell clears it.
        if (!m_sink->cellEnd(m_hasValue, m_text.data(), int(m_text.size()))) {
            stop(Outcome::Refused);
            return false;
        }
    }
    return true;
}

int XlsxSheetScanner::endTag(const char *data, int at, int size)
{
    int i = at + 2;
    while (i < size && (isNameChar(data[i]) || data[i] == ':'))
        ++i;
    const int nameSize = i - at - 2;
    while (i < size && isSpace(data[i]))
        ++i;
    if (i >= size)
        return 0;
    // The end tag must repeat the innermost open name byte for byte, prefix included. The test for
    // an empty stack has to come first, as last() may not be called on an empty list.
    if (data[i] != '>' || m_modes.isEmpty() || int(m_names.size()) - m_nameStarts.last() != nameSize
        || std::memcmp(m_names.data() + m_nameStarts.last(), data + at + 2, size_t(nameSize))
            != 0) {
        stop(Outcome::Unsupported);
        return -1;
    }
    if (!endElement())
        return -1;
    return i + 1 - at;
}

// Accepts version 1.0 in UTF-8 only, because the rest of the scanner reads the bytes as UTF-8.
// Without an encoding, UTF-8 is what XML assumes.
int XlsxSheetScanner::declaration(const char *data, int at, int size)
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the encoding and standalone
    // declarations optional.
    if (size - at < 6)
        return 0;
    // The blank after the name keeps `<?xml-stylesheet` from passing as a declaration.
    if (std::memcmp(data + at, "<?xml", 5) != 0 || !isSpace(data[at + 5])) {
        stop(Outcome::Unsupported);
        return -1;
    }
    const int limit = std::min(size, at + 256);
    const char *close = nullptr;
    for (int i = at + 2; i + 1 < limit; ++i) {
        if (data[i] == '?' && data[i + 1] == '>') {
            close = data + i;
            break;
        }
    }
    if (!close) {
        // The data ended before the 256 bytes were used up, so the "?>" may still come; a longer
        // declaration is not taken.
        if (limit < at + 256)
            return 0;
        stop(Outcome::Unsupported);
        return -1;
    }
    // Runs of blanks become one space, so each item is one part. Blanks around a '=' split an
    // item, and the declaration is then declined.
    const QByteArray inside = QByteArray(data + at + 2, int(close - data) - at - 2).simplified();
    const QList<QByteArray> parts = inside.split(' ');
    int part = 0;
    // Moves on only when the item has the wanted name. A missing optional item leaves `part` where
    // it is for the next one.
    const auto take = [&](const char *name, bool optional, const QList<QByteArray> &values) {
        if (part >= parts.size())
            return optional;
        const QByteArray &item = parts.at(part);
        const int equal = item.indexOf('=');
        if (equal < 0 || item.left(equal) != name)
            return optional;
        const QByteArray value = item.mid(equal + 1);
        if (value.size() < 2 || (value.at(0) != '"' && value.at(0) != '\'')
            || value.at(value.size() - 1) != value.at(0))
            return false;
        const QByteArray inner = value.mid(1, value.size() - 2);
        ++part;
        // Encoding names are not case sensitive.
        return values.contains(std::strcmp(name, "encoding") == 0 ? inner.toLower() : inner);
    };
    // The order of the calls is the order XML demands. With version and encoding only, there are
    // three parts and `part` ends at 3; an unknown or misplaced item is never passed, so the last
    // comparison fails.
    const bool ok = parts.value(part++) == "xml" && take("version", false, {"1.0"})
        && take("encoding", true, {"utf-8"}) && take("standalone", true, {"yes", "no"})
        && part == parts.size();
    if (!ok) {
        stop(Outcome::Unsupported);
        return -1;
    }
    return int(close - data) + 2 - at;
}
