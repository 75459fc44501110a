// The check of a saved window state before the window restores it: every layout Qt saves for a
// window passes and restores, and states with counts, areas or names that do not fit are
// refused before Qt reads them (read by Qt, some of them loop for minutes or write outside
// its four dock areas).
#include "app/windowstate.h"

#include <QDataStream>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>

namespace {

// A window like the program's: one tool bar, named, over a central widget; with dock widgets
// for the layouts that have them.
std::unique_ptr<QMainWindow> newWindow(int dockWidgets)
{
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QLabel(QStringLiteral("central")));
    auto *toolBar = window->addToolBar(QStringLiteral("main"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    toolBar->addAction(QStringLiteral("Connect"));
    for (int i = 0; i < dockWidgets; ++i) {
        auto *dock = new QDockWidget(QStringLiteral("dock %1").arg(i), window.get());
        dock->setObjectName(QStringLiteral("dock%1").arg(i));
        dock->setWidget(new QLabel(QStringLiteral("inside %1").arg(i)));
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
    }
    window->resize(640, 480);
    return window;
}

QToolBar *toolBar(const QMainWindow &window)
{
    return window.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
}

QDockWidget *dock(const QMainWindow &window, int i)
{
    return window.findChild<QDockWidget *>(QStringLiteral("dock%1").arg(i));
}

// A state in Qt's format: the version header, then what `body` writes.
QByteArray state(
    const std::function<void(QDataStream &)> &body, qint32 marker = 0xff, qint32 version = 0)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_0);
    stream << marker << version;
    body(stream);
    return bytes;
}

// One tool bar as Qt saves it: name, shown, place in the line, preferred size, no floating
// rectangle.
void writeToolBar(QDataStream &s, const QString &name)
{
    s << name << quint8(1) << qint32(0) << qint32(-1) << quint32(0) << quint32(0);
}

// The main tool bar alone in a line on the left, floating at `rect`, packed as Qt packs it: x and
// y offset by 0x7fff, x and the width shifted up a bit, the lowest bit saying floating.
void writeFloatingToolBar(QDataStream &s, const QRect &rect)
{
    const quint32 geometry0
        = ((quint32(rect.width() & 0xffff) << 16) | quint32((rect.x() + 0x7fff) & 0xffff)) << 1 | 1;
    const quint32 geometry1
        = (quint32(rect.height() & 0xffff) << 16) | quint32((rect.y() + 0x7fff) & 0xffff);
    s << quint8(0xfc) << qint32(1) << qint32(0) << qint32(1);
    s << QStringLiteral("mainToolBar") << quint8(1) << qint32(0) << qint32(-1) << geometry0
      << geometry1;
}

QRect screens()
{
    return QGuiApplication::primaryScreen()->availableVirtualGeometry();
}

// The tool-bar section: lines, each in an area with the tool bars named.
void writeToolBars(QDataStream &s, const QList<QPair<qint32, QStringList>> &lines)
{
    s << quint8(0xfc) << qint32(lines.size());
    for (const auto &line : lines) {
        s << line.first << qint32(line.second.size());
        for (const QString &name : line.second)
            writeToolBar(s, name);
    }
}

// The dock section with one area (number `area`) holding one layout of `entries` entries.
void writeDockArea(QDataStream &s, qint32 area, qint32 entries,
    const std::function<void(QDataStream &)> &writeEntries)
{
    s << quint8(0xfd) << qint32(1) << area << QSize(200, 400);
    s << quint8(0xfc) << quint8(Qt::Vertical) << entries;
    writeEntries(s);
    s << QSize(400, 400) << qint32(Qt::TopDockWidgetArea) << qint32(Qt::TopDockWidgetArea)
      << qint32(Qt::BottomDockWidgetArea) << qint32(Qt::BottomDockWidgetArea);
}

// The dock section of a window whose dock widgets are all where they were built.
void writeNoDockAreas(QDataStream &s)
{
    s << quint8(0xfd) << qint32(0) << QSize(400, 400) << qint32(Qt::TopDockWidgetArea)
      << qint32(Qt::TopDockWidgetArea) << qint32(Qt::BottomDockWidgetArea)
      << qint32(Qt::BottomDockWidgetArea);
}

