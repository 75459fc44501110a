// The three table formats through the window: the save dialog's filters decide the format and
// give a name without an extension theirs, the Import dialog takes every format, the .xls limit
// is explained, the dialogs start where they should, and Ctrl+C copies table rows.
#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tablewindow.h"
#include "testreadings.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace WindowTest;

using namespace TableWindow;

namespace {
// Picks the filter as a user does, in the dialog's combo box, then chooses the file.
Answer fileDialogWithFilter(const QString &fileName, int filter)
{
    // The name and the filter are captured by value, because the answer runs later, when the
    // dialog is open and this call has long returned.
    return [fileName, filter](QWidget *modal) {
        if (auto *combo = modal->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            // Setting the index from code does not emit activated(), which Qt keeps for choices by
            // the user, so the signals are sent by hand below.
            combo->setCurrentIndex(filter);
            // What a click on the item sends.
            emit combo->activated(filter);
            // Called by name because not every Qt version has an activated() signal with a
            // QString. Where it is absent this call fails at run time instead of stopping the
            // build.
            QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, combo->itemText(filter)));
            emit combo->textActivated(combo->itemText(filter));
        }
        // Comes after the filter, so that the dialog already has the chosen format when the name
        // is entered and accepted.
        fileDialogAnswer(fileName)(modal);
    };
}

// Notes where a file dialog starts and the name it proposes, then cancels it.
Answer noteFileDialog(QString *folder, QString *name)
{
    // Writes through the pointers when the dialog opens, so both strings have to live until then.
    // If another kind of window turns up it is closed and the strings stay as they were.
    return [folder, name](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        *folder = dialog->directory().absolutePath();
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            *name = edit->text();
        dialog->reject();
    };
}

QByteArray startOf(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty array, which equals none of the expected
    // beginnings, so the comparison in the caller fails without a check of its own.
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

} // namespace

class TestTableFormatsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatByFilter_data();
    void formatByFilter();
    void xlsLimitExplained();
    void dialogsStartWhereTheUserWas();
    void pictureGetsItsExtension();
    void pictureOfATabNeverShown();
    void pictureNotWritten();
    void copyRows();
    void importRefusesAFifo();

private:
    void feed(const QList<DmmData *> &readings);
    QString exportTo(const QString &fileName, int filter);
    QString importFrom(const QString &fileName);
    ItemData *activeItem() const;

    std::unique_ptr<Widget> window;
    std::unique_ptr<QTemporaryDir> dir;
    // One home for all the tests, while dir and window are made anew for each of them in init().
    QTemporaryDir home;
};

void TestTableFormatsWindow::initTestCase()
{
    // A home of our own with a documents folder, where the dialogs start.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // Set before the first Widget exists, so that folders looked up through HOME are found in the
    // temporary one. With XDG_CONFIG_HOME unset, the configuration folder follows HOME as well.
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
}

void TestTableFormatsWindow::init()
{
    dir = std::make_unique<QTemporaryDir>();
    window = std::make_unique<Widget>();
    QVERIFY(testGauge());
}

void TestTableFormatsWindow::cleanup()
{
    // The window goes first, while its folder still exists. The folder itself is replaced by the
    // next init().
    window.reset();
    // Let the answers of a test that failed halfway give up before the next test starts.
    QTest::qWait(50);
}

void TestTableFormatsWindow::feed(const QList<DmmData *> &readings)
{
    // The qualification is needed although the namespace is in use: inside the class the plain
    // name finds this member and hides the function that takes the window. The same holds for the
    // three wrappers below.
    TableWindow::feed(window.get(), readings);
}

QString TestTableFormatsWindow::exportTo(const QString &fileName, int filter)
{
    return TableWindow::exportTo(window.get(), fileDialogWithFilter(fileName, filter), {});
}

QString TestTableFormatsWindow::importFrom(const QString &fileName)
{
    return TableWindow::importFrom(window.get(), fileName);
}

ItemData *TestTableFormatsWindow::activeItem() const
{
    return TableWindow::activeItem(window.get());
}

