// The main window's settings file, options dialog, message log and manual, through a real window
// and the test gauge plugin. Runs from a private folder so options.xml beside it is its own.
#include "app/optiondialog.h"
#include "app/settingsfile.h"
#include "app/widget.h"
#include "tests/app/privatefolder.h"
#include "tests/faults/dialoganswers.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {
QString settingsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/options.xml");
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readSettings()
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in this helper marks the test as failed but returns only from the helper; the
// calling test goes on.
void writeSettings(const QByteArray &content)
{
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// Write permission comes back first: a test that stopped half-way may have left the folder
// read-only, and nothing in it could then be deleted.
void removeSettings()
{
    QFile::setPermissions(QCoreApplication::applicationDirPath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One row of failedSaveWarnsAndKeepsTheOldFile() puts a folder at this path, which
    // QFile::remove() cannot delete.
    if (QFileInfo(settingsPath()).isDir())
        QDir(settingsPath()).removeRecursively();
    else
        QFile::remove(settingsPath());
}

// Whether a read-only folder keeps this user from creating files in it (root may anyway).
bool permissionsEnforced(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    const bool created = probe.open(QIODevice::WriteOnly);
    // The folder is writable again on return whatever the answer, so a caller can go on to write
    // its files there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (created)
        probe.remove();
    return !created;
}

// Passes load() a handler for the scene file name alone and null for the other two. The result
// stays empty if load() reports no name.
QString savedSceneFileName()
{
    QString name;
    SettingsFile::load(settingsPath(), {nullptr, nullptr, [&name](const QString &n) { name = n; }});
    return name;
}

QToolBar *mainToolBar(const Widget &window)
{
    return WindowTest::find<QToolBar>(&window, "mainToolBar");
}

// Waits until the window is really on screen, since the tests read its rectangle and tool bar area
// right after this call.
void showWindow(Widget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Records the URLs handed to the desktop instead of starting a viewer.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open" passed to setUrlHandler(), so it must
    // stay a slot and keep that name.
    void open(const QUrl &url) { opened << url; }
};
} // namespace

// Drives a real Widget through show and close, and checks what it takes from options.xml and what
// it leaves there. initTestCase() captures a geometry and a state from a rearranged window; the
// tests write them into files as hex digits, show a new window and compare its rectangle and tool
// bar area. init() and cleanup() remove the file around each test, so a test starts without
// settings unless it writes some. The later tests use the same kind of window for the options
// dialog, the message log fed by the test gauge, and the manual.
class ShellWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restoresWhatTheFileHolds_data();
    void restoresWhatTheFileHolds();
    void refusesAStateThatDoesNotFitTheWindow_data();
    void refusesAStateThatDoesNotFitTheWindow();
#ifdef Q_OS_UNIX
    void startsPastAFifo();
#endif
    void startsPastHostileFiles_data();
    void startsPastHostileFiles();
    void writesAllThreeElementsOnClose();
    void showingAgainReappliesTheLastClose();
    void failedSaveWarnsAndKeepsTheOldFile_data();
    void failedSaveWarnsAndKeepsTheOldFile();
    void optionsDialogChangesNothing_data();
    void optionsDialogChangesNothing();
    void logCollectsMessages_data();
    void logCollectsMessages();
    void clearEmptiesTheLog();
    void manualIsOpenedOrItsPlaceTold_data();
    void manualIsOpenedOrItsPlaceTold();

private:
    // A geometry and a state that no window has by itself: another place and size, and the
    // main tool bar moved to the bottom. Both rectangles lie well inside the offscreen screen
    // (800 x 600), where the window's restore takes them as they are.
    const QRect storedRect {60, 70, 640, 420};
    // A third place, different from the start and the stored one, so that a test can tell which of
    // them a window took.
    const QRect otherRect {120, 40, 560, 380};
    // The bytes of saveGeometry() as they are; the tests turn them into hex digits when they write
    // a file.
    QByteArray storedGeometry;
    QByteArray storedState;
    // Where a window comes up without a settings file. It is measured, not fixed, and is what the
    // tests expect when no geometry is applied.
    QRect startRect;
};

