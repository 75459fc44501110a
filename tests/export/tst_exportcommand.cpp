// The export command on the real window: the dialog, the picture and PDF choices, the wait
// cursor, the tab visit, the remembered scene picture and the report's messages.
#include "../support/windowtest.h"
#include "pdfpages.h"

#include "app/widget.h"
#include "device/dmmdata.h"
#include "export/dlgexport.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using WindowTest::find;
using WindowTest::whenModal;

namespace {
// Records the class name of every dialog shown while it lives.
class DialogLog : public QObject
{
public:
    // Triggers the export action of a real Widget and answers the dialogs that follow, checking
    // their order, captions and side effects. Each dialog blocks the command, so answers are armed
    // beforehand with whenModal(): answerExport() handles the export dialog and, just before
    // closing it, arms what comes next, usually answerFile() for the file dialog. init() and
    // cleanup() give each test a new window and a temporary working folder. The tests share the
    // application's override cursor, which must be gone when a test ends.
    DialogLog() { qApp->installEventFilter(this); }
    ~DialogLog() override { qApp->removeEventFilter(this); }

    // Class names in the order of showing; a dialog shown twice is listed twice.
    QStringList shown;

protected:
    // Installed on the application, the filter sees the events of all its objects. It returns
    // false so that they still reach their receivers.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog *>(watched))
            shown.append(QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }
};

// What a file dialog showed, and what the window was doing meanwhile.
struct FileDialogSeen
{
    QString caption;
    QStringList filters;
    // Stays false when no file dialog appears, which cancelledCommand() relies on.
    bool waitCursor = false;
};

bool waitCursorShown()
{
    // overrideCursor() is null while no override is set, so it is tested before its shape is read.
    return QApplication::overrideCursor()
        && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Picks `button` and the scene picture on the next export dialog (a null scene keeps the
// pre-filled one), arms `next` for the dialog after it, then presses Ok or Cancel.
void answerExport(const QString &button, const QString &scene, bool accept,
    const std::function<void()> &next = nullptr)
{
    // Captured by value because the lambda runs after this function has returned, when references
    // to its parameters would be invalid.
    whenModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<dlgExport *>(modal);
        QVERIFY(dialog);
        find<QRadioButton>(dialog, qPrintable(button))->click();
        // Null and empty differ here: QString() leaves the dialog's picture alone, while an empty
        // string that is not null would clear it.
        if (!scene.isNull())
            dialog->setScenePicture(scene);
        // This must come before accept(), which lets the command go on to its next dialog; by then
        // the answer has to be waiting.
        if (next)
            next();
        accept ? dialog->accept() : dialog->reject();
    });
}

// Answers the next file dialog with `fileName`, or cancels it when the name is empty.
void answerFile(
    const QString &fileName, FileDialogSeen *seen, const std::function<void()> &next = nullptr)
{
    // `seen` is copied as a pointer only, so its target must live until the command has finished.
    // The callers keep it in the test function that triggers the export.
    whenModal([=](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        seen->caption = files->windowTitle();
        seen->filters = files->nameFilters();
        // Read while the dialog is open, as the cursor is expected to be restored once the command
        // ends.
        seen->waitCursor = waitCursorShown();
        if (next)
            next();
        WindowTest::fileDialogAnswer(fileName)(files);
    });
}

// The two units agree with each other: 101.5 μm is 101.5 / 25.4 = 3.996 mil, shown as "101.5" and
// "4.00".
DmmData *reading(double um)
{
    auto *data = new DmmData;
    data->setTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)));
    data->setValueUm(um);
    data->setValueMil(um / 25.4);
    data->setTextUm(QString::number(um, 'f', 1));
    data->setTextMil(QString::number(um / 25.4, 'f', 2));
    data->setUnit(QStringLiteral("\u03bcm"));
    data->setBasis(QStringLiteral("Fe"));
    return data;
}
} // namespace

class ExportCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not only around each test function.
    void init();
    void cleanup();
    void cancelledCommand_data();
    void cancelledCommand();
    void tabVisit_data();
    void tabVisit();
    void rememberedScenePicture_data();
    void rememberedScenePicture();
    void pdfReport_data();
    void pdfReport();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList filesLeft() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void triggerExport() { find<QAction>(m_window.data(), "actionExport")->trigger(); }

    // Declared before the window and so destroyed after it.
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<Widget> m_window;
    QString m_workingDir;
};

void ExportCommandTest::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The picture dialogs start in ".": anything saved by mistake lands in the temporary folder.
    m_workingDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Created only after the folder has been changed, so the window starts out with the temporary
    // folder as its working folder.
    m_window.reset(new Widget);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
}

