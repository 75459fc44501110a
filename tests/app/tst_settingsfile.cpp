// The settings file on its own: the exact text the writer produces, what the tolerant reader
// hands on for well-formed, odd and broken files, and saving whole or not at all.
#include "app/settingsfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {
// Records each value handed on as "Element:value", the bytes in hexadecimal.
SettingsFile::Handlers recorder(QStringList *seen)
{
    // The handlers come in the order geometry, state, scene file name. All three write into the
    // one list, so it also shows the order of the calls across the kinds. They keep the bare
    // pointer: the list must outlive them.
    return {[seen](const QByteArray &bytes) {
                *seen << QStringLiteral("Geometry:") + QString::fromLatin1(bytes.toHex());
            },
        [seen](const QByteArray &bytes) {
            *seen << QStringLiteral("State:") + QString::fromLatin1(bytes.toHex());
        },
        [seen](const QString &name) { *seen << QStringLiteral("SceneFileName:") + name; }};
}

// What the reader handed on, in order, as "Element:value" with the bytes in hexadecimal.
QStringList readAll(const QByteArray &text)
{
    QStringList seen;
    QBuffer buffer;
    // The text has to be set before the buffer is opened, since QBuffer ignores setData() while it
    // is open.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    SettingsFile::read(&buffer, recorder(&seen));
    return seen;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one both give an empty array. The callers compare
    // with content that is not empty, so either case fails their check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Opening for writing alone truncates an existing file. The file is closed on return, so the
    // callers can read the content from the disk at once. The read-only folder test also uses the
    // result to probe whether a file can be created.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The 300 bytes of geometry become 600 hexadecimal digits, which makes the written file far longer
// than the 64 bytes allowed in the test of a write that fails half-way.
const SettingsFile::Values newValues {
    QByteArray(300, '\x5a'), QByteArray::fromHex("000000ff"), QStringLiteral("new.jpg")};
// It has no declaration and no line breaks, unlike anything the writer produces, so old and new
// content cannot be mistaken for each other.
const QByteArray oldContent = "<options><SceneFileName>old.jpg</SceneFileName></options>";
} // namespace

class SettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFileFormat_data();
    void writesTheFileFormat();
    void readsBackWhatItWrote_data();
    void readsBackWhatItWrote();
    void readsTolerantly_data();
    void readsTolerantly();
    void loadsNothingWithoutAFile();
    void loadsEachValueOnceTheLast_data();
    void loadsEachValueOnceTheLast();
    void loadsTheLastThatTheTolerantReaderFinds_data();
    void loadsTheLastThatTheTolerantReaderFinds();
    void loadsOnlyRegularFilesOfSaneSize_data();
    void loadsOnlyRegularFilesOfSaneSize();
    void saveReplacesTheFileWhole();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
};

void SettingsFileTest::writesTheFileFormat_data()
{
    QTest::addColumn<QByteArray>("geometry");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("sceneFileName");
    QTest::addColumn<QByteArray>("expected");

    // The geometry ends in a zero byte, which must come out as "00": the length of the array
    // counts, not a terminator.
    QTest::newRow("lower-case digits, markup escaped")
        << QByteArray::fromHex("01abff00") << QByteArray::fromHex("00107f")
        << QStringLiteral("C:/pictures/deck & <pier>.jpg")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<options>\n"
                      "    <Geometry>01abff00</Geometry>\n"
                      "    <State>00107f</State>\n"
                      "    <SceneFileName>C:/pictures/deck &amp; &lt;pier&gt;.jpg</SceneFileName>\n"
                      "</options>\n");
    // An empty value keeps its start and end tag rather than becoming <Geometry/> or being left
    // out. When read again, such elements hand nothing on.
    QTest::newRow("empty values give elements without text")
        << QByteArray() << QByteArray() << QString()
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<options>\n"
                      "    <Geometry></Geometry>\n"
                      "    <State></State>\n"
                      "    <SceneFileName></SceneFileName>\n"
                      "</options>\n");
    // The expected text is cut into two literals after \xbc because the next letter, c, is a
    // hexadecimal digit and would be taken into the escape.
    QTest::newRow("name outside Latin-1 in UTF-8")
        << QByteArray::fromHex("0a") << QByteArray::fromHex("0b")
        << QStringLiteral("Brücke \u6865.png")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<options>\n"
                      "    <Geometry>0a</Geometry>\n"
                      "    <State>0b</State>\n"
                      "    <SceneFileName>Br\xc3\xbc"
                      "cke \xe6\xa1\xa5.png</SceneFileName>\n"
                      "</options>\n");
}