void ShellWindowTest::initTestCase()
{
    // The other tests use testGauge() without checking it; a failure in initTestCase() keeps them
    // from running.
    QVERIFY(testGauge());
    // startRect has to come from a window that found no file, so a leftover one goes first.
    removeSettings();

    Widget plain;
    showWindow(plain);
    startRect = plain.geometry();

    Widget other;
    showWindow(other);
    other.setGeometry(storedRect);
    // Adding a tool bar the window already has moves it; no second one appears.
    other.addToolBar(Qt::BottomToolBarArea, mainToolBar(other));
    QCoreApplication::processEvents();
    QCOMPARE(other.geometry(), storedRect);
    storedGeometry = other.saveGeometry();
    // The version number, 0 here, is stored in the state, and restoreState() refuses a state whose
    // version differs from the one it is given. The direct calls below therefore pass 0 too.
    storedState = other.saveState(0);
    // If these rectangles were equal, a comparison could pass although nothing had been restored.
    QVERIFY(startRect != storedRect && startRect != otherRect);
}

void ShellWindowTest::init()
{
    removeSettings();
    // The gauge outlives the single test, so its call counts start again from zero;
    // writesAllThreeElementsOnClose() expects exactly one close.
    testGauge()->resetCalls();
}

void ShellWindowTest::cleanup()
{
    // Runs after a failed test too, which may have left a FIFO, a folder or a read-only program
    // folder behind.
    removeSettings();
}

// %G and %S stand for the stored geometry and state; the test puts the hex digits in, as they are
// not known before initTestCase() has run. An empty array means that no file is written.
void ShellWindowTest::restoresWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("geometryApplied");
    QTest::addColumn<bool>("stateApplied");
    QTest::addColumn<QString>("sceneFileName");

    QTest::newRow("no file") << QByteArray() << false << false << QString();
    QTest::newRow("all three") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<options>\n"
        "    <Geometry>%G</Geometry>\n    <State>%S</State>\n"
        "    <SceneFileName>/data/pier 4.jpg</SceneFileName>\n</options>\n")
                               << true << true << QStringLiteral("/data/pier 4.jpg");
    QTest::newRow("only SceneFileName")
        << QByteArray("<options><SceneFileName>scene.png</SceneFileName></options>") << false
        << false << QStringLiteral("scene.png");
    // Neither the depth nor the order of the elements matters: State sits in an unrelated branch
    // ahead of Geometry, and all three are still found.
    QTest::newRow("wrapped and reordered")
        << QByteArray("<config><x><State>%S</State></x><options><SceneFileName>s.jpg"
                      "</SceneFileName><Geometry>%G</Geometry></options></config>")
        << true << true << QStringLiteral("s.jpg");
    QTest::newRow("blank-only elements")
        << QByteArray("<options><Geometry>\n  </Geometry><State> </State>"
                      "<SceneFileName>\n</SceneFileName></options>")
        << false << false << QString();
    // What was complete before the error counts. The text of State has been read when its wrong
    // end tag breaks the XML, so the state applies, while the name after it is lost.
    QTest::newRow("broken XML after the geometry")
        << QByteArray("<options><Geometry>%G</Geometry><State>%S</Stat>"
                      "<SceneFileName>s.jpg</SceneFileName></options>")
        << true << true << QString();
    // Here the error comes before the State element, so only the geometry is left to apply.
    QTest::newRow("broken XML before the state")
        << QByteArray("<options><Geometry>%G</Geometry><<State>%S</State></options>") << true
        << false << QString();
    // toHex() gives two digits for each byte, so the added 0 makes the count odd. The geometry is
    // then refused whole, while the state beside it still applies.
    QTest::newRow("odd number of digits")
        << QByteArray("<options><Geometry>%G0</Geometry><State>%S</State></options>") << false
        << true << QString();
    // Bad digits spoil only their own element; the name that follows them is kept.
    QTest::newRow("non-hex digits")
        << QByteArray("<options><Geometry>zzzz</Geometry><State>not hex</State>"
                      "<SceneFileName>s.jpg</SceneFileName></options>")
        << false << false << QStringLiteral("s.jpg");
}