void TestTableFormatsWindow::formatByFilter_data()
{
    // The position of the format in the dialog's filter list: 0 for .xls, 1 for .xlsx, 2 for CSV.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow(".xls, the default") << 0 << "readings"
                                       << "readings.xls" << QByteArray("\xD0\xCF\x11\xE0");
    QTest::newRow(".xlsx") << 1 << "readings"
                           << "readings.xlsx" << QByteArray("PK\x03\x04");
    // A CSV file starts with the UTF-8 byte order mark, followed by the N of the "No." heading.
    QTest::newRow("CSV") << 2 << "readings"
                         << "readings.csv"
                         << QByteArray("\xEF\xBB\xBF"
                                       "N");
    // A typed extension is kept even when it disagrees with the filter. The file is called .csv
    // but holds .xlsx data, and as formatByFilter() reads every file back, the import has to
    // recognise the content and not trust the name.
    QTest::newRow("the filter decides, not the name") << 1 << "readings.csv"
                                                      << "readings.csv" << QByteArray("PK\x03\x04");
}

void TestTableFormatsWindow::formatByFilter()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    feed(TestReadings::twelve(QStringLiteral("mil")));
    QCOMPARE(exportTo(dir->filePath(typed), filter), Exported);
    const QString fileName = dir->filePath(written);
    // Exactly one file may exist, so a second one under the typed name without its extension would
    // fail here.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList {written});
    QCOMPARE(startOf(fileName), start);

    QCOMPARE(importFrom(fileName), Imported);
    ItemData *imported = activeItem();
    QVERIFY(imported);
    QCOMPARE(imported->name(), QStringLiteral("Import1"));
    QCOMPARE(imported->readings().size(), 12);
    QCOMPARE(imported->unit(), QStringLiteral("mil"));
    // The third reading is over range, and the flag has to come through each of the formats, not
    // just the number.
    QCOMPARE(imported->readings().at(2)->overRange(), 1);
}

void TestTableFormatsWindow::xlsLimitExplained()
{
    // 65,536 readings, one more than an .xls sheet holds, imported from CSV.
    QByteArray csv("No.,Time,Value,Unit,Basis\n");
    // The heading takes one of the 65,536 rows of an .xls sheet, which leaves 65,535 for readings.
    // This loop writes one more than that.
    for (int row = 1; row <= 65536; ++row)
        csv += QByteArray::number(row) + ",2024-03-05T08:07:09.000,12.5,mil,Fe\n";
    const QString source = dir->filePath(QStringLiteral("many.csv"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
    // Closing writes out what is still buffered. Without it the import could read a shortened
    // file.
    file.close();
    QCOMPARE(importFrom(source), Imported);
    QCOMPARE(activeItem()->readings().size(), 65536);

    const QString message = exportTo(dir->filePath(QStringLiteral("many")), 0);
    QVERIFY2(message.startsWith(ExportFailed + QLatin1Char('\n')), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("65,535")) && message.contains(QLatin1String(".xlsx"))
            && message.contains(QLatin1String("CSV")),
        qPrintable(message));
    // The refused export must not leave a file, not even a partial one. The same readings then go
    // into .xlsx under the same typed name, which shows that only the format was in the way.
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("many.xls"))));
    QCOMPARE(exportTo(dir->filePath(QStringLiteral("many")), 1), Exported);
    QCOMPARE(startOf(dir->filePath(QStringLiteral("many.xlsx"))), QByteArray("PK\x03\x04"));
}

void TestTableFormatsWindow::dialogsStartWhereTheUserWas()
{
    QString folder;
    QString name;
    // Two dialogs follow each other: the first is accepted as it stands, and the file dialog after
    // it is noted and cancelled, so nothing is written.
    answerInTurn({acceptDialog(), noteFileDialog(&folder, &name)});
    find<QAction>(window.get(), "actionExport")->trigger();
    QCOMPARE(folder, QDir(home.filePath(QStringLiteral("Documents"))).absolutePath());
    QCOMPARE(name, QStringLiteral("Measure1"));

    feed(TestReadings::twelve(QStringLiteral("mil")));
    QCOMPARE(exportTo(dir->filePath(QStringLiteral("readings")), 2), Exported);
    // The export above went to dir, and the Import dialog has to open there, so both dialogs share
    // the last folder used. The string still holds the Documents folder from before, so a dialog
    // that never came would fail the comparison.
    answerInTurn({noteFileDialog(&folder, &name)});
    find<QAction>(window.get(), "actionImport")->trigger();
    QCOMPARE(folder, QDir(dir->path()).absolutePath());
}