void ExportCommandTest::cleanup()
{
    m_window.reset();
    // Left before the next init() replaces m_dir and thereby deletes the folder.
    QDir::setCurrent(m_workingDir);
    // The override cursor belongs to the application and would outlive the window, disturbing the
    // tests that follow.
    QVERIFY(!QApplication::overrideCursor());
}

void ExportCommandTest::cancelledCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");

    // Caption and filter are empty because the command must end before any file dialog.
    QTest::newRow("export dialog cancelled") << "rbHistogram" << false << ""
                                             << "";
    QTest::newRow("histogram picture cancelled")
        << "rbHistogram" << true << "Export the histogram to a picture."
        << "JPG File(*.jpg)";
    QTest::newRow("chart picture cancelled")
        << "rbChart" << true << "Export the chart to a picture."
        << "JPG File(*.jpg)";
    QTest::newRow("PDF report cancelled") << "rbPdf" << true << "Export the datas to a pdf file."
                                          << "PDF file(*.pdf)";
}

void ExportCommandTest::cancelledCommand()
{
    QFETCH(QString, button);
    QFETCH(bool, accept);
    QFETCH(QString, caption);
    QFETCH(QString, filter);

    DialogLog log;
    FileDialogSeen seen;
    // The function passed here runs before a rejection too. It checks `accept` so that no answer
    // is left waiting for a file dialog that does not come.
    answerExport(button, QString(), accept, [&seen, accept]() {
        if (accept)
            answerFile(QString(), &seen);
    });
    triggerExport();

    QStringList expected = {QStringLiteral("dlgExport")};
    if (accept)
        expected.append(QStringLiteral("QFileDialog"));
    // Compares the complete list, so an additional message box after cancelling would fail the
    // test as well.
    QCOMPARE(log.shown, expected);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.filters, filter.isEmpty() ? QStringList() : QStringList {filter});
    // With a file dialog the wait cursor must already be set while the dialog is open; without one
    // the field keeps its false.
    QCOMPARE(seen.waitCursor, accept);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(filesLeft(), QStringList());
}

// The report visits the tabs 0 to 3 in turn and then returns to the one it came from. A tab that
// is already current gives no signal: from tab 0 the first step is missing, from tab 3 the last,
// and from tab 1 the result is 0, 1, 2, 3 and back to 1.
void ExportCommandTest::tabVisit_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("changes");

    QTest::newRow("from the table") << 0 << QList<int> {1, 2, 3, 0};
    QTest::newRow("from the histogram") << 1 << QList<int> {0, 1, 2, 3, 1};
    QTest::newRow("from the chart") << 2 << QList<int> {0, 1, 2, 3, 2};
    QTest::newRow("from the inspection") << 3 << QList<int> {0, 1, 2, 3};
}

void ExportCommandTest::tabVisit()
{
    QFETCH(int, current);
    QFETCH(QList<int>, changes);

    auto *tabs = find<QTabWidget>(m_window.data(), "tabWidget");
    // Table, Histogram, Chart, then Inspection.
    QCOMPARE(tabs->count(), 4);
    // Done before the signal is connected, so that this change is not counted.
    tabs->setCurrentIndex(current);
    QList<int> seenChanges;
    connect(tabs, &QTabWidget::currentChanged, this,
        [&seenChanges](int index) { seenChanges.append(index); });

    // All done before the report asks for its file.
    QList<int> beforeFileDialog;
    FileDialogSeen seen;
    // The innermost function copies the list while the file dialog is open. As it equals the final
    // list below, no tab changes after that point, the return to the first tab included.
    answerExport(QStringLiteral("rbPdf"), QString(), true,
        [&]() { answerFile(QString(), &seen, [&]() { beforeFileDialog = seenChanges; }); });
    triggerExport();

    QCOMPARE(seen.caption, QStringLiteral("Export the datas to a pdf file."));
    QCOMPARE(beforeFileDialog, changes);
    QCOMPARE(seenChanges, changes);
    QCOMPARE(tabs->currentIndex(), current);
}

void ExportCommandTest::rememberedScenePicture_data()
{
    QTest::addColumn<bool>("secondExists");
    QTest::newRow("existing picture taken over") << true;
    QTest::newRow("missing picture not taken over") << false;
}