void ShellWindowTest::restoresWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, geometryApplied);
    QFETCH(bool, stateApplied);
    QFETCH(QString, sceneFileName);
    if (!file.isEmpty())
        writeSettings(QByteArray(file)
                          .replace("%G", storedGeometry.toHex())
                          .replace("%S", storedState.toHex()));

    Widget window;
    showWindow(window);
    QCOMPARE(window.geometry(), geometryApplied ? storedRect : startRect);
    QCOMPARE(window.toolBarArea(mainToolBar(window)),
        stateApplied ? Qt::BottomToolBarArea : Qt::TopToolBarArea);

    // The scene file name is only seen again in the file written on close.
    QVERIFY(window.close());
    QCOMPARE(savedSceneFileName(), sceneFileName);
}

void ShellWindowTest::refusesAStateThatDoesNotFitTheWindow_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<bool>("qtRestoresIt");

    // The stored state up to its tool-bar section, which then has lines of its own: the stored
    // line (the main tool bar at the bottom) and what the row adds.
    const int toolBars = storedState.lastIndexOf(QByteArray::fromHex("fc00000001"));
    // The search runs from the end, where the tool-bar section stands. Without a match the rows
    // below would be cut from the wrong bytes.
    QVERIFY(toolBars > 0);
    const QByteArray docks = storedState.left(toolBars);
    // Skips the marker byte and the four bytes of the line count, 5 in all, so that each row can
    // put its own count before the same line. The first row announces two lines and supplies the
    // second as eight zero bytes: an area of 0 and a tool-bar count of 0.
    const QByteArray bottomLine = storedState.mid(toolBars + 5);
    // Qt would restore this one; a line more than the window has tool bars is no state it saved.
    QTest::newRow("a second, empty tool-bar line") << docks + QByteArray::fromHex("fc00000002")
            + bottomLine + QByteArray::fromHex("0000000000000000")
                                                   << true;
    // Qt would read this one for minutes before refusing it.
    QTest::newRow("tool-bar lines 0x20000001")
        << docks + QByteArray::fromHex("fc20000001") + bottomLine << false;
}

void ShellWindowTest::refusesAStateThatDoesNotFitTheWindow()
{
    QFETCH(QByteArray, state);
    QFETCH(bool, qtRestoresIt);
    // The geometry and the name are good, so the checks below show that a refused state takes
    // neither of them down with it.
    writeSettings("<options><Geometry>" + storedGeometry.toHex() + "</Geometry><State>"
        + state.toHex() + "</State><SceneFileName>s.jpg</SceneFileName></options>");

    Widget window;
    showWindow(window);
    QCOMPARE(window.geometry(), storedRect);
    // The state would put the tool bar at the bottom, so the top area means that nothing of it was
    // applied.
    QCOMPARE(window.toolBarArea(mainToolBar(window)), Qt::TopToolBarArea);
    QVERIFY(window.close());
    QCOMPARE(savedSceneFileName(), QStringLiteral("s.jpg"));

    // The window kept its layout because it checked the state, not because Qt refused it.
    if (qtRestoresIt) {
        // This window starts from the file the first one has just written with the tool bar at the
        // top, so the bottom area can only come from the direct restoreState() call.
        Widget other;
        showWindow(other);
        QVERIFY(other.restoreState(state, 0));
        QCOMPARE(other.toolBarArea(mainToolBar(other)), Qt::BottomToolBarArea);
    }
}

#ifdef Q_OS_UNIX
void ShellWindowTest::startsPastAFifo()
{
    // Opened for reading, a FIFO would wait for a writer before the window could show.
    QCOMPARE(mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);
    Widget window;
    showWindow(window);
    QCOMPARE(window.geometry(), startRect);
    QVERIFY(window.close());
    // The save has to replace the FIFO, not write into it: opening a FIFO for writing waits for a
    // reader just as reading waits for a writer.
    QVERIFY(QFileInfo(settingsPath()).isFile());
}
#endif