void writeDockWidget(QDataStream &s, const QString &name)
{
    s << quint8(0xfb) << name << quint8(1) << qint32(0) << qint32(200) << qint32(0) << qint32(0);
}

// A whole state whose tool-bar section `toolBars` writes, with no dock widget moved.
QByteArray toolBarState(
    const std::function<void(QDataStream &)> &toolBars, qint32 marker = 0xff, qint32 version = 0)
{
    return state(
        [&](QDataStream &s) {
            writeNoDockAreas(s);
            toolBars(s);
        },
        marker, version);
}

// A whole state whose dock section `docks` writes, with the tool bar moved to the bottom.
QByteArray dockState(const std::function<void(QDataStream &)> &docks)
{
    return state([&](QDataStream &s) {
        docks(s);
        writeToolBars(s, {{3, {"mainToolBar"}}});
    });
}

// Puts a window's tool bar and dock widgets where a row wants them.
using Arrange = std::function<void(QMainWindow &)>;

} // namespace

Q_DECLARE_METATYPE(Arrange)

class WindowStateTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptsWhatQtSaves_data();
    void acceptsWhatQtSaves();
    void statesThatFit_data();
    void statesThatFit();
    void refusesStatesThatDoNotFit_data();
    void refusesStatesThatDoNotFit();
    void refusesEveryCutOfASavedState();
    void takesAFloatingToolBarOnTheScreens();
};

void WindowStateTest::acceptsWhatQtSaves_data()
{
    QTest::addColumn<int>("dockWidgets");
    QTest::addColumn<Arrange>("arrange");

    QTest::newRow("as built") << 0 << Arrange([](QMainWindow &) {});
    QTest::newRow("tool bar at the bottom")
        << 0 << Arrange([](QMainWindow &w) { w.addToolBar(Qt::BottomToolBarArea, toolBar(w)); });
    QTest::newRow("tool bar on the left, hidden") << 0 << Arrange([](QMainWindow &w) {
        w.addToolBar(Qt::LeftToolBarArea, toolBar(w));
        toolBar(w)->hide();
    });
    QTest::newRow("dock widgets in a row") << 3 << Arrange([](QMainWindow &) {});
    QTest::newRow("dock widgets split both ways") << 3 << Arrange([](QMainWindow &w) {
        w.splitDockWidget(dock(w, 0), dock(w, 1), Qt::Horizontal);
        w.splitDockWidget(dock(w, 1), dock(w, 2), Qt::Vertical);
    });
    QTest::newRow("dock widgets tabbed") << 3 << Arrange([](QMainWindow &w) {
        w.tabifyDockWidget(dock(w, 0), dock(w, 1));
        w.tabifyDockWidget(dock(w, 1), dock(w, 2));
    });
    QTest::newRow("dock widgets in three areas, one hidden") << 3 << Arrange([](QMainWindow &w) {
        w.addDockWidget(Qt::LeftDockWidgetArea, dock(w, 0));
        w.addDockWidget(Qt::BottomDockWidgetArea, dock(w, 1));
        dock(w, 2)->hide();
    });
    QTest::newRow("dock widget floating")
        << 2 << Arrange([](QMainWindow &w) { dock(w, 1)->setFloating(true); });
}

