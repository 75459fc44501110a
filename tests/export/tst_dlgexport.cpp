// The export dialog on its own: the export choice, the scene picture row and its chooser.
#include "../support/windowtest.h"

#include "export/dlgexport.h"
#include "export/filechoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using WindowTest::find;

// Drives dlgExport without the main window and checks what it reports to its caller: the export
// type as a number and the path of the scene picture. The tests click the radio buttons and the
// chooser button by object name and answer the file dialog through WindowTest. That answer has to
// be arranged before the click, because the click returns only when the file dialog is closed.
// initTestCase() first points the home folder to a temporary one, so that the chooser's starting
// folder is known.
class DlgExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsWithTheTable();
    void choice_data();
    void choice();
    void chooser_data();
    void chooser();
    void chooserStartsWhereTheUserWas();
    void editTypedByHand();

private:
    // The folder is deleted with this object; as a member it outlasts all the tests that look for
    // "Documents" in it.
    QTemporaryDir home;
};

void DlgExportTest::initTestCase()
{
    // A home of our own with a documents folder, where a chooser starts the first time.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // Qt derives the documents folder from the home folder and the user's configuration. With
    // XDG_CONFIG_HOME unset, the configuration is looked for below the new home too, where nothing
    // redirects the folder. This has to precede the first chooser.
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
}

void DlgExportTest::startsWithTheTable()
{
    dlgExport dialog;
    // A child of a dialog that is not shown is never visible, so without this the check for the
    // hidden scene row would prove nothing.
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("dlgExport"));
    QVERIFY(dialog.windowTitle().isEmpty());
    QCOMPARE(dialog.exportType(), 0);
    QVERIFY(find<QRadioButton>(&dialog, "rbTable")->isChecked());
    QVERIFY(!find<QWidget>(&dialog, "wgtScene")->isVisible());
    QVERIFY(dialog.scenePicture().isEmpty());

    const QStringList texts = {find<QRadioButton>(&dialog, "rbTable")->text(),
        find<QRadioButton>(&dialog, "rbHistogram")->text(),
        find<QRadioButton>(&dialog, "rbChart")->text(),
        find<QRadioButton>(&dialog, "rbPdf")->text(), find<QLabel>(&dialog, "label")->text(),
        find<QPushButton>(&dialog, "btnScenePic")->text()};
    QCOMPARE(texts,
        QStringList({"Table(XLS)", "Histogram(JPG)", "Chart(JPG)", "PDF", "Scene Picture", "..."}));
}

// The numbers are the dialog's answer to its caller, 0 to 3 in the order of the buttons. Only the
// PDF report uses a scene picture and shows the row for it.
void DlgExportTest::choice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("exportType");
    QTest::addColumn<bool>("sceneRow");

    QTest::newRow("table") << "rbTable" << 0 << false;
    QTest::newRow("histogram picture") << "rbHistogram" << 1 << false;
    QTest::newRow("chart picture") << "rbChart" << 2 << false;
    QTest::newRow("PDF report") << "rbPdf" << 3 << true;
}

void DlgExportTest::choice()
{
    QFETCH(QString, button);
    QFETCH(int, exportType);
    QFETCH(bool, sceneRow);

    // Each choice is reached from the PDF one, whose scene row must go again when left.
    for (const char *first : {"rbHistogram", "rbPdf"}) {
        // A new dialog for each starting choice, so that nothing carries over from the round
        // before.
        dlgExport dialog;
        dialog.show();
        find<QRadioButton>(&dialog, first)->click();
        // Where both names are the same, as with rbPdf after rbPdf, the second click must leave
        // the button checked and the row visible.
        find<QRadioButton>(&dialog, qPrintable(button))->click();
        QCOMPARE(dialog.exportType(), exportType);
        QCOMPARE(find<QWidget>(&dialog, "wgtScene")->isVisible(), sceneRow);
    }
}