// Files that kept the start busy for seconds to minutes or made the window gigabytes large: each
// is refused or read once, and the window shows with what it could take (each within 60 ms here, by
// hand; no timed assertion).
void ShellWindowTest::startsPastHostileFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("geometryApplied");
    QTest::addColumn<int>("toolBarArea");

    // Pairs each damaged state with the good geometry. A row that expects storedRect and the top
    // area thus shows that the file was read and only its state refused.
    const auto options = [this](const QByteArray &state) {
        return "<options><Geometry>" + storedGeometry.toHex() + "</Geometry><State>" + state.toHex()
            + "</State></options>";
    };
    const int line = storedState.lastIndexOf(QByteArray::fromHex("fc00000001"));
    QVERIFY(line > 0);
    // The line's area and tool-bar count follow its marker and line count.
    QByteArray items = storedState;
    // line + 9 skips the marker (1 byte), the line count (4) and the area (4), so the four bytes
    // replaced are the tool-bar count of the line.
    items.replace(line + 9, 4, QByteArray::fromHex("20000001"));
    QTest::newRow("tool bars in a line 0x20000001")
        << options(items) << true << int(Qt::TopToolBarArea);
    QByteArray areas = storedState;
    // Two 32-bit values come before this marker, as in the stream written further down. It
    // therefore stands at byte 8, and the count of dock areas fills bytes 9 to 12.
    QCOMPARE(areas.at(8), char(0xfd));
    areas.replace(9, 4, QByteArray::fromHex("20000001"));
    QTest::newRow("dock areas 0x20000001") << options(areas) << true << int(Qt::TopToolBarArea);
    // These bytes are fixed and not derived from storedState. The row expects the tool bar still
    // docked at the top, which the test also checks with isFloating().
    QTest::newRow("a floating tool bar 2,389 pixels tall") << options(QByteArray::fromHex(
        "000000ff00000000fd0000000000000243000001c000000004000000040000000800000008fc000000"
        "01000000000000000100000016006d00610069006e0054006f006f006c0042006100720300000000ff"
        "ffffff0000000709551615")) << true << int(Qt::TopToolBarArea);

    // Nearly 1 MiB of dock entries for dock widgets the window lacks: Qt keeps their places.
    QByteArray entries;
    QDataStream stream(&entries, QIODevice::WriteOnly);
    // An entry takes 30 bytes: 1 for the marker, 12 for the string (a 4-byte length and four
    // 2-byte characters), 1 more byte and 16 for four 32-bit values. 17,000 entries make 510,000
    // bytes or 1,020,000 hex digits, which leaves room for the geometry below the limit of
    // 1,048,576.
    const int count = 17000;
    stream << qint32(0xff) << qint32(0) << quint8(0xfd) << qint32(1) << qint32(1) << QSize(200, 400)
           << quint8(0xfc) << quint8(Qt::Vertical) << qint32(count);
    for (int i = 0; i < count; ++i)
        stream << quint8(0xfb) << QStringLiteral("gone") << quint8(1) << qint32(0) << qint32(10)
               << qint32(0) << qint32(0);
    stream << QSize(400, 400) << qint32(Qt::TopDockWidgetArea) << qint32(Qt::TopDockWidgetArea)
           << qint32(Qt::BottomDockWidgetArea) << qint32(Qt::BottomDockWidgetArea);
    // Ends with the genuine tool-bar section. This state is large but well formed, so unlike the
    // ones above it is expected to apply and move the tool bar to the bottom.
    entries += storedState.mid(line);
    const QByteArray manyEntries = options(entries);
    // A larger file would be refused for its size, and the row would no longer test the entries.
    QVERIFY(manyEntries.size() <= SettingsFile::MaxFileSize);
    QTest::newRow("a state of 17,000 dock entries in nearly 1 MiB")
        << manyEntries << true << int(Qt::BottomToolBarArea);

    // The window takes the last of each element, once.
    const QByteArray pair = "<Geometry>" + storedGeometry.toHex() + "</Geometry><State>"
        + storedState.toHex() + "</State>";
    // The division rounds down, and the 32 bytes set aside cover the 19 of the options tags, so
    // the file comes close to the limit without passing it.
    const QByteArray repeated = "<options>"
        + pair.repeated(int(SettingsFile::MaxFileSize - 32) / pair.size()) + "</options>";
    QTest::newRow("the geometry and the state repeated over 1 MiB")
        << repeated << true << int(Qt::BottomToolBarArea);

    // Two layouts in turn: each State handed on would lay the window out again (2.9 s).
    QByteArray left = storedState;
    // Bytes line + 5 to line + 8 hold the area of the tool-bar line. Changing them alone gives a
    // second layout that differs from storedState in nothing else.
    left.replace(line + 5, 4, QByteArray::fromHex("00000000"));
    const QByteArray turns
        = "<State>" + left.toHex() + "</State><State>" + storedState.toHex() + "</State>";
    // The file has no Geometry element, so the window stays at startRect. Each turn ends with
    // storedState, so the last state puts the tool bar at the bottom.
    QTest::newRow("two states in turn over 1 MiB") << "<options>"
            + turns.repeated(int(SettingsFile::MaxFileSize - 32) / turns.size())
            + "</options>" << false << int(Qt::BottomToolBarArea);

    // Found by fuzz_settings: Qt made the window 497 x 16,777,215 pixels (30 GB to paint).
    QTest::newRow("a geometry 16,777,215 pixels tall")
        << "<options><Geometry>01d9d0cb00030000ffffff9c00000000000003870000025bffffff9e000000"
           "000002000003850000025900000000000000000320ffffff9e000000020000038500000259"
           "</Geometry><State>"
            + storedState.toHex() + "</State></options>"
        << false << int(Qt::BottomToolBarArea);

    // The blanks after the end tag would be harmless to an XML reader; the one byte over the limit
    // is what makes the window take neither the geometry nor the state.
    QTest::newRow("1 MiB and a byte")
        << options(storedState).leftJustified(int(SettingsFile::MaxFileSize + 1), ' ') << false
        << int(Qt::TopToolBarArea);
}

