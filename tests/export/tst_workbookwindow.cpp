// The main window's workbook export and import, driven through its actions and dialogs.
#include "app/widget.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tablewindow.h"
#include "testreadings.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace WindowTest;

using namespace TableWindow;

// Each test drives a fresh main window: feed gives it readings, exportTo and importFrom trigger
// the actions, answer the dialogs and return the text of the outcome, which is compared with the
// expected message. What the user would see then, the item tree, the table and the charts, is read
// from the window's widgets by object name.
class TestWorkbookWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportThenImport_data();
    void exportThenImport();
    void emptySheetMakesNoItem();
    void overwriteConfirmed();
    void notAvailable_data();
    void notAvailable();
    void unreadableFile_data();
    void unreadableFile();
    void narrowSheet();
    void failedSave();
    void cancelledFileDialogs();

private:
    void feed(const QList<DmmData *> &readings);
    QString exportTo(const QString &fileName, const QList<Answer> &more = {});
    QString importFrom(const QString &fileName);
    QAbstractItemModel *tree() const;
    QStringList liveItemNames() const;
    ItemData *activeItem() const;
    QList<QStringList> shownTable() const;
    QString writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<Widget> window;
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs before every test row, so no item, reading or file is carried over from one row to the
// next. Assigning a new directory also removes the one of the previous test with all its files.
void TestWorkbookWindow::init()
{
    dir = std::make_unique<QTemporaryDir>();
    window = std::make_unique<Widget>();
    QVERIFY(testGauge());
}

void TestWorkbookWindow::cleanup()
{
    window.reset();
    // Availability is a static setting of Workbook that notAvailable turns off. It is restored
    // here rather than in that test because cleanup also runs after a failed check has left the
    // test early.
    Workbook::setAvailable(true);
    // Let the answers of a test that failed halfway give up before the next test starts.
    QTest::qWait(50);
}

void TestWorkbookWindow::feed(const QList<DmmData *> &readings)
{
    TableWindow::feed(window.get(), readings);
}

// The answers in more follow the one to the file dialog. overwriteConfirmed uses them for the
// question that comes once an existing file is chosen.
QString TestWorkbookWindow::exportTo(const QString &fileName, const QList<Answer> &more)
{
    return TableWindow::exportTo(window.get(), fileDialogAnswer(fileName), more);
}

QString TestWorkbookWindow::importFrom(const QString &fileName)
{
    return TableWindow::importFrom(window.get(), fileName);
}

QAbstractItemModel *TestWorkbookWindow::tree() const
{
    return find<QTreeView>(window.get(), "tvItems")->model();
}

QStringList TestWorkbookWindow::liveItemNames() const
{
    // The live items are the children of the second top-level row of the tree; their order there
    // is the order the tests expect, with the measurement ahead of the imports.
    const QModelIndex live = tree()->index(1, 0);
    QStringList names;
    for (int row = 0; row < tree()->rowCount(live); ++row)
        names.append(tree()->index(row, 0, live).data().toString());
    return names;
}

ItemData *TestWorkbookWindow::activeItem() const
{
    return TableWindow::activeItem(window.get());
}

// Collects the display text of every cell rather than the raw data, so two tables compare equal
// when the user would see the same.
QList<QStringList> TestWorkbookWindow::shownTable() const
{
    const QAbstractItemModel *table = find<QTableView>(window.get(), "tv")->model();
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

QString TestWorkbookWindow::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString fileName = dir->filePath(name);
    QFile file(fileName);
    // Ends the whole run if the file cannot be written in full, since a QVERIFY has no way to
    // return from a function with a QString result.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

void TestWorkbookWindow::exportThenImport_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("title");
    // Decimals expected on the axis labels of both charts: one for micrometres, two for mil.
    // Together with the title this shows that the views took over the unit of the imported item.
    QTest::addColumn<int>("decimals");
    QTest::newRow("micrometres") << TestReadings::micrometre()
                                 << QStringLiteral("Thickness(\u03bcm)") << 1;
    QTest::newRow("mil") << QStringLiteral("mil") << QStringLiteral("Thickness(mil)") << 2;
}

