// The conversion of imported sheet rows into readings, and the naming of import items.
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtTest>
#include <cstring>
#include <limits>
#include <memory>

namespace {
// Feeds made-up sheet rows to ImportRows and checks the readings, the problem messages and the
// name proposed for a new import item. A row is a list of cells in the order number, time, value,
// unit, basis; row() varies just the value and the unit, and Tree supplies the item model for the
// naming test. The later tests need no table of expected values: they convert the same cells by
// two routes and demand equal results. Readings made directly by a conversion are raw pointers
// that the test has to delete.
const QString Micrometre = QStringLiteral("\u03bcm");

// Number, time and basis are fixed and acceptable, so a refusal of such a row can come from the
// value or the unit alone.
QVariantList row(const QVariant &value, const QString &unit)
{
    return {1.0, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)), value, unit, QStringLiteral("Fe")};
}

// A tree with the two group nodes and the given items under "Live Data". It owns the items.
class Tree
{
public:
    // The store node becomes row 0 and the live node row 1. The model takes ownership of both
    // nodes, and through them of the children.
    Tree(const QString &storeName, const QString &liveName, const QStringList &items)
    {
        QStandardItem *store = node(storeName);
        QStandardItem *live = node(liveName);
        model.appendRow(store);
        model.appendRow(live);
        for (const QString &name : items)
            live->appendRow(node(name));
    }

    TvItemModel model;

private:
    // The returned node has no owner until it is appended to the model or to another node. Its
    // ItemData belongs to the items vector from the start.
    QStandardItem *node(const QString &name)
    {
        // Group nodes and imports alike get the kind MeasureData, so the names expected in
        // itemName() can follow from the texts alone.
        auto *item = new ItemData(name, ItemData::MeasureData);
        items.emplace_back(item);
        auto *node = new QStandardItem(name);
        // The variant carries a bare pointer, which stays valid as long as the Tree keeps its
        // items.
        node->setData(QVariant::fromValue(item), ItemRole);
        return node;
    }

    std::vector<std::unique_ptr<ItemData>> items;
};
} // namespace

// QtTest pairs each slot with the _data slot of the same name and runs it once per row. No test
// leaves state behind for another, so they can run singly.
class TestImportRows : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void refusedRows_data();
    void refusedRows();
    void timeAndBasis();
    void itemName_data();
    void itemName();
    void appendStopsAtShortRow();
    void rowsStopAtFirstRefusal_data();
    void rowsStopAtFirstRefusal();
    void headerOnlySheetAppendsNothing();
    void blankRows_data();
    void blankRows();
    void numberCellsAsTheirTexts();
    void conversionRemembersNothingWrong();
};