void DlgExportTest::chooser_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("picture chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void DlgExportTest::chooser()
{
    QFETCH(bool, choose);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("scene.png"));
    QVERIFY(QImage(4, 3, QImage::Format_RGB32).save(picture));

    dlgExport dialog;
    // A picture is set beforehand to show that the chooser's result replaces it in both cases:
    // cancelling empties the path and does not bring the earlier one back.
    dialog.setScenePicture(QStringLiteral("/earlier/scene.jpg"));
    dialog.show();
    find<QRadioButton>(&dialog, "rbPdf")->click();

    QString caption;
    QStringList filters;
    QString folder;
    // The references to the local variables stay valid because the click below does not return
    // before the file dialog is gone. A failing QVERIFY in here leaves only the lambda, not the
    // test.
    WindowTest::whenModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        caption = files->windowTitle();
        filters = files->nameFilters();
        folder = files->directory().absolutePath();
        // fileDialogAnswer() returns a function, which is called at once on the open dialog; the
        // null name stands for cancelling.
        WindowTest::fileDialogAnswer(choose ? picture : QString())(files);
    });
    find<QPushButton>(&dialog, "btnScenePic")->click();

    QCOMPARE(caption, QStringLiteral("Please select a scene picture."));
    QCOMPARE(filters, QStringList {QStringLiteral("Images(*.png *.xpm *.jpg *.jpeg)")});
    // Without a FileChoice the chooser starts in the documents folder below the home set in
    // initTestCase().
    QCOMPARE(folder, QDir(home.filePath(QStringLiteral("Documents"))).absolutePath());
    const QString expected = choose ? picture : QString();
    QCOMPARE(dialog.scenePicture(), expected);
    QCOMPARE(find<QLineEdit>(&dialog, "edtSceneName")->text(), expected);
}

// With the window's file dialogs: where the user last was, and the picture's folder after.
void DlgExportTest::chooserStartsWhereTheUserWas()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
    const QString picture = dir.filePath(QStringLiteral("pictures/scene.jpeg"));
    QVERIFY(QImage(4, 3, QImage::Format_RGB32).save(picture, "JPEG"));

    FileChoice choice;
    // A file name is remembered, but its folder is what counts: the chooser below must open in the
    // folder of readings.csv.
    choice.remember(dir.filePath(QStringLiteral("readings.csv")));
    dlgExport dialog;
    // The dialog gets a pointer, so `choice` is declared first and destroyed last.
    dialog.setFileChoice(&choice);
    dialog.show();
    find<QRadioButton>(&dialog, "rbPdf")->click();

    QString folder;
    WindowTest::whenModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        folder = files->directory().absolutePath();
        WindowTest::fileDialogAnswer(picture)(files);
    });
    find<QPushButton>(&dialog, "btnScenePic")->click();

    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(dialog.scenePicture(), picture);
    // The choice is shared in both directions: it gave the starting folder and now holds the
    // folder of the chosen picture.
    QCOMPARE(choice.folder(), QDir(dir.filePath(QStringLiteral("pictures"))).absolutePath());
}

void DlgExportTest::editTypedByHand()
{
    dlgExport dialog;
    dialog.setScenePicture(QStringLiteral("/pictures/site.png"));
    dialog.show();
    find<QRadioButton>(&dialog, "rbPdf")->click();
    auto *edit = find<QLineEdit>(&dialog, "edtSceneName");
    QCOMPARE(edit->text(), QStringLiteral("/pictures/site.png"));

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("/pictures/other.png"));
    QCOMPARE(edit->text(), QStringLiteral("/pictures/other.png"));
    // Typing changes only what the field shows; scenePicture() still returns the path set through
    // setScenePicture().
    QCOMPARE(dialog.scenePicture(), QStringLiteral("/pictures/site.png"));
}

QTEST_MAIN(DlgExportTest)
#include "tst_dlgexport.moc"