void WindowStateTest::acceptsWhatQtSaves()
{
    QFETCH(int, dockWidgets);
    QFETCH(Arrange, arrange);

    const auto saved = newWindow(dockWidgets);
    saved->show();
    QVERIFY(QTest::qWaitForWindowExposed(saved.get()));
    arrange(*saved);
    QCoreApplication::processEvents();
    const QByteArray bytes = saved->saveState();

    const auto restored = newWindow(dockWidgets);
    restored->show();
    QVERIFY(QTest::qWaitForWindowExposed(restored.get()));
    QVERIFY(WindowState::fits(bytes, restored.get()));
    QVERIFY(WindowState::restore(restored.get(), bytes));
    QCOMPARE(restored->toolBarArea(toolBar(*restored)), saved->toolBarArea(toolBar(*saved)));
    QCOMPARE(toolBar(*restored)->isHidden(), toolBar(*saved)->isHidden());
    for (int i = 0; i < dockWidgets; ++i) {
        QCOMPARE(
            restored->dockWidgetArea(dock(*restored, i)), saved->dockWidgetArea(dock(*saved, i)));
        QCOMPARE(dock(*restored, i)->isFloating(), dock(*saved, i)->isFloating());
        QCOMPARE(restored->tabifiedDockWidgets(dock(*restored, i)).size(),
            saved->tabifiedDockWidgets(dock(*saved, i)).size());
    }
    // The check reads no further than Qt: another version is another state.
    QVERIFY(!WindowState::fits(bytes, restored.get(), 1));
}

// States written here that fit: Qt restores them as they say, so the states of the next test,
// written the same way with one thing changed, are refused for that one thing.
void WindowStateTest::statesThatFit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("toolBarArea");
    QTest::addColumn<int>("dockArea");

    QTest::newRow("tool bar on the left") << toolBarState([](QDataStream &s) {
        writeToolBars(s, {{0, {"mainToolBar"}}});
    }) << int(Qt::LeftToolBarArea) << int(Qt::RightDockWidgetArea);
    QTest::newRow("dock widget at the bottom, with the place of one the window lacks") << dockState(
        [](QDataStream &s) {
            writeDockArea(s, 3, 2, [](QDataStream &s) {
                writeDockWidget(s, "dock0");
                writeDockWidget(s, "gone");
            });
        }) << int(Qt::BottomToolBarArea) << int(Qt::BottomDockWidgetArea);
    QTest::newRow("dock widget in a nested sequence on the left") << dockState([](QDataStream &s) {
        writeDockArea(s, 0, 1, [](QDataStream &s) {
            s << quint8(0xfc) << qint32(0) << qint32(200) << qint32(0) << qint32(0);
            s << quint8(0xfc) << quint8(Qt::Horizontal) << qint32(1);
            writeDockWidget(s, "dock0");
        });
    }) << int(Qt::BottomToolBarArea) << int(Qt::LeftDockWidgetArea);
}

void WindowStateTest::statesThatFit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, toolBarArea);
    QFETCH(int, dockArea);

    const auto window = newWindow(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(WindowState::fits(bytes, window.get()));
    QVERIFY(WindowState::restore(window.get(), bytes));
    QCOMPARE(int(window->toolBarArea(toolBar(*window))), toolBarArea);
    QCOMPARE(int(window->dockWidgetArea(dock(*window, 0))), dockArea);
}