// The text in the sheet's own unit stays as the cell has it, while the other one is converted and
// rounded: 12.5 / 25.4 = 0.492 becomes "0.49", and 2 * 25.4 = 50.8 becomes "51". The values
// themselves are not rounded.
void TestImportRows::conversion_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("valueUm");
    QTest::addColumn<double>("valueMil");
    QTest::addColumn<QString>("textUm");
    QTest::addColumn<QString>("textMil");
    QTest::addColumn<int>("overRange");

    QTest::newRow("12.5 micrometres")
        << QVariant(QStringLiteral("12.5")) << Micrometre << 12.5 << 12.5 / 25.4 << "12.5"
        << "0.49" << 0;
    QTest::newRow("2 mil") << QVariant(QStringLiteral("2")) << "mil" << 50.8 << 2.0 << "51"
                           << "2" << 0;
    // An over-range row has no number: both values are 0.0, the same text serves both units, and
    // overRange carries the direction, -1 below and 1 above.
    QTest::newRow("below range, blanks kept")
        << QVariant(QStringLiteral("   -OL")) << Micrometre << 0.0 << 0.0 << "   -OL"
        << "   -OL" << -1;
    // One blank comes in and four go out: the text is padded to six characters, as long as "
    // -OL" in the row above.
    QTest::newRow("over range with one blank")
        << QVariant(QStringLiteral(" OL")) << "mil" << 0.0 << 0.0 << "    OL"
        << "    OL" << 1;
    // U+039C is the capital of the Greek mu, U+03BC, in Micrometre, so ignoring case is enough to
    // match it.
    QTest::newRow("capital mu counts as micrometres")
        << QVariant(QStringLiteral("25.4")) << QStringLiteral("\u039cM") << 25.4 << 1.0 << "25.4"
        << "1.00" << 0;
    // The micro sign U+00B5 looks like the Greek mu but is another character, and lower-casing
    // does not turn one into the other. Hence a row of its own.
    QTest::newRow("micro sign counts as micrometres")
        << QVariant(QStringLiteral("25.4")) << QStringLiteral("\u00b5m") << 25.4 << 1.0 << "25.4"
        << "1.00" << 0;
    QTest::newRow("um counts as micrometres")
        << QVariant(QStringLiteral("25.4")) << QStringLiteral("Um") << 25.4 << 1.0 << "25.4"
        << "1.00" << 0;
    QTest::newRow("mils count as mil")
        << QVariant(QStringLiteral("2")) << QStringLiteral(" MILS ") << 50.8 << 2.0 << "51"
        << "2" << 0;
    QTest::newRow("numeric cell from another program")
        << QVariant(7.5) << Micrometre << 7.5 << 7.5 / 25.4 << "7.5"
        << "0.30" << 0;
}

void TestImportRows::conversion()
{
    QFETCH(QVariant, value);
    QFETCH(QString, unit);

    // The caller owns the reading. The unique_ptr frees it even when a failing check returns from
    // the test early.
    const std::unique_ptr<DmmData> reading(ImportRows::toReading(row(value, unit)));
    QVERIFY(reading);
    // QtTest compares doubles with a small tolerance, so 12.5 / 25.4 need not match to the last
    // bit here; sameBits() serves where it must.
    QTEST(reading->valueUm(), "valueUm");
    QTEST(reading->valueMil(), "valueMil");
    QTEST(reading->textUm(), "textUm");
    QTEST(reading->textMil(), "textMil");
    QTEST(reading->overRange(), "overRange");
    // The unit is kept as the cell spells it: " MILS " comes back with its blanks and capitals
    // although it is converted as mil.
    QCOMPARE(reading->unit(), unit);
    // A parent would delete the reading as well, a second time after the unique_ptr.
    QVERIFY(!reading->parent());
}

// Each row has one bad cell and the exact message for it. The message quotes the cell's text as it
// stands.
void TestImportRows::refusedRows_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("problem");

    const QString noNumber = QStringLiteral("The value \"%1\" is no number.");
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << Micrometre << noNumber.arg("abc");
    // Numbers need a decimal point, whatever the user's locale; the comma is not read as a
    // separator.
    QTest::newRow("decimal comma")
        << QVariant(QStringLiteral("12,5")) << Micrometre << noNumber.arg("12,5");
    QTest::newRow("lower-case ol is no over-range text")
        << QVariant(QStringLiteral("ol")) << Micrometre << noNumber.arg("ol");
    QTest::newRow("a word holding L")
        << QVariant(QStringLiteral("LOW")) << Micrometre << noNumber.arg("LOW");
    // Found by fuzzing: the chart turned these into pixel positions, which is undefined.
    QTest::newRow("infinity") << QVariant(QStringLiteral("inf")) << Micrometre
                              << noNumber.arg("inf");
    QTest::newRow("NaN") << QVariant(QStringLiteral("nan")) << QStringLiteral("mil")
                         << noNumber.arg("nan");
    // 1e308 is itself a finite double, but times 25.4 it passes the largest one, about 1.8e308. It
    // is refused because the micrometre value would be infinite.
    QTest::newRow("too large to convert")
        << QVariant(QStringLiteral("1e308")) << QStringLiteral("mil") << noNumber.arg("1e308");
    // Here the text itself is beyond the range of a double, so it fails before any conversion
    // between units.
    QTest::newRow("too large for a double")
        << QVariant(QStringLiteral("1e400")) << Micrometre << noNumber.arg("1e400");
    QTest::newRow("empty value") << QVariant() << Micrometre
                                 << QStringLiteral("The value cell is empty.");
    QTest::newRow("blank value") << QVariant(QStringLiteral("  ")) << Micrometre
                                 << QStringLiteral("The value cell is empty.");
    QTest::newRow("empty unit") << QVariant(QStringLiteral("12")) << QString()
                                << QStringLiteral("The unit cell is empty.");
    QTest::newRow("unknown unit") << QVariant(QStringLiteral("12")) << QStringLiteral("mm")
                                  << QStringLiteral("The unit \"mm\" is neither \u03bcm nor mil.");
    // The message quotes the cell's micro sign U+00B5 but names the accepted unit with the Greek
    // mu U+03BC, so the two characters must not be swapped in the expected text.
    QTest::newRow("micro alone") << QVariant(QStringLiteral("12")) << QStringLiteral("\u00b5")
                                 << QStringLiteral(
                                        "The unit \"\u00b5\" is neither \u03bcm nor mil.");
}

