// Start-up: the plugin scan of the real program, and the window it builds.
#include "app/widget.h"
#include "tests/support/windowtest.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

namespace {
// The quit delay for rows where the program should stay on. Each such row waits it out in full, so
// raising it slows the test.
const int QuitAfterMs = 1500;
// The process is waited for twice this long, 60 s. A program that stays on by mistake with a
// plugin loaded is therefore ended by the plugin's timer at 30 s and fails the quitByPlugin
// comparison instead of running into the timeout.
const int OutlivedAfterMs = 30000;

// Object names of a list of actions, "|" for a separator and "spacer" for a widget.
QStringList names(const QList<QAction *> &actions, const QToolBar *toolBar = nullptr)
{
    QStringList result;
    for (const QAction *action : actions) {
        // Separators have to be tested first: in a tool bar they too have a widget and no object
        // name, so the next branch would report them as "spacer". widgetForAction also returns the
        // button of an ordinary action, so only the empty object name singles out an inserted
        // widget.
        if (action->isSeparator())
            result << QStringLiteral("|");
        else if (toolBar && toolBar->widgetForAction(const_cast<QAction *>(action))
            && action->objectName().isEmpty())
            result << QStringLiteral("spacer");
        else
            result << action->objectName();
    }
    return result;
}

// Sends a right click to a view and returns the actions of the menu it opened, if any.
QStringList contextMenuOf(QAbstractItemView *view)
{
    // The value returned if no popup is active when the timer fires.
    QStringList shown = {QStringLiteral("no menu")};
    // The timer is armed before the event is sent because a menu run with exec() blocks inside
    // sendEvent. Its nested event loop then fires the timer, which reads the menu and closes it so
    // that sendEvent can return.
    QTimer::singleShot(200, [&shown]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = names(menu->actions());
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(view->viewport(), &event);
    // If nothing blocked above, the timer is still pending. Waiting 300 ms, longer than its 200
    // ms, lets it run while the captured local variable still exists.
    QTest::qWait(300);
    return shown;
}
} // namespace

// pluginScan runs a copy of the built program as a child process and judges it by its exit and its
// trace output. The other tests build a Widget inside this process and inspect it through object
// names.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with pluginScan by the _data suffix and runs that test once for each row,
    // so the two have to be renamed together.
    void pluginScan_data();
    void pluginScan();
    void windowTitleAndIcon();
    void contextMenus();
    void actionsNotOffered();
    void toolBarAndMenus();
    void tabsAreAtLeast100PixelsWide();
    void resources();
};

void StartupTest::pluginScan_data()
{
    QTest::addColumn<bool>("makeLib");
    // Each entry copies a test plugin build ("a", "b": all four interfaces; "g": the gauge
    // interfaces; "p": the port interfaces; "text": not a plugin) to a file name in Lib, or
    // links that name to a copy outside ("link a").
    QTest::addColumn<QStringList>("files");
    // Whether the program should keep running until a plugin's timer quits it, as opposed to
    // quitting by itself at once.
    QTest::addColumn<bool>("runsOn");
    // Whole trace lines that have to be present, in any order; the column after it holds lines
    // that must be absent.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("unexpected");

    const QStringList none;
    QTest::newRow("missing Lib folder") << false << none << false << none << none;
    QTest::newRow("empty Lib folder") << true << none << false << none << none;
    QTest::newRow("files that are no plugins")
        << true << QStringList {"text:notes.dll", "text:readme.txt"} << false << none << none;
    // Ignoring case, a_gauge.so sorts before B_gauge.so, so plugin b is the later one. By
    // character code "B" (66) comes before "a" (97), and plugin a would win instead.
    QTest::newRow("the later file wins, ignoring case")
        << true << QStringList {"a:a_gauge.so", "b:B_gauge.so"} << true
        << QStringList {"findPort b", "close b"} << QStringList {"findPort a", "close a"};
    // With the capital name first in either ordering, plugin a has to win. Together with the row
    // above this rules out a scan that simply favours plugin b or the capitalised name.
    QTest::newRow("the later file wins over an earlier capital")
        << true << QStringList {"b:B_gauge.so", "a:c_gauge.so"} << true
        << QStringList {"findPort a", "close a"} << QStringList {"findPort b", "close b"};
    // The port is looked up in one plugin and the gauge closed in the other, so the two halves may
    // come from different files. The next two rows show that either half alone is not enough to
    // keep the program running.
    QTest::newRow("interfaces split over two files")
        << true << QStringList {"g:gauge.so", "p:port.so"} << true
        << QStringList {"findPort p", "close g"} << none;
    QTest::newRow("only the gauge interfaces")
        << true << QStringList {"g:gauge.so"} << false << none << QStringList {"open g"};
    QTest::newRow("only the port interfaces")
        << true << QStringList {"p:port.so"} << false << none << QStringList {"open p"};
    QTest::newRow("a plugin in a file ending in DLL")
        << true << QStringList {"a:GAUGE.DLL"} << true << QStringList {"close a"} << none;
    // The ".." steps out of Lib, so the plugin lands beside the program. No Lib folder is needed
    // for the copy, as the path is cleaned before use.
    QTest::newRow("no Lib folder: the program's own folder is not scanned")
        << false << QStringList {"a:../gauge.so"} << false << none << QStringList {"open a"};
    QTest::newRow("a link in Lib is not followed")
        << true << QStringList {"link a:gauge.so"} << false << none << QStringList {"open a"};
}