void ExportCommandTest::rememberedScenePicture()
{
    QFETCH(bool, secondExists);

    const QString first = path("first.png");
    const QString second = path("second.png");
    QVERIFY(QImage(4, 3, QImage::Format_RGB32).save(first));
    // In the other case the path is still given to the dialog, but no file is there.
    if (secondExists)
        QVERIFY(QImage(4, 3, QImage::Format_RGB32).save(second));

    FileDialogSeen seen;
    // Both exports are cancelled at the file dialog, so the picture is remembered from accepting
    // the export dialog, not from a finished report.
    for (const QString &scene : {first, second}) {
        answerExport(
            QStringLiteral("rbPdf"), scene, true, [&seen]() { answerFile(QString(), &seen); });
        triggerExport();
        QCOMPARE(seen.caption, QStringLiteral("Export the datas to a pdf file."));
    }

    QString preFilled;
    QString shown;
    // A third export dialog is opened only to read what it was filled with, then rejected.
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<dlgExport *>(modal);
        QVERIFY(dialog);
        preFilled = dialog->scenePicture();
        shown = find<QLineEdit>(dialog, "edtSceneName")->text();
        dialog->reject();
    });
    triggerExport();

    // A path without a file must not push out the one remembered before it.
    const QString expected = secondExists ? second : first;
    QCOMPARE(preFilled, expected);
    QCOMPARE(shown, expected);
}

void ExportCommandTest::pdfReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("written") << "report.pdf"
                             << "The datas is exported successfully.";
    // QTemporaryDir creates no subfolder, so the report cannot be written there.
    QTest::newRow("folder that does not exist") << "missing/report.pdf"
                                                << "The datas is exported failed.";
}

void ExportCommandTest::pdfReport()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    TestGaugeControl *gauge = testGauge();
    QVERIFY(gauge);
    // The gauge reports itself open, then the readings arrive between start and stop, as in live
    // measuring. The three values differ so that one of them can be looked for in the report.
    gauge->emitOpened();
    find<QAction>(m_window.data(), "actionStart")->trigger();
    for (const double um : {101.5, 202.5, 303.5})
        gauge->emitDisplay(reading(um));
    find<QAction>(m_window.data(), "actionStop")->trigger();

    const QString scene = path("scene.png");
    QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(scene));
    const QString file = path(name);

    DialogLog log;
    FileDialogSeen seen;
    QString shownMessage;
    // -1 means that no file existed when the message appeared, which sets that case apart from a
    // report with any number of pages.
    int pagesWhenShown = -1;
    // Three dialogs follow each other, so each answer arms the next from inside: export dialog,
    // file dialog, message box. The references to local variables hold because triggerExport()
    // returns only after the last one is closed.
    answerExport(QStringLiteral("rbPdf"), scene, true, [&]() {
        answerFile(file, &seen, [&]() {
            whenModal([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                shownMessage = box->text();
                QVERIFY(box->windowTitle().isEmpty());
                // The report is complete before the user is told.
                if (QFileInfo::exists(file))
                    pagesWhenShown = PdfPages(file).pageCount();
                // Closes the box; until then the export command does not return.
                box->button(QMessageBox::Ok)->click();
            });
        });
    });
    triggerExport();

    QCOMPARE(log.shown,
        QStringList({QStringLiteral("dlgExport"), QStringLiteral("QFileDialog"),
            QStringLiteral("QMessageBox")}));
    QCOMPARE(shownMessage, message);
    QVERIFY(!QApplication::overrideCursor());

    const bool written = message == QLatin1String("The datas is exported successfully.");
    if (!written) {
        QCOMPARE(pagesWhenShown, -1);
        // Only the picture made by the test is left: a failed report leaves no partial file, and
        // the missing folder is not created.
        QCOMPARE(filesLeft(), QStringList {QStringLiteral("scene.png")});
        return;
    }
    QCOMPARE(pagesWhenShown, 2);
    const PdfPages pdf(file);
    QCOMPARE(pdf.wordsMatching(1, QStringLiteral("Scene")).size(), 1);
    // One "Fe" for each of the three readings, which shows that all of them reached the table on
    // page 2.
    QCOMPARE(pdf.wordsMatching(2, QStringLiteral("Fe")).size(), 3);
    // The argument is a regular expression, so the point is escaped to match only a point.
    QCOMPARE(pdf.wordsMatching(2, QStringLiteral("303\\.5")).size(), 1);
    // The page number, which also confirms that the report knows its total of two pages.
    QCOMPARE(pdf.wordsMatching(2, QStringLiteral("2/2")).size(), 1);
}

QTEST_MAIN(ExportCommandTest)
#include "tst_exportcommand.moc"