void TestImportRows::refusedRows()
{
    QFETCH(QVariant, value);
    QFETCH(QString, unit);

    QString problem;
    // A refusal shows in two ways that must go together: a null pointer and a filled problem text.
    const std::unique_ptr<DmmData> reading(ImportRows::toReading(row(value, unit), &problem));
    QVERIFY(!reading);
    QTEST(problem, "problem");
}

void TestImportRows::timeAndBasis()
{
    const QDateTime time(QDate(2024, 3, 5), QTime(8, 7, 9));
    // The row is written out because row() fixes the time and the basis. Its sixth cell shows that
    // cells after the basis do no harm.
    std::unique_ptr<DmmData> reading(ImportRows::toReading(
        {1.0, time, QStringLiteral("3"), Micrometre, QStringLiteral("NFe"), QStringLiteral("x")}));
    QVERIFY(reading);
    QCOMPARE(reading->time(), time);
    QCOMPARE(reading->basis(), QStringLiteral("NFe"));

    // A time cell that is no date-time gives a reading with an invalid time, not a failure.
    reading.reset(ImportRows::toReading(
        {1.0, QStringLiteral("yesterday"), QStringLiteral("3"), Micrometre, QString()}));
    QVERIFY(reading);
    QVERIFY(!reading->time().isValid());
    QCOMPARE(reading->basis(), QString());
}

// The expected number is one more than the count of node names that begin with "Import", capital
// included. "Important" and "import1" give a count of 1 and so "Import2"; "Import1" below a group
// node called "Imported store" gives 2 and so "Import3".
void TestImportRows::itemName_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QString>("expected");

    const QString store = QStringLiteral("Store Data");
    QTest::newRow("no import yet") << QStringList {"Measure1"} << store << "Import1";
    QTest::newRow("after two imports")
        << QStringList {"Measure1", "Import1", "Import2"} << store << "Import3";
    QTest::newRow("a deleted import frees its number")
        << QStringList {"Measure1", "Import2"} << store << "Import2";
    QTest::newRow("Important counts, import1 does not")
        << QStringList {"Important", "import1"} << store << "Import2";
    QTest::newRow("group nodes are counted too")
        << QStringList {"Import1"} << QStringLiteral("Imported store") << "Import3";
}

void TestImportRows::itemName()
{
    QFETCH(QStringList, items);
    QFETCH(QString, storeName);

    const Tree tree(storeName, QStringLiteral("Live Data"), items);
    QTEST(ImportRows::itemName(tree.model), "expected");
}