void StartupTest::pluginScan()
{
    QFETCH(bool, makeLib);
    QFETCH(QStringList, files);
    QFETCH(bool, runsOn);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, unexpected);

    // Declared before the process, so it is destroyed after it: when a check fails early, the
    // child is killed first and its folder removed afterwards.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Running a copy from the temporary folder gives every row its own program folder, with a Lib
    // that holds just the files of that row.
    const QString program = dir.filePath(QStringLiteral("t3861"));
    QVERIFY(QFile::copy(QStringLiteral(T3861_BINARY_DIR "/t3861"), program));
    QVERIFY(QFile::setPermissions(program, QFile::ExeOwner | QFile::ReadOwner));
    if (makeLib)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Lib")));
    const QString variants = QCoreApplication::applicationDirPath() + "/pluginvariants/";
    for (const QString &file : files) {
        QString source = file.section(':', 0, 0);
        // cleanPath works on the text alone: "a:../gauge.so" becomes Lib/../gauge.so and then
        // gauge.so in the temporary folder, even though Lib does not exist.
        const QString target = QDir::cleanPath(dir.filePath("Lib/" + file.section(':', 1)));
        const bool link = source.startsWith(QLatin1String("link "));
        // Leaves the bare variant letter, so "link a" selects the same build as "a". It has no
        // effect on entries without the prefix.
        source.remove(QStringLiteral("link "));
        if (source == QLatin1String("text")) {
            QFile text(target);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a plugin\n");
        } else {
            const QString name = source == "a" ? "testgauge_all_a"
                : source == "b"                ? "testgauge_all_b"
                : source == "g"                ? "testgauge_gauge"
                                               : "testgauge_port";
            // For a link the real library goes beside Lib rather than into it, so the link is the
            // only way to reach it from there.
            const QString copy = link ? dir.filePath(QStringLiteral("outside.so")) : target;
            QVERIFY(QFile::copy(variants + name + ".so", copy));
            if (link)
                QVERIFY(QFile::link(copy, target));
        }
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program build its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESTGAUGE_TRACE"), QStringLiteral("1"));
    // A program that should quit at once gets a plugin timer it cannot outlive by accident on a
    // slow machine, so a quit by that timer still means the program stayed on.
    environment.insert(QStringLiteral("TESTGAUGE_QUIT_MS"),
        QString::number(runsOn ? QuitAfterMs : OutlivedAfterMs));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(program, QStringList());
    // Only its own quit ends a program without the plugins' quit timer; a message box would
    // keep it waiting for an answer instead.
    QVERIFY2(process.waitForFinished(2 * OutlivedAfterMs), "the program did not end by itself");
    // A crash during the scan or at shutdown would also end the process, so the way it ended is
    // checked before its output is interpreted.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QStringList trace
        = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // A plugin's quit timer starts while the plugins load, the program's own quit right after:
    // only a program that did not quit at once lives to see the plugin's.
    const bool quitByPlugin = trace.filter(QStringLiteral("quit ")).size() > 0;
    QCOMPARE(quitByPlugin, runsOn);
    for (const QString &line : expected)
        QVERIFY2(trace.contains(line), qPrintable(line + " missing in: " + trace.join(", ")));
    // The lines are compared whole, so "close a" is not found within a longer line.
    for (const QString &line : unexpected)
        QVERIFY2(!trace.contains(line), qPrintable(line + " found in: " + trace.join(", ")));
}