void ShellWindowTest::startsPastHostileFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, geometryApplied);
    QFETCH(int, toolBarArea);
    writeSettings(file);

    Widget window;
    showWindow(window);
    QCOMPARE(window.geometry(), geometryApplied ? storedRect : startRect);
    QCOMPARE(int(window.toolBarArea(mainToolBar(window))), toolBarArea);
    // The area alone does not tell whether a tool bar floats, so this is asked separately.
    QVERIFY(!mainToolBar(window)->isFloating());
    QVERIFY(window.close());
}

void ShellWindowTest::writesAllThreeElementsOnClose()
{
    Widget window;
    showWindow(window);
    window.setGeometry(otherRect);
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    // Closing the window reaches the gauge once, not once for each step of the close.
    QCOMPARE(testGauge()->closeCalls(), 1);

    // Pins the exact layout: indentation, lower-case digits, the order of the elements, and a
    // SceneFileName that is written even when it is empty.
    const QRegularExpression format(
        QStringLiteral("^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<options>\n"
                       "    <Geometry>([0-9a-f]+)</Geometry>\n"
                       "    <State>([0-9a-f]+)</State>\n"
                       "    <SceneFileName></SceneFileName>\n</options>\n$"));
    const QString text = QString::fromUtf8(readSettings());
    const QRegularExpressionMatch match = format.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));

    // What was written puts another window where this one was.
    Widget other;
    showWindow(other);
    // This window read the same file when it was shown, so it already matches. It is moved away
    // first, or the comparisons below would hold even if the two restore calls did nothing.
    other.setGeometry(storedRect);
    other.addToolBar(Qt::BottomToolBarArea, mainToolBar(other));
    QVERIFY(other.restoreGeometry(QByteArray::fromHex(match.captured(1).toLatin1())));
    QVERIFY(other.restoreState(QByteArray::fromHex(match.captured(2).toLatin1()), 0));
    QCOMPARE(other.geometry(), otherRect);
    QCOMPARE(other.toolBarArea(mainToolBar(other)), Qt::TopToolBarArea);
}

