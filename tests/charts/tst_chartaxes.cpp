// The trend chart's scale and axes, checked on the drawn picture.
#include "chartfixture.h"

#include <QtTest>
#include <algorithm>

using namespace ChartFixture;
using namespace PictureCheck;

namespace {

// Some black and some white pixels along a grid line: dotted, not solid.
bool dotted(const QImage &picture, const QPoint &from, const QPoint &step, int length)
{
    // Pixels of other colours, such as the orange data line crossing a grid line, count on neither
    // side.
    int black = 0;
    int white = 0;
    for (int i = 0; i < length; ++i) {
        const QPoint p = from + i * step;
        if (isBlack(picture, p.x(), p.y()))
            ++black;
        else if (picture.pixel(p) == qRgb(255, 255, 255))
            ++white;
    }
    // A solid line has no white pixels and an empty row has no black ones, so both fail.
    return black > 0 && white > black;
}

} // namespace

class ChartAxesTest : public QObject
{
    Q_OBJECT
private slots:
    void xTicks_data();
    void xTicks();
    void yTicks_data();
    void yTicks();
    void titles();
};

void ChartAxesTest::xTicks_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("plotWidth");
    // Ticks are offsets in pixels from the plot's left edge, and labelledPoints holds, in the same
    // order, the index of the point whose time stands under each tick.
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QList<int>>("labelledPoints");
    QTest::newRow("single point, wide plot") << 1 << 300 << QList<int> {0} << QList<int> {0};
    QTest::newRow("single point, 80 pixels") << 1 << 80 << QList<int> {0} << QList<int> {0};
    QTest::newRow("single point, 30 pixels") << 1 << 30 << QList<int> {} << QList<int> {};
    QTest::newRow("ten points in 500 pixels")
        << 10 << 500 << QList<int> {0, 100, 200, 300, 400} << QList<int> {0, 2, 4, 6, 8};
    // Points lie 500 / 7 = 71.43 pixels apart, so points 2 and 4 fall at 142.86 and 285.71, which
    // round to 143 and 286.
    QTest::newRow("seven points, two per tick, rounded")
        << 7 << 500 << QList<int> {0, 143, 286} << QList<int> {0, 2, 4};
    // Half a pixel per point makes 200 points span the same 100 pixels between ticks as two points
    // do in the row of ten.
    QTest::newRow("1000 points step by 200")
        << 1000 << 500 << QList<int> {0, 100, 200, 300, 400} << QList<int> {0, 200, 400, 600, 800};
    QTest::newRow("no data") << 0 << 500 << QList<int> {} << QList<int> {};
}

void ChartAxesTest::xTicks()
{
    QFETCH(int, points);
    QFETCH(int, plotWidth);
    QFETCH(QList<int>, ticks);
    QFETCH(QList<int>, labelledPoints);
    // Equal values keep the vertical scale out of the test; zero points give an empty list and so
    // an empty chart.
    auto chart = makeChart(plotWidth, 300, QVector<double>(points, 5.0).toList());
    const QImage picture = shot(*chart);
    const QRect plot = plotArea(*chart);

    QList<int> drawnTicks;
    for (int x = 0; x < picture.width(); ++x) {
        // Three rows below the plot only tick marks are expected in black. Every black pixel is
        // recorded, so a mark two pixels wide would fail the comparison too.
        if (isBlack(picture, x, plot.bottom() + 3))
            drawnTicks.append(x - plot.left());
    }
    QCOMPARE(drawnTicks, ticks);
    for (int i = 0; i < ticks.size(); ++i) {
        const int x = plot.left() + ticks.at(i);
        QVERIFY(dotted(picture, QPoint(x, plot.top()), QPoint(0, 1), plot.height() / 2));
        const QString text = timeText(labelledPoints.at(i));
        const int w = textWidth(text);
        QVERIFY2(textAt(picture, text, QRect(x - w / 2, plot.bottom() + 7, w, textHeight())),
            qPrintable(text));
    }
}

void ChartAxesTest::yTicks_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("step");
    // Both lists start with the zero label and run away from the zero line, so an entry's position
    // times step gives its value.
    QTest::addColumn<QStringList>("above");
    QTest::addColumn<QStringList>("below");
    // All in a 300-pixel-high plot. The fitted range grows by a tenth at both ends.
    QTest::newRow("values 10 to 50")
        << QList<double> {10, 30, 50} << 1 << -1.1 << 55.0 << 10.0
        << QStringList {"0.0", "10.0", "20.0", "30.0", "40.0", "50.0"} << QStringList {"0.0"};
    QTest::newRow("negative values") << QList<double> {-40, -10, 20} << 1 << -44.0 << 22.0 << 10.0
                                     << QStringList {"0.0", "10.0", "20.0"}
                                     << QStringList {"0.0", "-10.0", "-20.0", "-30.0", "-40.0"};
    // Three steps of 0.3 reach 0.9; a fourth would be 1.2, outside the range, so four labels are
    // expected on each side.
    QTest::newRow("all zero keeps -1.1 to 1.1")
        << QList<double> {0, 0, 0} << 1 << -1.1 << 1.1 << 0.3
        << QStringList {"0.0", "0.3", "0.6", "0.9"} << QStringList {"0.0", "-0.3", "-0.6", "-0.9"};
    // Each list holds just the zero label, so the step of 0 is multiplied only by index 0.
    QTest::newRow("no data: the zero tick alone") << QList<double> {} << 1 << -1.1 << 1.1 << 0.0
                                                  << QStringList {"0.0"} << QStringList {"0.0"};
    // 90800 plus a tenth is 99880, just short of 100000, so 90.0k is the last label. Zero carries
    // no suffix.
    QTest::newRow("thousands print k")
        << QList<double> {0, 90800} << 1 << -1.1 << 99880.0 << 10000.0
        << QStringList {"0.0", "10.0k", "20.0k", "30.0k", "40.0k", "50.0k", "60.0k", "70.0k",
               "80.0k", "90.0k"}
        << QStringList {"0.0"};
    QTest::newRow("millions print M, decimals kept")
        << QList<double> {9090900} << 2 << -1.1 << 9999990.0 << 1000000.0
        << QStringList {"0.00", "1.00M", "2.00M", "3.00M", "4.00M", "5.00M", "6.00M", "7.00M",
               "8.00M", "9.00M"}
        << QStringList {"0.00"};
    // Ten steps would make 1100000000000500, just past the top of 1.1e15, so nine labels follow
    // zero. The extra 50 per step is far below the one decimal shown in millions, which is why the
    // labels look like round multiples.
    QTest::newRow("a huge value steps in fifties")
        << QList<double> {1e15} << 1 << -1.1 << 1.1e15 << 110000000000050.0
        << QStringList {"0.0", "110000000.0M", "220000000.0M", "330000000.0M", "440000000.0M",
               "550000000.0M", "660000000.0M", "770000000.0M", "880000000.0M", "990000000.0M"}
        << QStringList {"0.0"};
}

