// The table's row header is as wide as a plain QHeaderView over the same rows.
#include "items/rowheaderview.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <functional>

namespace {
// A table of `rows` rows whose header the given set-up labels.
void fillRows(
    QStandardItemModel &model, int rows, const std::function<void(QStandardItemModel &)> &labels)
{
    // Rows are set before the labels run: a set-up may loop over rowCount(), and
    // QStandardItemModel refuses header data for a row it does not have.
    model.setRowCount(rows);
    model.setColumnCount(2);
    labels(model);
}

// The yardstick is a fresh QTableView with the header Qt gives it. The font is passed in because
// it decides how wide a label is.
QSize plainHint(QStandardItemModel &model, const QFont &font)
{
    QTableView view;
    view.setFont(font);
    view.setModel(&model);
    return view.verticalHeader()->sizeHint();
}
} // namespace

using Labels = std::function<void(QStandardItemModel &)>;
Q_DECLARE_METATYPE(Labels)

class TestRowHeaderView : public QObject
{
    Q_OBJECT
private slots:
    void widthOfPlainHeader_data();
    void widthOfPlainHeader();
    void followsAFontChange();
};

void TestRowHeaderView::widthOfPlainHeader_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<Labels>("labels");

    const Labels numbered = [](QStandardItemModel &) {};
    // An empty string is still header data, so it replaces the default number instead of letting
    // it show through.
    const Labels empty = [](QStandardItemModel &m) {
        for (int row = 0; row < m.rowCount(); ++row)
            m.setHeaderData(row, Qt::Vertical, QString());
    };
    QTest::newRow("no rows") << 0 << numbered;
    QTest::newRow("rows numbered 1 to 12,000") << 12000 << numbered;
    QTest::newRow("rows without labels") << 500 << empty;
    // The labelled row sits in the middle of 300, while QHeaderView takes its hint from sections
    // near both ends, so the widest label need not decide the width.
    QTest::newRow("one wide label among many") << 300 << Labels([](QStandardItemModel &m) {
        m.setHeaderData(150, Qt::Vertical, QStringLiteral("a label wider than the numbers"));
    });
    QTest::newRow("a bold row") << 300 << Labels([](QStandardItemModel &m) {
        QFont big;
        big.setPointSize(30);
        m.setHeaderData(7, Qt::Vertical, big, Qt::FontRole);
    });
    // A size given under this role takes the place of the one measured from the label.
    QTest::newRow("a row with its own size") << 300 << Labels([](QStandardItemModel &m) {
        m.setHeaderData(9, Qt::Vertical, QSize(123, 45), Qt::SizeHintRole);
    });
}

void TestRowHeaderView::widthOfPlainHeader()
{
    QFETCH(int, rows);
    QFETCH(Labels, labels);
    QStandardItemModel model;
    fillRows(model, rows, labels);

    QTableView view;
    view.setVerticalHeader(new RowHeaderView(&view));
    view.setModel(&model);

    QCOMPARE(view.verticalHeader()->sizeHint(), plainHint(model, view.font()));
    // Rows appended later, as readings arrive, are measured too.
    model.appendRow(new QStandardItem);
    // Row indexes start at 0, so the appended row has the index held in rows: 0 in the empty
    // table, 300 after 300 rows.
    model.setHeaderData(rows, Qt::Vertical, QStringLiteral("appended row, wider than the rest"));
    QCOMPARE(view.verticalHeader()->sizeHint(), plainHint(model, view.font()));
}

void TestRowHeaderView::followsAFontChange()
{
    QStandardItemModel model;
    fillRows(model, 200, [](QStandardItemModel &) {});
    QTableView view;
    view.setVerticalHeader(new RowHeaderView(&view));
    view.setModel(&model);
    const QSize before = view.verticalHeader()->sizeHint();

    QFont large = view.font();
    large.setPointSize(large.pointSize() * 3);
    view.setFont(large);

    // Without this check the comparison below would also pass if the font had reached neither
    // header.
    QVERIFY(view.verticalHeader()->sizeHint() != before);
    QCOMPARE(view.verticalHeader()->sizeHint(), plainHint(model, large));
}

QTEST_MAIN(TestRowHeaderView)
#include "tst_rowheaderview.moc"
