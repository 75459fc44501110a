// Workbooks at the edges, imported through the window's Import command: an empty workbook,
// three sheets with the second one active, sheets protected with a password, a workbook
// encrypted with one, and the largest sheet (65,536 rows: a header and 65,535 readings), once
// made by another program with most rows empty and once written whole by our export. The
// fixtures and how they were made: fixtures/README.md.
#include "export/tablesheet.h"
#include "export/workbook.h"
#include "items/datamodel.h"
#include "tests/device/gaugewindow.h"
#include "tests/faults/dialoganswers.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Imported = QStringLiteral("The datas is imported successfully.");
const QString ImportFailed = QStringLiteral("The datas is imported failed.");

QString fixture(const QString &name)
{
    return QStringLiteral(T3861_SOURCE_DIR "/tests/faults/fixtures/") + name;
}

// The readings of a sheet row range, as the value texts the table shows.
QStringList valueTexts(const QAbstractItemModel *table, int from, int to)
{
    QStringList texts;
    for (int row = from; row < to; ++row)
        texts.append(table->index(row, 2).data().toString());
    return texts;
}

} // namespace

class WorkbookFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void foreignWorkbook_data();
    void foreignWorkbook();
    void largestSheetWrittenByTheExport();

private:
    // Imports the file through the Import command; returns the message shown.
    QString importFrom(const QString &fileName);
    QStringList liveItems() const
    {
        QStringList names;
        const QModelIndex live = m_window->tree()->model()->index(1, 0);
        for (int row = 0; row < m_window->tree()->model()->rowCount(live); ++row)
            names.append(m_window->measureNode(row).data().toString());
        return names;
    }

    std::unique_ptr<GaugeWindow> m_window;
};

void WorkbookFaultsTest::init()
{
    m_window = std::make_unique<GaugeWindow>();
}

void WorkbookFaultsTest::cleanup()
{
    m_window.reset();
}

QString WorkbookFaultsTest::importFrom(const QString &fileName)
{
    QString message;
    DialogAnswers answers(
        {DialogAnswers::chooseFile(fileName), DialogAnswers::noteMessage(&message)});
    m_window->action("actionImport")->trigger();
    if (!answers.unexpected.isEmpty())
        qWarning("unexpected dialogs: %s", qPrintable(answers.unexpected.join(", ")));
    return message;
}

void WorkbookFaultsTest::foreignWorkbook_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("readings");
    QTest::addColumn<QStringList>("firstValues");
    QTest::addColumn<QStringList>("lastValues");

    // A sheet without a reading makes no item.
    QTest::newRow("empty workbook")
        << "empty-workbook.xls" << ImportFailed + QStringLiteral("\nThe sheet holds no reading.")
        << -1 << QStringList() << QStringList();
    QTest::newRow("three sheets, the second one active")
        << "three-sheets-second-active.xls" << Imported << 3
        << QStringList {"101.5", "202.5", "303.5"} << QStringList {"303.5"};
    QTest::newRow("sheets protected with a password")
        << "sheet-protected.xls" << Imported << 2 << QStringList {"21.5", "22.5"}
        << QStringList {"22.5"};
    QTest::newRow("encrypted with a password")
        << "password-encrypted.xls" << ImportFailed << -1 << QStringList() << QStringList();
    // The rows between are empty: no reading, so the import stops at the first of them and says
    // where, keeping the rows before it.
    QTest::newRow("65,535 rows, most of them empty")
        << "sparse-65535-rows.xls"
        << ImportFailed + QStringLiteral("\nRow 5: The value cell is empty.") << 3
        << QStringList {"11.5", "12.5", "13.5"} << QStringList {"13.5"};
}

void WorkbookFaultsTest::foreignWorkbook()
{
    QFETCH(QString, file);
    QFETCH(int, readings);
    QFETCH(QStringList, firstValues);
    QFETCH(QStringList, lastValues);

    QTEST(importFrom(fixture(file)), "message");
    QVERIFY(m_window->tree()->isEnabled());
    if (readings < 0) {
        // Nothing was read: no item is made, and the active one stays active.
        QCOMPARE(liveItems(), QStringList {"Measure1"});
        QVERIFY(m_window->measureNode(0).data(ActiveRole).toBool());
        return;
    }
    QCOMPARE(liveItems(), QStringList({"Measure1", "Import1"}));
    const ItemData *item = GaugeWindow::itemOf(m_window->measureNode(1));
    QCOMPARE(item->dataType(), ItemData::ImportData);
    QCOMPARE(item->readings().size(), readings);
    QCOMPARE(m_window->table()->rowCount(), readings);
    QCOMPARE(m_window->statistics().first(), QStringLiteral("Num:%1").arg(readings));
    QCOMPARE(valueTexts(m_window->table(), 0, firstValues.size()), firstValues);
    QCOMPARE(valueTexts(m_window->table(), readings - lastValues.size(), readings), lastValues);
}

void WorkbookFaultsTest::largestSheetWrittenByTheExport()
{
    constexpr int Readings = 65535;
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("largest.xls"));
    {
        ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
        item.setUnit(Micrometre);
        for (int i = 0; i < Readings; ++i) {
            DmmData *reading = newReading(i % 1300, Micrometre);
            reading->setTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(i));
            item.appendReading(reading, false);
        }
        DataModel table;
        table.setItem(&item);
        table.setReadings(item.readings());
        Workbook book;
        QVERIFY(TableSheet::fill(book.firstSheet(), table));
        QVERIFY(book.saveAs(fileName));
        table.clear();
    }

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(importFrom(fileName), Imported);
    qInfo("%d readings imported in %lld ms", Readings, clock.elapsed());
    const QList<DmmData *> imported = GaugeWindow::itemOf(m_window->measureNode(1))->readings();
    QCOMPARE(imported.size(), Readings);
    for (int i = 0; i < Readings; i += 4369) {
        QCOMPARE(imported.at(i)->time(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(i));
        QCOMPARE(imported.at(i)->valueUm(), double(i % 1300));
        QCOMPARE(imported.at(i)->unit(), Micrometre);
    }
    QCOMPARE(
        imported.last()->time(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(Readings - 1));
    QCOMPARE(m_window->table()->rowCount(), Readings);
    QCOMPARE(m_window->statistics().first(), QStringLiteral("Num:%1").arg(Readings));
}

QTEST_MAIN(WorkbookFaultsTest)
#include "tst_workbookfaults.moc"