void WindowStateTest::refusesStatesThatDoNotFit_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const auto dockWidget = [](QDataStream &s) { writeDockWidget(s, "dock0"); };
    const auto toolBarLeft = [](QDataStream &s) { writeToolBars(s, {{0, {"mainToolBar"}}}); };
    QTest::newRow("tool-bar lines 0x20000001") << toolBarState(
        [](QDataStream &s) { s << quint8(0xfc) << qint32(0x20000001) << qint32(0) << qint32(0); });
    QTest::newRow("tool bars in a line 0x20000001") << toolBarState([](QDataStream &s) {
        s << quint8(0xfc) << qint32(1) << qint32(0) << qint32(0x20000001);
        writeToolBar(s, "mainToolBar");
    });
    QTest::newRow("tool-bar lines negative")
        << toolBarState([](QDataStream &s) { s << quint8(0xfc) << qint32(-1); });
    QTest::newRow("more tool-bar lines than tool bars") << toolBarState([](QDataStream &s) {
        writeToolBars(s, {{0, {"mainToolBar"}}, {1, {}}});
    });
    QTest::newRow("a tool bar the window lacks") << toolBarState([](QDataStream &s) {
        writeToolBars(s, {{0, {"otherToolBar"}}});
    });
    QTest::newRow("the tool bar twice") << toolBarState([](QDataStream &s) {
        s << quint8(0xfc) << qint32(1) << qint32(0) << qint32(2);
        writeToolBar(s, "mainToolBar");
        writeToolBar(s, "mainToolBar");
    });
    QTest::newRow("tool-bar area 4") << toolBarState([](QDataStream &s) {
        writeToolBars(s, {{4, {"mainToolBar"}}});
    });
    QTest::newRow("a second tool-bar section") << toolBarState([](QDataStream &s) {
        writeToolBars(s, {{0, {"mainToolBar"}}});
        writeToolBars(s, {{1, {"mainToolBar"}}});
    });
    QTest::newRow("no tool-bar section") << state(writeNoDockAreas);
    QTest::newRow("dock areas 0x20000001")
        << dockState([](QDataStream &s) { s << quint8(0xfd) << qint32(0x20000001); });
    QTest::newRow("dock area 1000")
        << dockState([&](QDataStream &s) { writeDockArea(s, 1000, 1, dockWidget); });
    QTest::newRow("dock area -1") << dockState(
        [&](QDataStream &s) { writeDockArea(s, -1, 1, dockWidget); });
    QTest::newRow("the same dock area twice") << dockState([](QDataStream &s) {
        s << quint8(0xfd) << qint32(2);
        for (int i = 0; i < 2; ++i) {
            s << qint32(1) << QSize(10, 10) << quint8(0xfc) << quint8(Qt::Vertical) << qint32(1);
            writeDockWidget(s, "dock0");
        }
        s << QSize(400, 400) << qint32(4) << qint32(4) << qint32(8) << qint32(8);
    });
    QTest::newRow("dock entries 0x20000001")
        << dockState([&](QDataStream &s) { writeDockArea(s, 1, 0x20000001, dockWidget); });
    QTest::newRow("dock layouts nested 10,000 deep") << dockState([](QDataStream &s) {
        writeDockArea(s, 1, 1, [](QDataStream &s) {
            for (int i = 0; i < 10000; ++i) {
                s << quint8(0xfc) << qint32(0) << qint32(10) << qint32(0) << qint32(0);
                s << quint8(0xfc) << quint8(Qt::Vertical) << qint32(1);
            }
            writeDockWidget(s, "dock0");
        });
    });
    QTest::newRow("dock layout of orientation 3") << dockState([](QDataStream &s) {
        s << quint8(0xfd) << qint32(1) << qint32(1) << QSize(10, 10);
        s << quint8(0xfc) << quint8(3) << qint32(0);
        s << QSize(400, 400) << qint32(4) << qint32(4) << qint32(8) << qint32(8);
    });
    QTest::newRow("a corner of no area") << dockState([](QDataStream &s) {
        s << quint8(0xfd) << qint32(0) << QSize(400, 400) << qint32(4) << qint32(4) << qint32(8)
          << qint32(0x40);
    });
    QTest::newRow("floating tab groups beyond the dock widgets") << dockState([](QDataStream &s) {
        writeNoDockAreas(s);
        for (int i = 0; i < 2; ++i) {
            s << quint8(0xf9) << QRect(10, 10, 200, 100);
            s << quint8(0xfa) << qint32(0) << quint8(Qt::Horizontal) << qint32(1);
            writeDockWidget(s, "dock0");
        }
    });
    QTest::newRow("no dock section") << state(toolBarLeft);
    QTest::newRow("a name longer than the state") << toolBarState([](QDataStream &s) {
        s << quint8(0xfc) << qint32(1) << qint32(0) << qint32(1) << qint32(0x7ffffff0);
    });
    QTest::newRow("a name of odd length") << toolBarState([](QDataStream &s) {
        s << quint8(0xfc) << qint32(1) << qint32(0) << qint32(1) << qint32(3);
        s.writeRawData("abc", 3);
        s << quint8(1) << qint32(0) << qint32(-1) << quint32(0) << quint32(0);
    });
    QTest::newRow("an unknown section") << toolBarState([&](QDataStream &s) {
        s << quint8(0x17);
        toolBarLeft(s);
    });
    QTest::newRow("a byte after the end") << toolBarState([&](QDataStream &s) {
        toolBarLeft(s);
        s << quint8(0);
    });
    QTest::newRow("another version marker") << toolBarState(toolBarLeft, 0xfe);
    QTest::newRow("another version") << toolBarState(toolBarLeft, 0xff, 3);
    QTest::newRow("only half the header") << QByteArray::fromHex("000000ff");
    // Found by fuzz_settings: Qt sized the tool bar's window to it and asked for a 25 GB image.
    QTest::newRow("a floating tool bar 2,389 pixels tall at -32,764, -27,114")
        << QByteArray::fromHex("000000ff00000000fd0000000000000243000001c0000000040000000400000008"
                               "00000008fc00000001000000000000000100000016006d00610069006e0054006f"
                               "006f006c0042006100720300000000ffffffff0000000709551615");
    const QRect on = screens();
    QTest::newRow("a floating tool bar a pixel taller than the screens")
        << toolBarState([&](QDataStream &s) {
               writeFloatingToolBar(s, QRect(on.x(), on.y(), 40, on.height() + 1));
           });
    QTest::newRow("a floating tool bar a pixel wider than the screens")
        << toolBarState([&](QDataStream &s) {
               writeFloatingToolBar(s, QRect(on.x(), on.y(), on.width() + 1, 40));
           });
    QTest::newRow("a floating tool bar right of the screens") << toolBarState(
        [&](QDataStream &s) { writeFloatingToolBar(s, QRect(on.right() + 1, on.y(), 40, 200)); });
    QTest::newRow("a floating tool bar above the screens") << toolBarState(
        [&](QDataStream &s) { writeFloatingToolBar(s, QRect(on.x(), on.y() - 200, 40, 200)); });
}