void ShellWindowTest::showingAgainReappliesTheLastClose()
{
    Widget window;
    showWindow(window);
    window.setGeometry(otherRect);
    QVERIFY(window.close());

    // Changes made while the window is hidden must lose against what the close saved; both values
    // differ from the expected ones, so a show that restores nothing fails.
    window.setGeometry(storedRect);
    window.addToolBar(Qt::BottomToolBarArea, mainToolBar(window));
    showWindow(window);
    QCOMPARE(window.geometry(), otherRect);
    QCOMPARE(window.toolBarArea(mainToolBar(window)), Qt::TopToolBarArea);
}

void ShellWindowTest::failedSaveWarnsAndKeepsTheOldFile_data()
{
    // The text is both the row's name and the value by which the test picks the way to make the
    // save fail.
    QTest::addColumn<QString>("failure");

    QTest::newRow("folder in place of the file") << QStringLiteral("folder in place of the file");
    QTest::newRow("read-only folder") << QStringLiteral("read-only folder");
#ifdef Q_OS_UNIX
    QTest::newRow("write fails half-way") << QStringLiteral("write fails half-way");
#endif
}

void ShellWindowTest::failedSaveWarnsAndKeepsTheOldFile()
{
    QFETCH(QString, failure);
    const QByteArray oldContent
        = "<options><SceneFileName>old.jpg</SceneFileName><Geometry>%G</Geometry></options>";
    const QString folder = QCoreApplication::applicationDirPath();
    // Asked before the old file is written, because the check itself switches the folder's
    // permissions and leaves it writable.
    if (failure == QLatin1String("read-only folder") && !permissionsEnforced(folder))
        QSKIP("folder permissions are not enforced for this user (root)");
    if (failure == QLatin1String("folder in place of the file")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("options.xml")));
    } else {
        writeSettings(QByteArray(oldContent).replace("%G", storedGeometry.toHex()));
    }

    Widget window;
    showWindow(window);
    // With a folder at the path there was no geometry to read, so the window's place is not
    // checked in that row.
    if (failure != QLatin1String("folder in place of the file"))
        QCOMPARE(window.geometry(), storedRect);

    // These values fail the comparisons below if the close brings up no message box.
    QString text = QStringLiteral("no message box");
    QString title = QStringLiteral("no message box");
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Set up before the close, since the box has to be answered while close() is still running.
    WindowTest::whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            // Some other dialog is closed as well, so that the test fails on the comparisons and
            // does not hang.
            modal->close();
            return;
        }
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });

    bool closed = false;
    if (failure == QLatin1String("read-only folder")) {
        // Only the close runs under the protection; the window has already read its file, and the
        // permission returns before any check can leave the function.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        closed = window.close();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (failure == QLatin1String("write fails half-way")) {
#ifdef Q_OS_UNIX
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Lowers just the soft limit, to 64 bytes. The hard limit stays, because an ordinary
        // process could not raise it again. The settings are longer than 64 bytes, so the write
        // starts and then fails.
        const rlimit small {64, limit.rlim_max};
        // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
        // write return an error that the window can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        closed = window.close();
        // The limit holds for every file the process writes, test output included, so it is lifted
        // before the comparisons.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
#endif
    } else {
        closed = window.close();
    }

    QCOMPARE(text, QStringLiteral("Can not open file."));
    QCOMPARE(title, QString());
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A failed save is reported but does not keep the window open.
    QVERIFY(closed);
    QVERIFY(!window.isVisible());
    if (failure == QLatin1String("folder in place of the file"))
        QVERIFY(QFileInfo(settingsPath()).isDir());
    else
        QCOMPARE(readSettings(), QByteArray(oldContent).replace("%G", storedGeometry.toHex()));
}

void ShellWindowTest::optionsDialogChangesNothing_data()
{
    // The object name of the button to click; an empty name closes the dialog without a button.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");

    QTest::newRow("Ok") << QStringLiteral("okButton") << int(QDialog::Accepted);
    QTest::newRow("Cancel") << QStringLiteral("cancelButton") << int(QDialog::Rejected);
    QTest::newRow("closed") << QString() << int(QDialog::Rejected);
}