void SettingsFileTest::writesTheFileFormat()
{
    QFETCH(QByteArray, geometry);
    QFETCH(QByteArray, state);
    QFETCH(QString, sceneFileName);
    QFETCH(QByteArray, expected);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SettingsFile::write(&buffer, {geometry, state, sceneFileName});
    QCOMPARE(buffer.data(), expected);
}

void SettingsFileTest::readsBackWhatItWrote_data()
{
    QTest::addColumn<QString>("sceneFileName");

    QTest::newRow("plain path") << QStringLiteral("/home/inspector/scene.jpg");
    QTest::newRow("markup characters") << QStringLiteral("a&b <c> \"d\" 'e'.png");
    QTest::newRow("outside Latin-1") << QStringLiteral("C:/Bilder/Brücke \u6865.jpg");
    // Blanks around a name survive the round trip. The reader drops a text only when it is nothing
    // but blanks.
    QTest::newRow("blanks around") << QStringLiteral("  scene.jpg ");
}

void SettingsFileTest::readsBackWhatItWrote()
{
    QFETCH(QString, sceneFileName);
    const QByteArray geometry = QByteArray::fromHex("01d9d0cb000300000000");
    const QByteArray state = QByteArray::fromHex("000000ff00000000fd");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SettingsFile::write(&buffer, {geometry, state, sceneFileName});
    // The reader hands the values on in the order of the file, which for a written file is
    // geometry, state, name.
    QCOMPARE(readAll(buffer.data()),
        QStringList({QStringLiteral("Geometry:01d9d0cb000300000000"),
            QStringLiteral("State:000000ff00000000fd"),
            QStringLiteral("SceneFileName:") + sceneFileName}));
}

// The expected values stand in the order of the file, since read() calls the handlers as it meets
// the elements.
void SettingsFileTest::readsTolerantly_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("not XML") << QByteArray("Geometry=0102\n") << QStringList();
    QTest::newRow("only SceneFileName") << QByteArray(
        "<?xml version=\"1.0\"?><options><SceneFileName>scene.jpg</SceneFileName>"
        "</options>") << QStringList({"SceneFileName:scene.jpg"});
    QTest::newRow("wrapped in another element")
        << QByteArray("<settings><options><Geometry>0102</Geometry><State>0304</State>"
                      "<SceneFileName>s.png</SceneFileName></options></settings>")
        << QStringList({"Geometry:0102", "State:0304", "SceneFileName:s.png"});
    // The elements are known by their names alone, at any depth and without an options element
    // around them.
    QTest::newRow("deeper and without options")
        << QByteArray("<a><b><State>0304</State></b><c><Geometry>0102</Geometry></c></a>")
        << QStringList({"State:0304", "Geometry:0102"});
    QTest::newRow("reordered") << QByteArray(
        "<options><SceneFileName>s.png</SceneFileName><State>0304</State>"
        "<Geometry>0102</Geometry></options>")
                               << QStringList(
                                      {"SceneFileName:s.png", "State:0304", "Geometry:0102"});
    // A text of nothing but blanks and line breaks leads to no call at all, rather than to a call
    // with an empty value.
    QTest::newRow("blank-only elements")
        << QByteArray("<options>\n  <Geometry>  \n\t </Geometry>\n  <State>\n</State>\n"
                      "  <SceneFileName> </SceneFileName>\n</options>\n")
        << QStringList();
    QTest::newRow("empty elements")
        << QByteArray("<options><Geometry/><State></State><SceneFileName/></options>")
        << QStringList();
    QTest::newRow("other elements skipped") << QByteArray(
        "<options><Version>7</Version><Geometry>0102</Geometry>"
        "<Colour>red</Colour></options>") << QStringList({"Geometry:0102"});
    QTest::newRow("text directly in options")
        << QByteArray("<options>0102<State>0304</State></options>") << QStringList({"State:0304"});
    // The comment splits the text in two; the piece after it is neither appended nor handed on as
    // a second name.
    QTest::newRow("only the first piece of text")
        << QByteArray("<options><SceneFileName>a.jpg<!-- note -->b.jpg</SceneFileName></options>")
        << QStringList({"SceneFileName:a.jpg"});
    QTest::newRow("entities in the name")
        << QByteArray("<options><SceneFileName>a &amp; b&lt;1&gt;.jpg</SceneFileName></options>")
        << QStringList({"SceneFileName:a & b<1>.jpg"});
    // The doubled bracket is an XML error and ends the reading there. What was handed on before it
    // stands; the valid elements after it are lost.
    QTest::newRow("broken XML after a valid element")
        << QByteArray("<options><Geometry>0102</Geometry><<State>0304</State>"
                      "<SceneFileName>s.png</SceneFileName></options>")
        << QStringList({"Geometry:0102"});
    // The text 0304 is handed on before the wrong end tag is seen, so the state still counts. The
    // error then stops the reading ahead of the name.
    QTest::newRow("mismatched end tag")
        << QByteArray("<options><Geometry>0102</Geometry><State>0304</Stat>"
                      "<SceneFileName>s.png</SceneFileName></options>")
        << QStringList({"Geometry:0102", "State:0304"});
    // The name is cut off before any tag closes its text, so the partial "s.p" must not be handed
    // on as a file name.
    QTest::newRow("file cut off") << QByteArray(
        "<options><Geometry>0102</Geometry><SceneFileName>s.p")
                                  << QStringList({"Geometry:0102"});
    QTest::newRow("upper-case digits") << QByteArray("<options><Geometry>0A0b</Geometry></options>")
                                       << QStringList({"Geometry:0a0b"});
    // QByteArray::fromHex() pairs the digits from the end, so "abc" becomes the bytes 0a and bc,
    // which the recorder shows as 0abc.
    QTest::newRow("odd number of digits")
        << QByteArray("<options><Geometry>abc</Geometry></options>")
        << QStringList({"Geometry:0abc"});
    // QByteArray::fromHex() skips characters that are not digits, so "zz" decodes to an empty
    // array. The handler is called with it all the same, unlike for a blank element, and the
    // recorder notes a bare "State:".
    QTest::newRow("non-hex digits are passed on as what they decode to")
        << QByteArray("<options><State>zz</State><Geometry>0102</Geometry></options>")
        << QStringList({"State:", "Geometry:0102"});
}