void TestWorkbookWindow::exportThenImport()
{
    QFETCH(QString, unit);
    feed(TestReadings::twelve(unit));
    // Taken before the import, while the table still shows the measured item; it is the reference
    // for the table after the import.
    const QList<QStringList> exported = shownTable();
    QCOMPARE(exported.size(), 12);

    const QString fileName = dir->filePath(QStringLiteral("readings.xls"));
    QCOMPARE(exportTo(fileName), Exported);
    Workbook written;
    QVERIFY(written.open(fileName));
    // Twelve readings and the header row.
    QCOMPARE(written.usedRangeValues().size(), 13);
    // Row 1 of the sheet is row 0 of the table, because the view's model does not count the header
    // as a row. Column 2 holds the value.
    QCOMPARE(written.usedRangeValues().at(1).at(2).toString(), exported.at(0).at(2));

    QCOMPARE(importFrom(fileName), Imported);
    QCOMPARE(liveItemNames(), (QStringList {"Measure1", "Import1"}));
    ItemData *imported = activeItem();
    QVERIFY(imported);
    QCOMPARE(imported->name(), QStringLiteral("Import1"));
    QCOMPARE(imported->dataType(), ItemData::ImportData);
    QCOMPARE(imported->readings().size(), 12);
    QCOMPARE(imported->unit(), unit);
    QCOMPARE(imported->statistics()->num, 12);
    QCOMPARE(find<QLabel>(window.get(), "lcdNum")->text(), QStringLiteral("Num:12"));
    // The import has made its item the active one, so the table now shows what was read from the
    // file. Equality with the earlier copy covers the whole way from the window to the file and
    // back.
    QCOMPARE(shownTable(), exported);
    // The views show the imported item in its own unit.
    QTEST(find<Histogram>(window.get(), "Histogram1")->yTitle(), "title");
    QTEST(find<DMMChart>(window.get(), "chart")->yTitle(), "title");
    QTEST(find<Histogram>(window.get(), "Histogram1")->labelDecimals(), "decimals");
    QTEST(find<DMMChart>(window.get(), "chart")->labelDecimals(), "decimals");
    QVERIFY(find<QTreeView>(window.get(), "tvItems")->isEnabled());

    // Importing the same file again must add an item with the next number and leave the first
    // import in place.
    QCOMPARE(importFrom(fileName), Imported);
    QCOMPARE(liveItemNames(), (QStringList {"Measure1", "Import1", "Import2"}));
}

void TestWorkbookWindow::emptySheetMakesNoItem()
{
    const QString fileName = dir->filePath(QStringLiteral("empty.xls"));
    // No readings were fed, so the export succeeds but leaves a sheet without any. The import then
    // has a valid workbook to open and must fail for want of readings, not because of the file.
    QCOMPARE(exportTo(fileName), Exported);
    ItemData *before = activeItem();
    QCOMPARE(importFrom(fileName), ImportFailed + QStringLiteral("\nThe sheet holds no reading."));
    QCOMPARE(liveItemNames(), QStringList {"Measure1"});
    // Compares the pointers: the item active before the failed import must still be the active
    // one, not a new item with the same name.
    QCOMPARE(activeItem(), before);
    QVERIFY(find<QTreeView>(window.get(), "tvItems")->isEnabled());
}

void TestWorkbookWindow::overwriteConfirmed()
{
    feed(TestReadings::twelve(QStringLiteral("mil")));
    // The file has to exist before the export, or no question would come. Its content is no
    // workbook, so opening it afterwards succeeds only if it was really replaced.
    const QString fileName = writeFile(QStringLiteral("old.xls"), "an older file");
    QString question;
    QCOMPARE(exportTo(fileName, {messageBoxAnswer(QMessageBox::Yes, &question)}), Exported);
    // The answer notes the text of the box it closes. An empty text would mean that the file was
    // overwritten without asking.
    QVERIFY(!question.isEmpty());
    Workbook written;
    QVERIFY(written.open(fileName));
    QCOMPARE(written.usedRangeValues().size(), 13);
    QCOMPARE(written.usedRangeValues().last().at(3).toString(), QStringLiteral("mil"));
}

void TestWorkbookWindow::notAvailable_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export") << true;
    QTest::newRow("import") << false;
}

void TestWorkbookWindow::notAvailable()
{
    QFETCH(bool, exporting);
    feed(TestReadings::twelve(TestReadings::micrometre()));
    const QString existing = dir->filePath(QStringLiteral("existing.xls"));
    // Has to run while workbooks are still available; the import row needs a valid file, so that
    // availability is the only reason left for it to fail.
    QCOMPARE(exportTo(existing), Exported);
    Workbook::setAvailable(false);

    if (exporting) {
        const QString fileName = dir->filePath(QStringLiteral("new.xls"));
        QCOMPARE(exportTo(fileName),
            QStringLiteral(
                "The datas is exported failed, your computer may not have installed excel."));
        // The refused export must not create the file, not even an empty one.
        QVERIFY(!QFileInfo::exists(fileName));
    } else {
        QCOMPARE(importFrom(existing),
            QStringLiteral(
                "The datas is imported failed, your computer may not have installed excel."));
        QCOMPARE(liveItemNames(), QStringList {"Measure1"});
        QVERIFY(find<QTreeView>(window.get(), "tvItems")->isEnabled());
    }
}