void TestImportRows::appendStopsAtShortRow()
{
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    // The fourth row lacks the basis cell. The good row after it shows that conversion stops there
    // instead of skipping the short row.
    const QList<QVariantList> rows = {
        {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value"),
            QStringLiteral("Unit"), QStringLiteral("Basis")},
        row(QStringLiteral("10"), Micrometre),
        row(QStringLiteral("20"), QStringLiteral("mil")),
        {2.0, QDateTime(), QStringLiteral("30"), Micrometre},
        row(QStringLiteral("40"), Micrometre),
    };

    // False reports the stop, yet the two readings before the short row stay in the item. A caller
    // must not take false to mean that nothing was appended.
    QVERIFY(!ImportRows::appendReadings(&item, rows));
    const QList<DmmData *> readings = item.readings();
    QCOMPARE(readings.size(), 2);
    QCOMPARE(readings.at(0)->textUm(), QStringLiteral("10"));
    QCOMPARE(readings.at(1)->textMil(), QStringLiteral("20"));
    // Statistics are left for the caller to update once.
    QCOMPARE(item.statistics()->num, 0);
}

// Row numbers in the messages count from 1 and include the header, so the first data row is row 2.
void TestImportRows::rowsStopAtFirstRefusal_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QStringList>("texts"); // the value texts of the readings kept
    QTest::addColumn<QString>("problem");

    const QVariantList header {QStringLiteral("No."), QStringLiteral("Time"),
        QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Basis")};
    const QVariantList empty {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    // Null texts and a blank one, to show that a row counts as blank by its text and not only when
    // its cells hold no value.
    const QVariantList blankTexts {QString(), QStringLiteral(" "), QString(), QString(), QString()};
    const QVariantList ten = row(QStringLiteral("10"), Micrometre);
    const QVariantList over = row(QStringLiteral("    OL"), QStringLiteral("mil"));

    QTest::newRow("every row converts")
        << QList<QVariantList> {header, ten, over} << QStringList {"10", "    OL"} << QString();
    QTest::newRow("blank rows at the end end quietly") << QList<QVariantList> {header, ten, empty,
        blankTexts, empty} << QStringList {"10"} << QString();
    // The same blank row that ends a sheet quietly is an error once a filled row follows, so it
    // can't be judged without looking at the rows after it.
    QTest::newRow("blank row before the end") << QList<QVariantList> {header, ten, empty,
        over} << QStringList {"10"} << QStringLiteral("Row 3: The value cell is empty.");
    // The readings before the refused row are kept, and the good row after it is not converted.
    QTest::newRow("unknown unit in row 4")
        << QList<QVariantList> {header, ten, over, row(QStringLiteral("3"), QStringLiteral("in")),
               ten}
        << QStringList {"10", "    OL"}
        << QStringLiteral("Row 4: The unit \"in\" is neither \u03bcm nor mil.");
    QTest::newRow("text in the first row")
        << QList<QVariantList> {header, row("abc", Micrometre)} << QStringList {}
        << QStringLiteral("Row 2: The value \"abc\" is no number.");
    QTest::newRow("header only") << QList<QVariantList> {header} << QStringList {} << QString();
    QTest::newRow("header and blank rows")
        << QList<QVariantList> {header, empty, empty} << QStringList {} << QString();
}

void TestImportRows::rowsStopAtFirstRefusal()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QStringList, texts);
    QFETCH(QString, problem);

    // Starting with a text proves that toReadings() clears the problem when all goes well; an
    // empty start would hide a missing clear.
    QString found = QStringLiteral("not cleared");
    const QList<DmmData *> readings = ImportRows::toReadings(rows, &found);
    QStringList kept;
    // Picks the text in the unit the row was given in, which is the cell's own text rather than a
    // converted one.
    for (const DmmData *reading : readings)
        kept << (reading->unit() == Micrometre ? reading->textUm() : reading->textMil());
    // Deleted before the comparisons, because a failing QCOMPARE returns at once and would leak
    // the readings.
    qDeleteAll(readings);
    QCOMPARE(kept, texts);
    QCOMPARE(found, problem);
}