void TestTableFormatsWindow::pictureGetsItsExtension()
{
    feed(TestReadings::twelve(QStringLiteral("mil")));
    // The answers are lined up before the action is triggered, because the dialogs are modal and
    // the test could not act while they are open.
    answerInTurn({[](QWidget *modal) {
                      modal->findChild<QAbstractButton *>(QStringLiteral("rbChart"))->click();
                      static_cast<QDialog *>(modal)->accept();
                  },
        fileDialogAnswer(dir->filePath(QStringLiteral("chart")))});
    find<QAction>(window.get(), "actionExport")->trigger();
    QTRY_VERIFY(QFileInfo::exists(dir->filePath(QStringLiteral("chart.jpg"))));
    // Only the two bytes that open every JPEG are compared, as those after them depend on the kind
    // of file.
    QCOMPARE(startOf(dir->filePath(QStringLiteral("chart.jpg"))).left(2), QByteArray("\xFF\xD8"));
}

// Chooses the chart picture in the export dialog, then the file, and answers a message box when
// `seen` is given.
void exportChart(const QString &fileName, QString *seen = nullptr)
{
    QList<Answer> answers
        = {[](QWidget *modal) {
               modal->findChild<QAbstractButton *>(QStringLiteral("rbChart"))->click();
               static_cast<QDialog *>(modal)->accept();
           },
            fileDialogAnswer(fileName)};
    if (seen)
        answers.append(messageBoxAnswer(QMessageBox::Ok, seen));
    // This only lines up the answers. The caller triggers actionExport afterwards, and `seen` has
    // to stay alive until the message box has been answered.
    answerInTurn(answers);
}

void TestTableFormatsWindow::pictureOfATabNeverShown()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    feed(TestReadings::twelve(QStringLiteral("mil")));
    const QString before = dir->filePath(QStringLiteral("before.jpg"));
    // Exported while the chart's tab has not been opened yet, so the chart has not been laid out
    // or painted on screen.
    exportChart(before);
    find<QAction>(window.get(), "actionExport")->trigger();
    QTRY_VERIFY(QFileInfo::exists(before));

    // The same picture as the chart paints once its tab is shown.
    auto *tabs = find<QTabWidget>(window.get(), "tabWidget");
    auto *chart = find<QWidget>(window.get(), "chart");
    tabs->setCurrentWidget(tabs->widget(2));
    QTRY_VERIFY(chart->isVisible());
    // The grab is used for its size only. JPEG changes pixels slightly, so the content is compared
    // below with a second export, which has been through the same compression.
    const QImage shown = chart->grab().toImage();
    const QString after = dir->filePath(QStringLiteral("after.jpg"));
    exportChart(after);
    find<QAction>(window.get(), "actionExport")->trigger();
    QTRY_VERIFY(QFileInfo::exists(after));
    const QImage picture(before);
    QCOMPARE(picture.size(), shown.size());
    QCOMPARE(picture, QImage(after));
}

void TestTableFormatsWindow::pictureNotWritten()
{
    feed(TestReadings::twelve(QStringLiteral("mil")));
    QString message;
    // The folder "missing" does not exist, so saving the picture fails and a third window, the
    // message box, has to be answered.
    exportChart(dir->filePath(QStringLiteral("missing/chart.jpg")), &message);
    find<QAction>(window.get(), "actionExport")->trigger();
    QTRY_COMPARE(message, QStringLiteral("The datas is exported failed."));
}

void TestTableFormatsWindow::copyRows()
{
    feed(TestReadings::twelve(QStringLiteral("mil")));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *table = find<QTableView>(window.get(), "tv");
    table->setFocus();
    // The fourth row is selected before the first, and without clearing, so both stay selected.
    // The copied text must still follow the order of the table and not that of the selection.
    table->selectionModel()->select(
        table->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(
        table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Emptied first, so that text left from earlier cannot pass for the result of Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
        QStringLiteral("1\t2024-03-05 08:07:09\t0.49\tmil\tFe\n"
                       "4\t2024-03-05 08:07:12\t2.00\tmil\tNFe\n"));
}

// A FIFO would block the window for as long as no one writes into it.
void TestTableFormatsWindow::importRefusesAFifo()
{
    const QString fileName = dir->filePath(QStringLiteral("readings.csv"));
    // The FIFO has the name of an ordinary CSV file, so the refusal has to come from the kind of
    // file and not from its extension.
    QCOMPARE(mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    const QString message = importFrom(fileName);
    QCOMPARE(message, ImportFailed);
    // There may be no active item at all, so the pointer is tested before its name. An item called
    // Import1 would mean that the refused import had still added one.
    QVERIFY(!activeItem() || activeItem()->name() != QStringLiteral("Import1"));
}

QTEST_MAIN(TestTableFormatsWindow)
#include "tst_tableformatswindow.moc"
