// The display panel at the window's smallest size: every statistics, value, basis and unit
// label shows its whole text, and the two statistics of a row keep a gap between them.
#include "app/widget.h"
#include "tests/support/windowtest.h"

#include <QLabel>
#include <QtTest>

// Writes the texts straight into the seven labels, shrinks the window and compares font widths
// with label rectangles, so neither a gauge nor readings are needed.
class DisplayPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void textsFitAtTheSmallestSize_data();
    void textsFitAtTheSmallestSize();
};

void DisplayPanelTest::textsFitAtTheSmallestSize_data()
{
    QTest::addColumn<QString>("num");
    QTest::addColumn<QString>("avg");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("unit");

    QTest::newRow("a million readings in micrometres") << "Num:1000000"
                                                       << "Avg:1250.0"
                                                       << "Min:1249.9"
                                                       << "Max:1250.0"
                                                       << "1250.0"
                                                       << "NFe"
                                                       << "\u03bcm";
    QTest::newRow("a million readings in mil") << "Num:1000000"
                                               << "Avg:49.21"
                                               << "Min:49.20"
                                               << "Max:49.21"
                                               << "49.21"
                                               << "Fe"
                                               << "mils";
    // The leading blanks are part of the texts and count towards their width.
    QTest::newRow("over range") << "Num:999999"
                                << "Avg: OL"
                                << "Min:-OL"
                                << "Max: OL"
                                << "    OL"
                                << "NFe"
                                << "mil";
    QTest::newRow("micro sign and plain um") << "Num:65535"
                                             << "Avg:125.0"
                                             << "Min:0.0"
                                             << "Max:1250.0"
                                             << "   -OL"
                                             << "NFe"
                                             << "um";
    // U+00B5 is the micro sign, a different character from the Greek letter U+03BC in the first
    // row. A font may draw the two with different widths, so each has its row.
    QTest::newRow("micro sign") << "Num:1000000"
                                << "Avg:1000.5"
                                << "Min:1000.0"
                                << "Max:1001.0"
                                << "1000.5"
                                << "Fe"
                                << "\u00b5m";
}

void DisplayPanelTest::textsFitAtTheSmallestSize()
{
    QFETCH(QString, num);
    QFETCH(QString, avg);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, value);
    QFETCH(QString, basis);
    QFETCH(QString, unit);

    Widget window;
    window.show();
    // Sizes are measured on a window that is really on the screen, when its styles and layouts
    // have been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QPair<const char *, QString>> texts
        = {{"lcdNum", num}, {"lcdAvg", avg}, {"lcdMin", min}, {"lcdMax", max}, {"lcdValue", value},
            {"lcdBasis", basis}, {"lcdUnit", unit}};
    for (const auto &text : texts)
        WindowTest::find<QLabel>(&window, text.first)->setText(text.second);
    // The smallest size the window can be given.
    window.resize(1, 1);
    // The request for 1 by 1 is raised to the least size, taken per direction as the larger of the
    // set minimum and the layout's own. A set minimum of 0 by 300 and a hint of 420 by 280 would
    // give 420 by 300. The comparison is retried because the window system may answer later. The
    // texts are set before, so the hint can take them into account.
    QTRY_COMPARE(window.size(), window.minimumSize().expandedTo(window.minimumSizeHint()));

    for (const auto &text : texts) {
        auto *label = WindowTest::find<QLabel>(&window, text.first);
        // The width is taken with the label's own font, since the labels need not share one.
        const int needed = label->fontMetrics().horizontalAdvance(text.second);
        QVERIFY2(label->contentsRect().width() >= needed,
            qPrintable(QStringLiteral("%1 \"%2\": %3 px for %4 px of text")
                           .arg(text.first, text.second)
                           .arg(label->contentsRect().width())
                           .arg(needed)));
        // Inside the panel, not cut off by its frame.
        const QWidget *panel = label->parentWidget();
        // A label's geometry is in its parent's coordinates, as is the parent's contentsRect(), so
        // the two can be compared directly.
        QVERIFY2(panel->contentsRect().contains(label->geometry()), text.first);
    }
    // The two statistics of a row do not run together.
    const char *const rows[][2] = {{"lcdNum", "lcdAvg"}, {"lcdMin", "lcdMax"}};
    for (const auto &pair : rows) {
        auto *left = WindowTest::find<QLabel>(&window, pair[0]);
        auto *right = WindowTest::find<QLabel>(&window, pair[1]);
        const int leftTextEnd
            = left->geometry().left() + left->fontMetrics().horizontalAdvance(left->text());
        // Counted from the end of the left text, not from the edge of its label, which may be
        // wider. A label at 10 with 90 px of text ends at 100; if the right one starts at 112 the
        // gap is 12, enough for a blank of up to 6 px.
        const int gap = right->geometry().left() - leftTextEnd;
        QVERIFY2(gap >= left->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2,
            qPrintable(QStringLiteral("%1 px between %2 and %3")
                           .arg(gap)
                           .arg(QLatin1String(pair[0]), QLatin1String(pair[1]))));
    }
}

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(DisplayPanelTest)
#include "tst_displaypanel.moc"