void SettingsFileTest::readsTolerantly()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);

    QCOMPARE(readAll(file), expected);
}

void SettingsFileTest::loadsNothingWithoutAFile()
{
    QTemporaryDir dir;
    int calls = 0;
    // The generic parameter lets one lambda serve as all three handlers, which take a QByteArray
    // or a QString.
    const auto count = [&calls](const auto &) { ++calls; };
    SettingsFile::load(dir.filePath(QStringLiteral("options.xml")), {count, count, count});
    // A folder in the place of the file counts as no file: no handler is called.
    SettingsFile::load(dir.path(), {count, count, count});
    QCOMPARE(calls, 0);
}

void SettingsFileTest::loadsEachValueOnceTheLast_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // load() calls the handlers in the fixed order geometry, state, name, whatever the order in
    // the file. Of the states 01, 02 and 03 only 03 arrives, and of the geometries 0a and 0b only
    // 0b.
    QTest::newRow("each repeated, in another order")
        << QByteArray("<options><State>01</State><SceneFileName>a.jpg</SceneFileName>"
                      "<Geometry>0a</Geometry><State>02</State><Geometry>0b</Geometry>"
                      "<SceneFileName>b.jpg</SceneFileName><State>03</State></options>")
        << QStringList({"Geometry:0b", "State:03", "SceneFileName:b.jpg"});
    QTest::newRow("a thousand states, one handed on") << "<options>"
            + QByteArray("<State>01</State><State>02</State>").repeated(500)
            + "</options>" << QStringList({"State:02"});
    // The last value is the last one before the error: 02 is handed on, and 03 behind the doubled
    // bracket does not count.
    QTest::newRow("the last before broken XML")
        << QByteArray("<options><State>01</State><State>02</State><<State>03</State></options>")
        << QStringList({"State:02"});
}

// At start-up every State handed on lays the window out again: a file of many takes one.
void SettingsFileTest::loadsEachValueOnceTheLast()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.xml"));
    QVERIFY(writeFile(path, file));

    QStringList seen;
    SettingsFile::load(path, recorder(&seen));
    QCOMPARE(seen, expected);
}