void ChartAxesTest::yTicks()
{
    QFETCH(QList<double>, values);
    QFETCH(int, decimals);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(double, step);
    QFETCH(QStringList, above);
    QFETCH(QStringList, below);
    auto chart = makeChart(500, 300, values);
    // The decimals must be set before the picture is taken, because setting them does not repaint
    // by itself.
    chart->setDecimals(decimals);
    // Long labels would run into the title.
    chart->setYAxisTitle(QString());
    const QImage picture = shot(*chart);
    const QRect plot = plotArea(*chart);

    const double yScale = plot.height() / (yMax - yMin);
    // For values 10 to 50 the scale is 300 / 56.1 = 5.348 pixels per unit, which puts zero at
    // int(40 + 294.12) = 334 and the tick for 10 at int(334 - 53.48) = 280. Ticks are measured
    // from the truncated zero row.
    const int zeroY = int(plot.top() + yScale * yMax);
    const double tickPixels = yScale * step;
    QList<int> rows;
    QList<QPair<int, QString>> labels;
    for (int j = 0; j < above.size(); ++j) {
        rows.append(int(zeroY - j * tickPixels));
        labels.append({rows.last(), above.at(j)});
    }
    for (int j = 0; j < below.size(); ++j) {
        rows.append(int(zeroY + j * tickPixels));
        labels.append({rows.last(), below.at(j)});
    }
    // The zero row was added from both lists and the rows above zero were added bottom to top,
    // while the scan below finds each row once, from the top down.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    QList<int> drawnTicks;
    // The first time label is centred on the plot's left edge and so reaches across this column;
    // stopping one row below the plot keeps its letters out of the result.
    for (int y = 0; y <= plot.bottom() + 1; ++y) {
        if (isBlack(picture, plot.left() - 3, y))
            drawnTicks.append(y);
    }
    QCOMPARE(drawnTicks, rows);
    for (const auto &label : qAsConst(labels)) {
        const int w = textWidth(label.second);
        const int h = textHeight();
        const QRect box(plot.left() - 5 - w - 2, label.first - h / 2, w, h);
        // Painting antialiased text twice darkens its edges, so the zero label matches only an
        // expected drawing that is painted twice as well.
        const bool drawn = label.first == zeroY ? zeroLabelAt(picture, label.second, zeroY)
                                                : textAt(picture, label.second, box);
        QVERIFY2(drawn, qPrintable(label.second));
        // The line of all-zero values covers the zero grid line.
        if (label.first != zeroY)
            QVERIFY(dotted(picture, QPoint(plot.left() + 1, label.first), QPoint(1, 0), 60));
    }
}

void ChartAxesTest::titles()
{
    // Without points there is no data line or time label in the picture.
    auto chart = makeChart(500, 300, {});
    const QImage picture = shot(*chart);
    const QRect plot = plotArea(*chart);
    const int h = textHeight();
    const QString yTitle = QStringLiteral("Thickness(\u03bcm)");
    const int yWidth = textWidth(yTitle);
    const int x0 = (leftMargin - textWidth("000.0k ")) / 2 - h / 2;
    // After the turn the text runs upwards from y0. With a title 100 pixels wide and a plot 300
    // high starting at 40, y0 is 240 and the title spans 240 to 140, centred on the plot's middle
    // row, 190.
    const int y0 = yWidth / 2 + plot.height() / 2 + plot.top();
    QVERIFY(drawnAt(picture, [&](QPainter &painter) {
        // The move has to come before the turn, or it would follow the rotated axes.
        painter.translate(x0, y0);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, yWidth, h), Qt::AlignCenter, yTitle);
    }));
    // Left of centre by the whole width of the y title.
    const QRect xBox(plot.width() / 2 - yWidth + plot.left(), plot.bottom() + h + (40 - h) / 2,
        textWidth("Time"), h);
    QVERIFY(textAt(picture, "Time", xBox));
}

QTEST_MAIN(ChartAxesTest)
#include "tst_chartaxes.moc"