void TestImportRows::headerOnlySheetAppendsNothing()
{
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    // A header of one cell would be too short for a data row, but the first row is dropped without
    // that check. A sheet without rows succeeds too.
    QVERIFY(ImportRows::appendReadings(&item, {{QStringLiteral("No.")}}));
    QVERIFY(ImportRows::appendReadings(&item, {}));
    QVERIFY(item.readings().isEmpty());
}

// There is no column for the expected answer: blankRows() derives it from the cell's text.
void TestImportRows::blankRows_data()
{
    QTest::addColumn<QVariant>("cell");

    QTest::newRow("no value") << QVariant();
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("blanks, tab and line break") << QVariant(QStringLiteral(" \t\r\n "));
    // Neither is an ASCII blank, but QString::trimmed() removes both, so the row counts as blank.
    QTest::newRow("no-break space") << QVariant(QStringLiteral("\u00a0\u3000"));
    QTest::newRow("text") << QVariant(QStringLiteral(" x "));
    QTest::newRow("zero") << QVariant(0.0);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    // An invalid date-time has an empty text and so counts as blank, whereas zero, false and NaN
    // have texts and do not.
    QTest::newRow("invalid date-time") << QVariant(QDateTime());
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)));
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("integer") << QVariant(0);
    QTest::newRow("blank bytes") << QVariant(QByteArray("  "));
}

// A row is blank when every cell's text is, whatever the cell holds, and wherever in the row
// the cell stands.
void TestImportRows::blankRows()
{
    QFETCH(QVariant, cell);

    // The plain definition of blank, by way of the text. isBlank() has to agree with it for every
    // type of cell in the table.
    const bool blank = cell.toString().trimmed().isEmpty();
    const QVariant space(QStringLiteral(" "));
    for (int column = 0; column < 5; ++column) {
        // The other four cells are blank in two ways, no value and a single space, so the cell
        // under test alone decides the answer.
        QVariantList row {space, QVariant(), space, QVariant(), space};
        row[column] = cell;
        QCOMPARE(ImportRows::isBlank(row), blank);
        // The index wraps round, so for column 4 the filled cell is column 0. It thus stands after
        // the tested cell or, once, before it, and must be found either way.
        row[(column + 1) % 5] = QStringLiteral("1");
        QVERIFY(!ImportRows::isBlank(row));
    }
}