// There is no column of expected values: the test takes them from read() on the same bytes. A row
// therefore only has to be a kind of file on which a quicker scan might come to another result.
void SettingsFileTest::loadsTheLastThatTheTolerantReaderFinds_data()
{
    QTest::addColumn<QByteArray>("file");

    // The buffer writes into this array, so it holds the finished file once write() returns.
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    SettingsFile::write(&buffer, newValues);
    // The repeated rows append two more digits to this state, so that the last copy differs from
    // the one before it and a wrong pick shows.
    const QByteArray state = "000000ff00000000fd00000000000003e8000001ec00000004000000040000000800";
    QTest::newRow("the program's own file") << written;
    // The 0a stands behind the closed element and is text of options, which a scan that only
    // remembers the last element name would credit to the geometry.
    QTest::newRow("text after an end tag")
        << QByteArray("<options><Geometry></Geometry>0a</options>");
    QTest::newRow("empty-element tags") << QByteArray(
        "<options><State/>0c<Geometry/><SceneFileName>a.jpg</SceneFileName><x/>0d</options>");
    QTest::newRow("an element inside a value")
        << QByteArray("<options><State><x>01</x>02</State><Geometry>0a<x/>0b</Geometry></options>");
    QTest::newRow("options inside a value")
        << QByteArray("<options><State><options>0a</options></State></options>");
    QTest::newRow("blanks before the value")
        << QByteArray("<options>\n\t<State> \n\t</State>\n <State>\t01 02\n</State>\n</options>\n");
    // State-1.x and _State contain the name State, so a scan that compares only the start or the
    // end of a tag name would take their values.
    QTest::newRow("names with digits, dots and dashes") << QByteArray(
        "<options><State-1.x>01</State-1.x><_State>02</_State><State>03</State></options>");
    QTest::newRow("case matters") << QByteArray(
        "<options><state>01</state><State>02</State></options>");
    QTest::newRow("a root of another name")
        << QByteArray("<settings><a><b><State>01</State></b></a></settings>");
    QTest::newRow("an empty root") << QByteArray("<options/>");
    QTest::newRow("only blanks") << QByteArray(" \n\t");
    QTest::newRow("text beside the root")
        << QByteArray("<options><State>01</State></options>zz<State>02</State>");
    QTest::newRow("a second root")
        << QByteArray("<a><State>01</State></a><b><State>02</State></b>");
    // The wrong end tag comes after 4000 states, so whoever scans the file learns only at its very
    // end that it is not well-formed.
    QTest::newRow("a mismatched end tag at the end of many") << "<options>"
            + ("<State>" + state + "01</State><State>" + state + "02</State>").repeated(2000)
            + "<Geometry>0a</Geometry></option>";
    QTest::newRow("cut off inside the last tag")
        << QByteArray("<options><State>01</State><Geometry>0a</Geometry></opt");
    QTest::newRow("an end tag never opened") << QByteArray("<options><State>01</State></Geometry>");
    QTest::newRow("case of an end tag") << QByteArray("<options><State>01</state></options>");
    QTest::newRow("a blank inside a tag")
        << QByteArray("<options><State >01</State><Geometry>0a</Geometry ></options>");
    QTest::newRow("attributes") << QByteArray("<options a=\"1\"><State b='2'>01</State></options>");
    QTest::newRow("a comment, a processing instruction, CDATA") << QByteArray(
        "<options><!-- x --><State>01</State><?pi x?><Geometry><![CDATA[0a]]></Geometry>"
        "</options>");
    QTest::newRow("entities") << QByteArray(
        "<options><SceneFileName>a&amp;b&#x20;&lt;c&gt;.jpg</SceneFileName></options>");
    // A lone ] or > is allowed in XML text, but the sequence ]]> is not, so the second element
    // makes the file malformed.
    QTest::newRow("a closing bracket and a greater-than sign in text") << QByteArray(
        "<options><SceneFileName>a]b>c.jpg</SceneFileName><State>01]]>02</State></options>");
    // An XML parser turns \r\n and a lone \r into \n, so the raw bytes of the name are not the
    // name that read() hands on.
    QTest::newRow("carriage returns") << QByteArray(
        "<options>\r\n<State>0a\r\n0b</State><SceneFileName>a\rb</SceneFileName></options>");
    // The byte e9 is a letter in Latin-1 but no valid UTF-8 in this place, so the name depends on
    // the declared encoding being followed.
    QTest::newRow("a declaration in Latin-1") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><options><SceneFileName>caf\xe9.jpg"
        "</SceneFileName></options>");
    // XML allows the declaration only at the very start of a file, so the blank before it is an
    // error.
    QTest::newRow("blanks before the declaration") << QByteArray(
        " <?xml version=\"1.0\" encoding=\"UTF-8\"?><options><State>01</State></options>");
    QTest::newRow("a declaration twice") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<options><State>01</State></options>");
    QTest::newRow("UTF-8 beyond ASCII") << QByteArray("<options><SceneFileName>Br\xc3\xbc"
                                                      "cke.jpg</SceneFileName></options>");
    QTest::newRow("a control character") << QByteArray("<options><State>01\x01</State></options>");
    QTest::newRow("a byte order mark")
        << QByteArray("\xef\xbb\xbf<options><State>01</State></options>");
    // The values are 64000 and 48000 digits long, so each has to be put together from many pieces
    // at all the piece sizes tried below.
    QTest::newRow("values longer than the reader's buffer") << "<options><State>"
            + QByteArray("0123456789abcdef").repeated(4000) + "</State><Geometry>"
            + QByteArray("fedcba9876543210").repeated(3000) + "</Geometry></options>";
    QTest::newRow("nearly a mebibyte of states") << "<options>"
            + ("<State>" + state + "02</State><State>" + state + "03</State>").repeated(2200)
            + "</options>";
}