void ShellWindowTest::optionsDialogChangesNothing()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    writeSettings("<options><SceneFileName>scene.jpg</SceneFileName></options>");
    Widget window;
    showWindow(window);
    window.setGeometry(otherRect);
    QVERIFY(window.close());
    // Taken after a close, because the short file written above has neither the layout nor the
    // geometry that the window writes. The second close can then be compared byte for byte.
    const QByteArray before = readSettings();
    showWindow(window);

    // The second run shows that the name typed in the first is not kept, even after Ok: the dialog
    // must open with the same text again.
    for (int run = 0; run < 2; ++run) {
        QString title, text, label;
        // Neither Accepted (1) nor Rejected (0), so a dialog that never finished is noticed.
        int finished = -1;
        WindowTest::whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<OptionDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            auto *edit = WindowTest::find<QLineEdit>(dialog, "nameEdit");
            title = dialog->windowTitle();
            text = edit->text();
            auto *form = dialog->findChild<QFormLayout *>();
            if (auto *caption = qobject_cast<QLabel *>(form->labelForField(edit)))
                label = caption->text();
            edit->setText(QStringLiteral("Changed name"));
            connect(dialog, &QDialog::finished, dialog, [&finished](int r) { finished = r; });
            if (answer.isEmpty())
                dialog->close();
            else
                dialog->findChild<QPushButton *>(answer)->click();
        });
        WindowTest::find<QAction>(&window, "actionOption")->trigger();

        QCOMPARE(title, QStringLiteral("Options"));
        QCOMPARE(text, QStringLiteral("Defaule Name"));
        QCOMPARE(label, QStringLiteral("Defaule name"));
        QCOMPARE(finished, result);
        // The dialog must be gone once the action returns, or each use would leave another one in
        // the window.
        QVERIFY(window.findChildren<OptionDialog *>().isEmpty());
    }

    QVERIFY(window.close());
    QCOMPARE(readSettings(), before);
    QCOMPARE(savedSceneFileName(), QStringLiteral("scene.jpg"));
}

void ShellWindowTest::logCollectsMessages_data()
{
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("three messages") << QStringList({"A", "B", "C"});
    QTest::newRow("an empty message") << QStringList({"A", ""});
    // Outer blanks, quotes, markup characters and a letter outside ASCII must reach the list
    // unchanged.
    QTest::newRow("messages kept as sent")
        << QStringList({"  port /dev/ttyACM0 opened ", "bad frame: \"#12;x\"", "\u03bcm"});
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QStringLiteral("message %1").arg(i);
    QTest::newRow("more than the log shows") << many;
}

void ShellWindowTest::logCollectsMessages()
{
    QFETCH(QStringList, messages);
    Widget window;
    showWindow(window);
    auto *log = WindowTest::find<QListWidget>(&window, "listWidget");
    QVERIFY(log->isHidden());
    // Shown here only so that the scrolling can be seen.
    log->show();
    QCoreApplication::processEvents();

    for (const QString &message : messages)
        testGauge()->emitMessage(message);

    QStringList rows;
    for (int row = 0; row < log->count(); ++row)
        rows << log->item(row)->text();
    QCOMPARE(rows, messages);
    // With a few rows both values are 0 and this holds by itself; the row of 60 messages is the
    // one that needs the log to scroll.
    QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    QVERIFY(log->viewport()->rect().contains(log->visualItemRect(log->item(log->count() - 1))));
}

void ShellWindowTest::clearEmptiesTheLog()
{
    Widget window;
    // The window is never shown in this test: the log takes messages before that too.
    auto *log = WindowTest::find<QListWidget>(&window, "listWidget");
    testGauge()->emitMessage(QStringLiteral("A"));
    testGauge()->emitMessage(QStringLiteral("B"));

    WindowTest::find<QAction>(&window, "actionClearMsg")->trigger();
    QCOMPARE(log->count(), 0);

    // A message after the clearing shows that the log still listens and starts again at row 0.
    testGauge()->emitMessage(QStringLiteral("C"));
    QCOMPARE(log->count(), 1);
    QCOMPARE(log->item(0)->text(), QStringLiteral("C"));
}