void StartupTest::windowTitleAndIcon()
{
    Widget window;
    // The trailing space is part of the expected title.
    QCOMPARE(window.windowTitle(), QStringLiteral("T3861 v1.02 "));
    QCOMPARE(window.size(), QSize(1000, 600));
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
}

void StartupTest::contextMenus()
{
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *table = WindowTest::find<QTableView>(&window, "tv");
    auto *tree = WindowTest::find<QTreeView>(&window, "tvItems");

    QCOMPARE(contextMenuOf(table), QStringList {"no menu"});
    // Both clicks on the tree go to the same point and only the current index changes between
    // them, so a different result comes from the index and not from the position.
    tree->setCurrentIndex(tree->model()->index(1, 0));
    QCOMPARE(contextMenuOf(tree), QStringList {"actionItemNew"});
    tree->selectionModel()->clearCurrentIndex();
    QCOMPARE(contextMenuOf(tree), QStringList {"no menu"});
}

void StartupTest::actionsNotOffered()
{
    Widget window;
    for (const char *name : {"actionOption", "actionTest"}) {
        auto *action = WindowTest::find<QAction>(&window, name);
        QVERIFY(action->isEnabled());
        // An action added to a menu, tool bar or other widget lists it here. An empty list means
        // the action exists and is enabled, yet no widget shows it.
        QVERIFY2(action->associatedWidgets().isEmpty(), name);
    }
}

void StartupTest::toolBarAndMenus()
{
    Widget window;
    auto *toolBar = WindowTest::find<QToolBar>(&window, "mainToolBar");
    QCOMPARE(names(toolBar->actions(), toolBar),
        QStringList({"actionConnect", "actionDisconnect", "|", "actionStart", "actionStop", "|",
            "actionImport", "actionExport", "|", "spacer", "actionClose"}));

    auto *menuBar = WindowTest::find<QMenuBar>(&window, "menuBar");
    // Menus of later features stand between File and Help.
    const QList<QAction *> menus = menuBar->actions();
    // Also guards the first() and last() calls below, which need a non-empty list, and ensures
    // that they are two different menus.
    QVERIFY(menus.size() >= 2);
    QCOMPARE(menus.first()->text(), QStringLiteral("&File"));
    // Unlike the tool bar, the menu has no separator between Disconnect and Start and no spacer
    // before Close.
    QCOMPARE(names(menus.first()->menu()->actions()),
        QStringList({"actionConnect", "actionDisconnect", "actionStart", "actionStop", "|",
            "actionImport", "actionExport", "|", "actionClose"}));
    QCOMPARE(menus.last()->text(), QStringLiteral("&Help"));
    QCOMPARE(names(menus.last()->menu()->actions()), QStringList {"actionManual"});

    // Connect, Disconnect, Start and Stop wait for the gauge.
    for (const char *name : {"actionConnect", "actionDisconnect", "actionStart", "actionStop"})
        QVERIFY2(!WindowTest::find<QAction>(&window, name)->isEnabled(), name);
}

void StartupTest::tabsAreAtLeast100PixelsWide()
{
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTabBar *tabs = WindowTest::find<QTabWidget>(&window, "tabWidget")->tabBar();
    // Without a fixed count, a window with no tabs would pass the loop below without checking
    // anything.
    QCOMPARE(tabs->count(), 4);
    for (int tab = 0; tab < tabs->count(); ++tab)
        QVERIFY2(tabs->tabRect(tab).width() >= 100, qPrintable(tabs->tabText(tab)));
}

void StartupTest::resources()
{
    const QStringList files = {"about.png", "active.png", "app.ico", "app2.ico", "calculate.png",
        "chart.png", "close.png", "connect.png", "delete.png", "disconnect.png",
        "documentation.png", "exit.png", "export.png", "KESTRA.ico", "KESTRA2.ico", "function.png",
        "help.png", "import.png", "item.png", "live.png", "measure.png", "new.png", "options.png",
        "pcdownload.png", "picture.png", "play.png", "print.png", "rename.png", "rom.png",
        "save.png", "stop.png", "table.png", "text.png"};
    Widget window; // loads the program's resources
    for (const QString &file : files) {
        // Resource paths are case-sensitive, so the names have to match exactly, capitals
        // included. A missing file and one that cannot be decoded both give a null image.
        const QImage image(":/image/" + file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QVERIFY2(image.width() >= 16 && image.height() >= 16, qPrintable(file));
    }
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