void WindowStateTest::refusesStatesThatDoNotFit()
{
    QFETCH(QByteArray, bytes);

    const auto window = newWindow(1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(!WindowState::fits(bytes, window.get()));
    QVERIFY(!WindowState::restore(window.get(), bytes));
    QCOMPARE(window->toolBarArea(toolBar(*window)), Qt::TopToolBarArea);
    QCOMPARE(window->dockWidgetArea(dock(*window, 0)), Qt::RightDockWidgetArea);
}

void WindowStateTest::refusesEveryCutOfASavedState()
{
    const auto window = newWindow(3);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->splitDockWidget(dock(*window, 0), dock(*window, 1), Qt::Horizontal);
    window->tabifyDockWidget(dock(*window, 1), dock(*window, 2));
    const QByteArray whole = window->saveState();
    QVERIFY(WindowState::fits(whole, window.get()));
    for (int size = 0; size < whole.size(); ++size)
        QVERIFY2(
            !WindowState::fits(whole.left(size), window.get()), qPrintable(QString::number(size)));
}

// The user may drag the tool bar out of the window, also partly off the screen: Qt saves it
// floating, and the check lets it through as long as it touches the screens.
void WindowStateTest::takesAFloatingToolBarOnTheScreens()
{
    const QRect on = screens();
    const QRect place(on.x() + 100, on.y() + 80, 40, 200);
    const QRect partlyOff(on.right() - 20, on.bottom() - 20, 40, 200);
    for (const QRect &rect : {place, partlyOff}) {
        const auto window = newWindow(1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QByteArray bytes
            = toolBarState([&](QDataStream &s) { writeFloatingToolBar(s, rect); });
        QVERIFY(WindowState::restore(window.get(), bytes));
        QVERIFY(toolBar(*window)->isFloating());
        QCOMPARE(toolBar(*window)->geometry().topLeft(), rect.topLeft());
        // What Qt saves of it passes again.
        QVERIFY(WindowState::fits(window->saveState(), window.get()));
    }
}

QTEST_MAIN(WindowStateTest)
#include "tst_windowstate.moc"