void ShellWindowTest::manualIsOpenedOrItsPlaceTold_data()
{
    QTest::addColumn<bool>("inWorkingFolder");
    QTest::addColumn<bool>("besideExecutable");
    QTest::addColumn<bool>("viewer");
    // Which file is opened or named in the message: "working", "beside" or "" for none.
    QTest::addColumn<QString>("expected");

    QTest::newRow("no manual anywhere") << false << false << true << "";
    QTest::newRow("manual only beside the executable") << false << true << true << "beside";
    QTest::newRow("manual in the working folder") << true << false << true << "working";
    QTest::newRow("the working folder comes first") << true << true << true << "working";
    QTest::newRow("no viewer: where the manual is") << true << false << false << "working";
}

void ShellWindowTest::manualIsOpenedOrItsPlaceTold()
{
#ifdef Q_OS_WIN
    QSKIP("the shell opens the manual on Windows");
#endif
    QFETCH(bool, inWorkingFolder);
    QFETCH(bool, besideExecutable);
    QFETCH(bool, viewer);
    QFETCH(QString, expected);
    const QString name = QStringLiteral("Software User Manual.pdf");
    QTemporaryDir working;
    const QString besidePath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    // A failed check leaves the function early; the guard still deletes the file, so the next row
    // does not find a manual it should not have.
    const auto removeBeside = qScopeGuard([besidePath] { QFile::remove(besidePath); });
    // Opening for writing is enough to create an empty file; the temporary QFile closes it again
    // at the end of the statement.
    if (inWorkingFolder)
        QVERIFY(QFile(working.filePath(name)).open(QIODevice::WriteOnly));
    if (besideExecutable)
        QVERIFY(QFile(besidePath).open(QIODevice::WriteOnly));
    const QString expectedPath = expected == QLatin1String("working") ? working.filePath(name)
        : expected == QLatin1String("beside")                         ? besidePath
                                                                      : QString();

    // Without a handler the offscreen platform has no program to open a document with.
    UrlRecorder desktop;
    if (viewer)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    // Declared after desktop and so run before it is destroyed; Qt would otherwise keep a handler
    // pointing to an object that is gone.
    const auto unsetHandler
        = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    const QString previousFolder = QDir::currentPath();
    // Declared after working, so the process has left the temporary folder when that is deleted.
    const auto restoreFolder = qScopeGuard([previousFolder] { QDir::setCurrent(previousFolder); });
    QVERIFY(QDir::setCurrent(working.path()));

    Widget window;
    showWindow(window);
    // A message is due when there is nothing to open or nothing to open it with. In the row
    // without a viewer expectedPath is set and told is still true, so the message must name that
    // path.
    const bool told = !viewer || expectedPath.isEmpty();
    QString message;
    DialogAnswers answers(told ? QList<DialogAnswers::Answer> {DialogAnswers::noteMessage(&message)}
                               : QList<DialogAnswers::Answer> {});
    WindowTest::find<QAction>(&window, "actionManual")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(answers.unexpected, QStringList());

    if (!told) {
        // Comparing the whole list also rules out a second opening, which matters in the row where
        // both folders hold a manual.
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(expectedPath)}));
        return;
    }
    QVERIFY(!message.isEmpty());
    QCOMPARE(desktop.opened, QList<QUrl>());
    // With no manual found, the message has to give the file name and both folders where it could
    // be placed.
    if (expectedPath.isEmpty()) {
        QVERIFY2(message.contains(name), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(working.path())), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())),
            qPrintable(message));
    } else {
        QVERIFY2(message.contains(QDir::toNativeSeparators(expectedPath)), qPrintable(message));
    }
}

// The tests delete options.xml beside the executable and change the permissions of its folder, so
// that folder must not be shared with other programs.
T3861_PRIVATE_FOLDER_TEST_MAIN(ShellWindowTest)
#include "tst_shellwindow.moc"