namespace {
// Compares the bytes because == takes 0.0 and -0.0 for equal, and QCOMPARE also lets nearly equal
// doubles pass.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// A number cell converts as the text of its number does, whatever the number: the conversion
// takes the number as it is rather than reading its text back.
void TestImportRows::numberCellsAsTheirTexts()
{
    // Edge values first: both zeros, subnormals such as 5e-324, and 1e308, which is accepted in
    // micrometres but overflows when converted from mil.
    QList<double> numbers = {0.0, -0.0, 12.5, 0.1, 1.0 / 3.0, 1e-310, 5e-324, 1e300, 1e308, -1e308,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    QRandomGenerator random(4711);
    for (int i = 0; i < 5000; ++i) {
        const quint64 bits = random.generate64();
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        numbers.append(number);
        // Everyday values from 0 to 9999.9 in steps of 0.1, since random bits seldom give a number
        // of ordinary size.
        numbers.append(double(random.bounded(100000)) / 10.0);
    }
    for (const double number : qAsConst(numbers)) {
        for (const QString &unit : {Micrometre, QStringLiteral("mil")}) {
            QString fromNumberProblem;
            QString fromTextProblem;
            const std::unique_ptr<DmmData> fromNumber(
                ImportRows::toReading(row(number, unit), &fromNumberProblem));
            const std::unique_ptr<DmmData> fromText(
                ImportRows::toReading(row(QVariant(number).toString(), unit), &fromTextProblem));
            // Both routes must accept or both refuse, and a refusal must give the same message.
            QCOMPARE(bool(fromNumber), bool(fromText));
            QCOMPARE(fromNumberProblem, fromTextProblem);
            // The check above has made sure that both pointers are null or neither is, so testing
            // one covers the other.
            if (!fromNumber)
                continue;
            QVERIFY(sameBits(fromNumber->valueUm(), fromText->valueUm()));
            QVERIFY(sameBits(fromNumber->valueMil(), fromText->valueMil()));
            QCOMPARE(fromNumber->textUm(), fromText->textUm());
            QCOMPARE(fromNumber->textMil(), fromText->textMil());
            QCOMPARE(fromNumber->overRange(), fromText->overRange());
        }
    }
}

// One conversion for many rows gives what a fresh one gives each row: repeated value texts in
// either unit, units that change from row to row, and more distinct or longer texts than it keeps.
void TestImportRows::conversionRemembersNothingWrong()
{
    // The first four units are accepted and the last three refused, so failed rows are mixed in
    // between good ones.
    const QStringList units = {Micrometre, QStringLiteral("mil"), QStringLiteral(" MILS "),
        QStringLiteral("Um"), QStringLiteral("mm"), QString(), QStringLiteral(" ")};
    const QVariantList odd = {QStringLiteral("OL"), QStringLiteral(" -OL"), QStringLiteral("ol"),
        QString(), QStringLiteral("  "), QStringLiteral("abc"), QStringLiteral("1e400"),
        QStringLiteral("1e308"), QStringLiteral("-0"), QStringLiteral(" 12.5 "), QVariant(), 0.0,
        -0.0, 12.5, 1e308, std::numeric_limits<double>::infinity(),
        QString(40, QLatin1Char('7')) + QStringLiteral(".5"),
        QString(40, QLatin1Char(' ')) + QStringLiteral("-OL")};
    QRandomGenerator random(1234);
    // Made once, outside the loop: what it remembers from earlier rows is what this test is about.
    // A new one per row would test nothing.
    RowConversion conversion;
    for (int i = 0; i < 60000; ++i) {
        QVariant value;
        // One row in four takes an odd value and one a rising number; the other half draws from
        // the small set in the default case.
        switch (random.bounded(4)) {
        case 0:
            value = odd.at(random.bounded(odd.size()));
            break;
        case 1: // more distinct texts than the conversion keeps
            // The integer division comes first, so i = 60 and i = 61 both give 30 / 10.0 = "3".
            // The texts rise to "2999.9", up to 30000 different ones.
            value = QString::number(i / 2 / 10.0);
            break;
        default:
            // Just 300 different texts, "0" to "29.9", so each comes back about a hundred times
            // and meets changing units.
            value = QString::number(random.bounded(300) / 10.0);
        }
        // The unit is drawn apart from the value, so a text seen in micrometres soon returns in
        // mil. A result remembered by the text alone would then be wrong.
        const QVariantList cells = row(value, units.at(random.bounded(units.size())));
        QString kept;
        QString fresh;
        const std::unique_ptr<DmmData> fromKept(conversion.toReading(cells, &kept));
        // The reference: a conversion of this row alone, with nothing carried over from earlier
        // rows.
        const std::unique_ptr<DmmData> fromFresh(ImportRows::toReading(cells, &fresh));
        QCOMPARE(bool(fromKept), bool(fromFresh));
        QCOMPARE(kept, fresh);
        if (!fromKept)
            continue;
        QVERIFY(sameBits(fromKept->valueUm(), fromFresh->valueUm()));
        QVERIFY(sameBits(fromKept->valueMil(), fromFresh->valueMil()));
        QCOMPARE(fromKept->textUm(), fromFresh->textUm());
        QCOMPARE(fromKept->textMil(), fromFresh->textMil());
        QCOMPARE(fromKept->overRange(), fromFresh->overRange());
        // Units that convert alike, such as "mil" and " MILS ", must still come back in this row's
        // spelling, not in that of an earlier row.
        QCOMPARE(fromKept->unit(), fromFresh->unit());
        QCOMPARE(fromKept->basis(), fromFresh->basis());
        QCOMPARE(fromKept->time(), fromFresh->time());
    }
}

// A QCoreApplication is enough, as no window is shown. The moc include has to follow because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImportRows)
#include "tst_importrows.moc"
