// The command line: what it asks for, what the real program prints, and a workbook named on it
// imported into the window as by Import.
#include "app/commandline.h"
#include "app/widget.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {
// What one start of the program left behind. The exit code stays -1 unless the process ended
// normally, so a failed start, a timeout or a crash cannot pass for the expected codes 0 and 1.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program with no display at all unless `offscreen`.
Run runProgram(const QStringList &arguments, bool offscreen)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child starts from the test's own environment, so a desktop session would lend it a
    // display. With these three variables gone, the rows without a display fail on a desktop too
    // if the program needs one to answer.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(T3861_BINARY_DIR "/t3861"), arguments);
    Run run;
    // The wait also returns false when the program could not be started or still runs after 30
    // seconds. Those cases and a crash give back the untouched Run, with -1 and empty texts. A
    // process still running is killed as the QProcess goes out of scope.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void programAnswers_data();
    void programAnswers();
    void workbookArgumentImports();
    void jobArgumentOpensTheJob();
};

// The arguments include the program name in first place, as argv does. An empty text matches any
// request text, because contains("") is true, so the rows that just run the program leave the text
// unchecked; the file is compared exactly in every row.
void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text"); // a part of the text
    QTest::addColumn<QString>("file");

    const QString cwd = QDir::currentPath();
    QTest::newRow("nothing") << QStringList {"t3861"} << int(CommandLine::Request::Run) << ""
                             << "";
    QTest::newRow("a relative file name is made absolute")
        << QStringList {"t3861", "site/girder.t3861job"} << int(CommandLine::Request::Run) << ""
        << cwd + "/site/girder.t3861job";
    QTest::newRow("an absolute workbook")
        << QStringList {"t3861", "/data/readings.xls"} << int(CommandLine::Request::Run) << ""
        << "/data/readings.xls";
    QTest::newRow("--version") << QStringList {"t3861", "--version"}
                               << int(CommandLine::Request::ShowVersion) << "T3861 1.02"
                               << "";
    // The version option wins over a file name beside it: the request carries no file.
    QTest::newRow("-v with a file") << QStringList {"t3861", "-v", "a.xls"}
                                    << int(CommandLine::Request::ShowVersion) << "T3861 1.02"
                                    << "";
    QTest::newRow("--help") << QStringList {"t3861", "--help"}
                            << int(CommandLine::Request::ShowHelp) << "--version"
                            << "";
    QTest::newRow("an unknown option")
        << QStringList {"t3861", "--bogus"} << int(CommandLine::Request::Fail) << "bogus"
        << "";
    // A second file name makes the whole request fail; neither of the two is picked.
    QTest::newRow("two files") << QStringList {"t3861", "a.xls", "b.xls"}
                               << int(CommandLine::Request::Fail) << "one file"
                               << "";
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(QString, file);

    const CommandLine::Request request = CommandLine::parse(arguments);
    QCOMPARE(int(request.action), action);
    QVERIFY2(request.text.contains(text), qPrintable(request.text));
    QCOMPARE(request.file, file);
}

void CommandLineTest::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("offscreen");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Unlike the rows for parse(), these arguments leave out the program name, since QProcess puts
    // it in front itself.
    QTest::newRow("version without a display")
        << QStringList {"--version"} << false << 0 << "T3861 1.02\n"
        << "";
    QTest::newRow("help without a display") << QStringList {"--help"} << false << 0 << "[file]"
                                            << "";
    QTest::newRow("an unknown option") << QStringList {"--bogus"} << true << 1 << ""
                                       << "Unknown option 'bogus'.";
}

void CommandLineTest::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, offscreen);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = runProgram(arguments, offscreen);
    QCOMPARE(run.exitCode, exitCode);
    // An expected output that ends in a newline is the whole output: "T3861 1.02\n" must match
    // exactly, while "[file]" need only occur somewhere in the help. The error text is always
    // looked for as a part, so other lines on the error stream do no harm.
    if (out.endsWith(QLatin1Char('\n')))
        QCOMPARE(run.out, out);
    else
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
}

void CommandLineTest::workbookArgumentImports()
{
    Widget window;
    QString message;
    // The answer is set up before openFile(), because a modal box holds that call until it is
    // closed. The text of the box ends up in message.
    WindowTest::answerInTurn({WindowTest::messageBoxAnswer(QMessageBox::Ok, &message)});
    window.openFile(QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/xlwt-readings.xls"));
    QCOMPARE(message, QStringLiteral("The datas is imported successfully."));

    auto *tree = WindowTest::find<QTreeView>(&window, "tvItems");
    // The second top-level row holds the imported items. It has one child when nothing was
    // imported, as the job test below shows, so the import makes two and the new one is at row 1.
    const QModelIndex live = tree->model()->index(1, 0);
    QCOMPARE(tree->model()->rowCount(live), 2);
    const QModelIndex imported = tree->model()->index(1, 0, live);
    QCOMPARE(imported.data().toString(), QStringLiteral("Import1"));
    // The model hands out the item as a pointer inside a QVariant; a missing or differently typed
    // value comes out as null, hence the check before it is used.
    auto *item = imported.data(ItemRole).value<ItemData *>();
    QVERIFY(item);
    QVERIFY(!item->readings().isEmpty());
}

void CommandLineTest::jobArgumentOpensTheJob()
{
    // A damaged job: the job's own refusal, not the workbook import's.
    QTemporaryDir dir;
    // The capitals of the suffix and the blank in the name belong to the test: the file must still
    // be taken for a job.
    const QString path = dir.filePath(QStringLiteral("Girder 4.T3861JOB"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a job");
    // Closing flushes the text to the disk; the window opens the file by its path and could
    // otherwise find it empty.
    file.close();

    Widget window;
    QString message;
    WindowTest::answerInTurn({WindowTest::messageBoxAnswer(QMessageBox::Ok, &message)});
    window.openFile(path);
    // The first check proves that a box came up at all. The second rules out the import's wording
    // without fixing the text of the job's refusal.
    QVERIFY(!message.isEmpty());
    QVERIFY2(!message.contains(QStringLiteral("imported")), qPrintable(message));
    auto *tree = WindowTest::find<QTreeView>(&window, "tvItems");
    // The refused job has added nothing: the row still has its one child.
    QCOMPARE(tree->model()->rowCount(tree->model()->index(1, 0)), 1);
}

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