void TestWorkbookWindow::unreadableFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a workbook") << QByteArray("No.;Time;Value\n1;2024-03-05;12.5\n");
    QTest::newRow("empty file") << QByteArray();
    QFile fixture(QStringLiteral(T3861_SOURCE_DIR "/tests/export/fixtures/xlwt-readings.xls"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The first 2000 bytes keep the start of a real workbook, signature included, so this row gets
    // further into the reader than the plain text does.
    QTest::newRow("truncated workbook") << fixture.readAll().left(2000);
}

void TestWorkbookWindow::unreadableFile()
{
    QFETCH(QByteArray, bytes);
    ItemData *before = activeItem();
    // The message is compared whole: unlike a sheet without readings or with narrow rows, an
    // unreadable file adds no second line to it.
    QCOMPARE(importFrom(writeFile(QStringLiteral("bad.xls"), bytes)), ImportFailed);
    QCOMPARE(liveItemNames(), QStringList {"Measure1"});
    QCOMPARE(activeItem(), before);
    QVERIFY(find<QTreeView>(window.get(), "tvItems")->isEnabled());
}

void TestWorkbookWindow::narrowSheet()
{
    Workbook book;
    // Both readings are complete but for the missing unit and basis columns, so the width of the
    // rows is what the import has to object to.
    QVERIFY(book.firstSheet().setValues(QStringLiteral("A1:C3"),
        {{QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value")},
            {1, QStringLiteral("2024-03-05 08:07:09"), QStringLiteral("12.5")},
            {2, QStringLiteral("2024-03-05 08:07:10"), QStringLiteral("13.5")}}));
    const QString fileName = dir->filePath(QStringLiteral("narrow.xls"));
    QVERIFY(book.saveAs(fileName));

    // Rows are counted as in the sheet, with the header as row 1. The first reading is therefore
    // row 2, and the message names that row alone although the next one is just as narrow.
    QCOMPARE(importFrom(fileName),
        ImportFailed + QStringLiteral("\nRow 2: The row has fewer than five cells."));
    // No row converted: no item is left behind.
    QCOMPARE(liveItemNames(), QStringList {"Measure1"});
    QVERIFY(find<QTreeView>(window.get(), "tvItems")->isEnabled());
}

void TestWorkbookWindow::failedSave()
{
    feed(TestReadings::twelve(TestReadings::micrometre()));
    // The directory "missing" is never made, so the save fails even though its parent can be
    // written to.
    const QString fileName = dir->filePath(QStringLiteral("missing/readings.xls"));
    QCOMPARE(exportTo(fileName), ExportFailed);
    QVERIFY(!QFileInfo::exists(fileName));
    // Nothing at all may be left in the directory, neither a temporary file nor the missing
    // subdirectory.
    QVERIFY(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestWorkbookWindow::cancelledFileDialogs()
{
    feed(TestReadings::twelve(TestReadings::micrometre()));
    QString seen;
    // A message box, had one come, would be noted and closed.
    answerInTurn(
        {acceptDialog(), fileDialogAnswer(QString()), messageBoxAnswer(QMessageBox::Ok, &seen)},
        300);
    // Exporting shows a dialog to accept before the file dialog, importing goes straight to the
    // file dialog; hence the different lists of answers. The empty file name stands for
    // cancelling.
    find<QAction>(window.get(), "actionExport")->trigger();
    answerInTurn({fileDialogAnswer(QString()), messageBoxAnswer(QMessageBox::Ok, &seen)}, 300);
    find<QAction>(window.get(), "actionImport")->trigger();
    // Keeps the event loop running, so that a message box coming late would still be answered and
    // noted before seen is compared.
    QTest::qWait(500);
    QCOMPARE(seen, QString());
    QCOMPARE(liveItemNames(), QStringList {"Measure1"});
    QCOMPARE(activeItem()->readings().size(), 12);
}

QTEST_MAIN(TestWorkbookWindow)
#include "tst_workbookwindow.moc"