// load() reads the plain files the program writes by itself and leaves all others to the
// tolerant reader: whichever way, it hands on the last value of each kind that read() finds.
void SettingsFileTest::loadsTheLastThatTheTolerantReaderFinds()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.xml"));
    QVERIFY(writeFile(path, file));

    QStringList expected;
    const QStringList all = readAll(file);
    // The kinds are gone through in the order in which load() calls its handlers, so that the two
    // lists can be compared as they are.
    for (const char *kind : {"Geometry:", "State:", "SceneFileName:"}) {
        QString last;
        for (const QString &value : all) {
            if (value.startsWith(QLatin1String(kind)))
                last = value;
        }
        // An empty string means that read() found no value of this kind. A value that decoded to
        // nothing is still recorded as "State:" and is expected like any other.
        if (!last.isEmpty())
            expected << last;
    }
    QStringList seen;
    SettingsFile::load(path, recorder(&seen));
    QCOMPARE(seen, expected);
    // Read in pieces, the plain scan carries its state across every kind of place a piece
    // may end: in a tag, in a text, in the declaration.
    for (const int pieceSize : {1, 2, 3, 7, 64, 4096}) {
        // Every size starts with a new buffer at the beginning of the file. With pieces of 1 each
        // byte is a boundary; with 4096 the short files arrive in one piece.
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QStringList pieces;
        SettingsFile::readLast(&buffer, recorder(&pieces), pieceSize);
        QVERIFY2(pieces == expected, qPrintable(QStringLiteral("pieces of %1").arg(pieceSize)));
    }
}

void SettingsFileTest::loadsOnlyRegularFilesOfSaneSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");

    // The size is made up with zero bytes after the root element, where the reader stops.
    QTest::newRow("as large as may be") << "file" << SettingsFile::MaxFileSize << true;
    // The limit itself is still accepted; one byte more and the file is not read at all, although
    // its content is the same.
    QTest::newRow("a byte too large") << "file" << SettingsFile::MaxFileSize + 1 << false;
    QTest::newRow("100 MB") << "file" << qint64(100) * 1000 * 1000 << false;
    QTest::newRow("a link to a file") << "link" << qint64(0) << true;
#ifdef Q_OS_UNIX
    // Opened for reading, a FIFO waits for a writer that never comes.
    QTest::newRow("a FIFO") << "fifo" << qint64(0) << false;
    // Reading this one to its end would never finish, so load() has to turn it down by its kind.
    QTest::newRow("a device that never ends") << "device" << qint64(0) << false;
#endif
}

void SettingsFileTest::loadsOnlyRegularFilesOfSaneSize()
{
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(bool, read);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("options.xml"));
    const QByteArray content = "<options><SceneFileName>s.jpg</SceneFileName></options>";
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        // Sparse: the blanks cost no disk space until they are read.
        QVERIFY(file.resize(size));
        file.close();
        // Makes sure that the file really has the wanted size; otherwise a row could pass without
        // testing the limit.
        QCOMPARE(QFileInfo(path).size(), size);
    } else if (kind == QLatin1String("link")) {
        // The link carries the name options.xml and the content lies in another file, so load()
        // has to judge the target and not the link itself.
        const QString target = dir.filePath(QStringLiteral("saved.xml"));
        QVERIFY(writeFile(target, content));
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else {
#ifdef Q_OS_UNIX
        // The FIFO is the only kind left for this branch, and its row exists on Unix only, as does
        // mkfifo().
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }

    QStringList seen;
    // The content holds nothing but a name, so the handlers for geometry and state can stay empty.
    SettingsFile::load(path, {nullptr, nullptr, [&seen](const QString &name) { seen << name; }});
    QCOMPARE(seen, read ? QStringList {QStringLiteral("s.jpg")} : QStringList());
}

void SettingsFileTest::saveReplacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.xml"));
    // The old file is padded to over 4000 bytes, longer than the new one. A save that wrote over
    // its start without cutting it would leave blanks behind, and the comparison would fail.
    QVERIFY(writeFile(path, oldContent + QByteArray(4000, ' ')));

    QVERIFY(SettingsFile::save(path, newValues));

    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    SettingsFile::write(&expected, newValues);
    QCOMPARE(readFile(path), expected.data());
    // Hidden entries are listed too, so a temporary file left beside options.xml shows even if its
    // name starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({QStringLiteral("options.xml")}));
}

void SettingsFileTest::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("failure");

    QTest::newRow("read-only folder") << QStringLiteral("read-only folder");
    QTest::newRow("parent is a file") << QStringLiteral("parent is a file");
    QTest::newRow("folder in place of the file") << QStringLiteral("folder in place of the file");
#ifdef Q_OS_UNIX
    QTest::newRow("write fails half-way") << QStringLiteral("write fails half-way");
#endif
}

void SettingsFileTest::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QString path = folder.filePath(QStringLiteral("options.xml"));
    // Stays empty in the cases that have no old file at the path itself; these check what must
    // survive in their own branch.
    QByteArray before;
    bool saved = true;

    if (failure == QLatin1String("read-only folder")) {
        QVERIFY(writeFile(path, oldContent));
        // Without write permission no file can be created in the folder, while the old file itself
        // stays writable. The save has to fail here rather than fall back to writing over the old
        // file.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Permissions do not bind root, for whom the save would succeed. Creating another file
        // tells whether they hold for this user.
        const bool enforced = !writeFile(folder.filePath(QStringLiteral("probe")), "x");
        if (enforced)
            saved = SettingsFile::save(path, newValues);
        // The permissions come back before the skip below, which returns from the function: the
        // temporary folder could not be removed while it is read-only.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!enforced)
            QSKIP("folder permissions are not enforced for this user (root)");
        before = oldContent;
    } else if (failure == QLatin1String("parent is a file")) {
        QVERIFY(writeFile(folder.filePath(QStringLiteral("app")), oldContent));
        // A path that leads through a file cannot be created. The file named app must keep its
        // content.
        path = folder.filePath(QStringLiteral("app/options.xml"));
        saved = SettingsFile::save(path, newValues);
        QCOMPARE(readFile(folder.filePath(QStringLiteral("app"))), oldContent);
    } else if (failure == QLatin1String("folder in place of the file")) {
        QVERIFY(folder.mkdir(QStringLiteral("options.xml")));
        saved = SettingsFile::save(path, newValues);
        // The folder must still be there, not removed or replaced by the new file.
        QVERIFY(QFileInfo(path).isDir());
    } else {
#ifdef Q_OS_UNIX
        // A file-size limit makes the write itself fail, whoever runs the test.
        QVERIFY(writeFile(path, oldContent));
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit is lowered. A process without privileges may not raise its hard
        // limit again, and the old limit has to be restored below.
        const rlimit small {64, limit.rlim_max};
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error, which save() can then report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        saved = SettingsFile::save(path, newValues);
        // The limit holds for the whole process, the test's own output included, so it is lifted
        // right after the save. The handler follows second, so that no write meets the limit with
        // the default action in force.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
        before = oldContent;
#endif
    }

    QVERIFY(!saved);
    if (!before.isEmpty())
        QCOMPARE(readFile(path), before);
    // One file may remain, the old options.xml or the file named app, and none where a folder took
    // its place. A second one would be a temporary file the failed save left behind.
    const QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));
}

// Creates a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
