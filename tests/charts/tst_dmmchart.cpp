// The trend chart's line, zoom, read-out and picture. Mouse events go through the platform, as a
// user's would.
#define QTEST_QPA_MOUSE_HANDLING
#include "chartfixture.h"
#include "charts/columnpolyline.h"
#include "charts/valuerangeindex.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace ChartFixture;
using namespace PictureCheck;

namespace {

// Both colours are opaque, as is every pixel read from an RGB32 picture, so they can be compared
// without masking the alpha.
const QRgb indicatorBlue = qRgb(0, 100, 250);
const QRgb lineOrange = qRgb(250, 150, 0);

// Ten points in a 500 x 300 plot sit at plot columns 0, 50, ..., 450.
const QList<double> tenValues {10, 20, 30, 40, 50, 40, 30, 20, 10, 5};

// Turns plot coordinates into widget coordinates. Negative values are allowed and land in the
// margins.
QPoint atPlot(int x, int y)
{
    return QPoint(leftMargin + x, topMargin + y);
}

// Returns a 500 x 300 chart that is exposed, painted once with its points, and has no read-out
// showing. The mouse tests rely on all three.
std::unique_ptr<DMMChart> shownChart(const QList<double> &values)
{
    auto chart = makeChart(500, 300, {});
    chart->show();
    if (!QTest::qWaitForWindowExposed(chart.get()))
        qFatal("the chart window was never exposed");
    // A move to where the pointer already is never arrives: park it where no test points, while
    // there is no point to show a read-out for.
    QTest::mouseMove(chart.get(), QPoint(1, 1));
    chart->addPoints(makePoints(values), 0);
    // The picture is thrown away; grabbing it paints the chart at once, so the points have been
    // drawn before a test sends its first mouse event.
    shot(*chart);
    return chart;
}

// Both positions are in widget coordinates, so callers pass them through atPlot. The move between
// press and release lets the chart follow the pointer as in a real drag.
void drag(DMMChart &chart, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, to);
}

void click(DMMChart &chart, const QPoint &at)
{
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, at);
}

// The read-out's cursor line, drawn through the whole plot height.
bool cursorAt(const QImage &picture, int x)
{
    // The size is fixed to that of shownChart, so this check and anyCursor do not fit charts of
    // other sizes.
    const QRect plot(leftMargin, topMargin, 500, 300);
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        // One pixel of another colour is enough to fail, so the cursor has to lie on top of the
        // data line and the grid.
        if (picture.pixel(x, y) != indicatorBlue)
            return false;
    }
    return true;
}

// Tries every plot column, so a false result means that no read-out is showing at any point, not
// just at the expected one.
bool anyCursor(const QImage &picture)
{
    for (int x = leftMargin; x < leftMargin + 500; ++x) {
        if (cursorAt(picture, x))
            return true;
    }
    return false;
}

// Packs the first and last visible index into the left and right of a rectangle, so that one
// QCOMPARE checks both. QRect built from two corners keeps the second as right(), so points 2 to 5
// read back as 2 and 5.
QRect visible(const DMMChart &chart)
{
    return QRect(QPoint(chart.firstVisiblePoint(), 0), QPoint(chart.lastVisiblePoint(), 0));
}

} // namespace

class DMMChartTest : public QObject
{
    Q_OBJECT
private slots:
    void lineThroughPoints();
    void lineAsQtDrawsItPlain_data();
    void lineAsQtDrawsItPlain();
    void overRangeAtPlotEdges();
    void zoom_data();
    void zoom();
    void zoomTwiceNarrowsThenClickRestores();
    void dragShowsDottedRectangle();
    void readout_data();
    void readout();
    void readoutHidesAfterTimeout();
    void pressHidesReadout();
    void newPointsWaitWhileZoomed();
    void newPointsWaitWhileDragging();
    void savePicture();
    void clearAndShorterRefill();
    void pointByPointDrawsWhatAFreshChartDraws();
};

void DMMChartTest::lineThroughPoints()
{
    // Values 10 and 50: fitted range [-1.1, 55], points at the left edges of two 250-pixel slots.
    auto chart = makeChart(500, 300, {10, 50});
    const QImage picture = shot(*chart);
    const double yScale = 300 / 56.1;
    // Zero falls at int(40 + 5.348 * 55) = 334, value 10 at int(334 - 53.48) = 280 and value 50 at
    // int(334 - 267.38) = 66.
    const int zeroY = int(topMargin + yScale * 55);
    QCOMPARE(picture.pixel(leftMargin, int(zeroY - yScale * 10)), lineOrange);
    QCOMPARE(picture.pixel(leftMargin + 250, int(zeroY - yScale * 50)), lineOrange);
}

void DMMChartTest::lineAsQtDrawsItPlain_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("outOfRangePercent");
    QTest::addColumn<QSize>("plot");
    // The rows range from fewer readings than columns, 60 in 620, to about 160 per column, so the
    // line is checked both with and without thinning.
    QTest::newRow("60 steady readings") << 60 << "parts" << 0 << QSize(620, 300);
    QTest::newRow("10,000 readings of parts") << 10000 << "parts" << 0 << QSize(620, 300);
    QTest::newRow("10,000 scattered readings") << 10000 << "scattered" << 0 << QSize(333, 171);
    QTest::newRow("10,000 with over and under the range")
        << 10000 << "parts" << 5 << QSize(620, 300);
    QTest::newRow("200 mostly over and under the range")
        << 200 << "scattered" << 60 << QSize(150, 90);
    QTest::newRow("100,000 readings of parts") << 100000 << "parts" << 0 << QSize(1100, 420);
    QTest::newRow("100,000 scattered readings") << 100000 << "scattered" << 1 << QSize(620, 300);
}

void DMMChartTest::lineAsQtDrawsItPlain()
{
    // However the chart gets its line onto the layer, its pixels are those Qt's one-pixel pen
    // sets for the thinned line on a plain picture.
    QFETCH(int, count);
    QFETCH(QString, series);
    QFETCH(int, outOfRangePercent);
    QFETCH(QSize, plot);
    // A seed taken from the row's own numbers gives the same series on every run, so a failing
    // pixel can be reproduced.
    QRandomGenerator random(quint32(count + outOfRangePercent));
    const double infinity = std::numeric_limits<double>::infinity();
    QList<double> values;
    ValueRangeIndex index;
    // Starts at 1 because the fitted range reaches at least 1.1 even when no finite value is
    // higher.
    double highest = 1;
    for (int i = 0; i < count; ++i) {
        // Parts are plateaus of 50 readings. Reading 120 is in plateau 120 / 50 = 2 and lies from
        // 150 to just under 155; after 23 plateaus, at reading 1150, the levels start again at 50.
        double value = series == "parts" ? 50 + i / 50 % 23 * 50 + random.bounded(5.0)
                                         : 20 + random.bounded(1200.0);
        // An infinite reading replaces the value and leaves highest alone, since the scale is
        // fitted to finite values only.
        if (int(random.bounded(100)) < outOfRangePercent)
            value = random.bounded(2) ? infinity : -infinity;
        else
            highest = qMax(highest, value);
        values.append(value);
        // The index gets the same values in the same order as the chart, so both lines are built
        // from one series.
        index.append(value);
    }
    auto chart = makeChart(plot.width(), plot.height(), values);
    const QImage picture = shot(*chart);
    // The window and the picture composed for a report or a file hold the same pixels.
    QCOMPARE(chart->picture()->toImage().convertToFormat(QImage::Format_RGB32), picture);

    // The fitted range: [-1.1, 1.1 times the highest finite value].
    const QRect area = plotArea(*chart);
    const double yMax = highest + std::abs(highest) / 10;
    const double yScale = area.height() / (yMax + 1.1);
    // The zero row is truncated to a whole pixel as in the other tests; the last two numbers are
    // the first and last pixel rows of the plot, where readings out of range end up.
    const PlotRows rows {int(area.top() + yScale * yMax), yScale, area.top(), area.bottom()};
    QImage plain(picture.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    painter.setPen(QPen(QColor(lineOrange), 1, Qt::SolidLine));
    // The cast keeps the fraction: 620 columns over 10,000 readings is 0.062 per reading, while
    // whole-number division would give 0 and put them all in the first column.
    painter.drawPolyline(
        columnPolyline(index, 0, count - 1, area.left(), double(area.width()) / count, rows));
    painter.end();

    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool line = plain.pixel(x, y) == lineOrange;
            inked += line ? 1 : 0;
            // Compares in both directions, so a missing line pixel and an extra one both fail.
            // This relies on nothing else in the chart using exactly this orange.
            if ((picture.pixel(x, y) == lineOrange) != line)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
    // Guards against a pass on two empty pictures: a line across the plot, with its rises and
    // falls, sets more pixels than there are columns.
    QVERIFY(inked > area.width());
}

void DMMChartTest::overRangeAtPlotEdges()
{
    // Over and under the range: at the top and bottom edges, the scale fitted to 10 and 50 alone.
    const double over = std::numeric_limits<double>::infinity();
    // Four points stand 125 pixels apart. The scale is that of 10 and 50 alone, 300 / 56.1, so the
    // infinite values must not have widened the range.
    auto chart = makeChart(500, 300, {10, over, 50, -over});
    const QImage picture = shot(*chart);
    const double yScale = 300 / 56.1;
    const int zeroY = int(topMargin + yScale * 55);
    QCOMPARE(picture.pixel(leftMargin, int(zeroY - yScale * 10)), lineOrange);
    QCOMPARE(picture.pixel(leftMargin + 125, topMargin), lineOrange);
    QCOMPARE(picture.pixel(leftMargin + 250, int(zeroY - yScale * 50)), lineOrange);
    // The plot covers rows 40 to 339, so its last row is topMargin + 299, not + 300.
    QCOMPARE(picture.pixel(leftMargin + 375, topMargin + 299), lineOrange);
    // Nothing is drawn at the zero line for them.
    QVERIFY(picture.pixel(leftMargin + 125, zeroY) != lineOrange);
}

void DMMChartTest::zoom_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("zoomed");
    // The range holds the first and last visible index as its left and right, the form visible()
    // returns. From and to are in plot coordinates.
    QTest::addColumn<QRect>("range");
    // Plot columns of the points: 0, 50, ..., 450.
    QTest::newRow("right and down over points 2 to 5")
        << QPoint(90, 10) << QPoint(260, 200) << true << QRect(QPoint(2, 0), QPoint(5, 0));
    // Only point 0 lies in columns 0 to 20, and the zoom is widened to take in point 1.
    QTest::newRow("only the first point zooms to the first two")
        << QPoint(0, 10) << QPoint(20, 200) << true << QRect(QPoint(0, 0), QPoint(1, 0));
    // Point 3 at column 150 is the only one covered, and unlike the first point it is not widened
    // to two.
    QTest::newRow("a single later point changes nothing")
        << QPoint(140, 10) << QPoint(160, 200) << false << QRect(QPoint(0, 0), QPoint(9, 0));
    // Columns 420 to 499 cover point 9 at 450 and no other, so this drag leaves the view as it
    // was.
    QTest::newRow("right of the last point changes nothing")
        << QPoint(420, 10) << QPoint(499, 200) << false << QRect(QPoint(0, 0), QPoint(9, 0));
    QTest::newRow("towards the left")
        << QPoint(300, 10) << QPoint(100, 200) << false << QRect(QPoint(0, 0), QPoint(9, 0));
    QTest::newRow("upwards") << QPoint(100, 200) << QPoint(300, 10) << false
                             << QRect(QPoint(0, 0), QPoint(9, 0));
    // The start is moved to column 0, so the drag covers columns 0 to 120 with the points at 0, 50
    // and 100.
    QTest::newRow("start outside the plot is clamped")
        << QPoint(-40, -30) << QPoint(120, 200) << true << QRect(QPoint(0, 0), QPoint(2, 0));
}

void DMMChartTest::zoom()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, zoomed);
    QFETCH(QRect, range);
    auto chart = shownChart(tenValues);
    drag(*chart, atPlot(from.x(), from.y()), atPlot(to.x(), to.y()));
    const QImage picture = shot(*chart);
    QCOMPARE(chart->isZoomed(), zoomed);
    QCOMPARE(visible(*chart), range);
    // The first x label names the first point shown.
    const QString first = timeText(range.left());
    const int w = textWidth(first);
    QVERIFY(
        textAt(picture, first, QRect(leftMargin - w / 2, topMargin + 300 + 6, w, textHeight())));
}

void DMMChartTest::zoomTwiceNarrowsThenClickRestores()
{
    auto chart = shownChart(tenValues);
    // Kept so that the restored view can be compared pixel by pixel with the one before any zoom.
    const QImage full = shot(*chart);
    drag(*chart, atPlot(90, 10), atPlot(260, 200));
    shot(*chart);
    QCOMPARE(visible(*chart), QRect(QPoint(2, 0), QPoint(5, 0)));
    // Four points now sit at 0, 125, 250, 375: columns 100 to 300 take the second and third.
    drag(*chart, atPlot(100, 10), atPlot(300, 200));
    shot(*chart);
    // The indices still count from the start of the whole series: the second and third of points 2
    // to 5 are 3 and 4.
    QCOMPARE(visible(*chart), QRect(QPoint(3, 0), QPoint(4, 0)));

    // A single click undoes both zooms at once instead of stepping back to the first.
    click(*chart, atPlot(200, 100));
    QCOMPARE(shot(*chart), full);
    QVERIFY(!chart->isZoomed());
    QCOMPARE(visible(*chart), QRect(QPoint(0, 0), QPoint(9, 0)));
}

void DMMChartTest::dragShowsDottedRectangle()
{
    auto chart = shownChart(tenValues);
    // The button stays down while the picture is taken, because the rectangle is expected only
    // during the drag.
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, atPlot(100, 50));
    QTest::mouseMove(chart.get(), atPlot(300, 200));
    const QImage picture = shot(*chart);
    QVERIFY(isBlack(picture, leftMargin + 100, topMargin + 50));
    int black = 0;
    for (int x = 100; x <= 300; ++x)
        black += isBlack(picture, leftMargin + x, topMargin + 200) ? 1 : 0;
    // The edge is 201 pixels long. A solid line would give 201 black pixels and no line close to
    // none, so both bounds are needed.
    QVERIFY2(black > 20 && black < 150, "a dotted bottom edge");
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, atPlot(300, 200));
    QVERIFY(!isBlack(shot(*chart), leftMargin + 100, topMargin + 50));
}

void DMMChartTest::readout_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pointerX");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("cursorX");
    QTest::addColumn<bool>("labelLeft");
    // Ten points sit at plot columns 0, 50, ..., 450; seven at 0, 71, 143, 214, ...
    QTest::newRow("left of the plot shows the first point") << 10 << -30 << 0 << 0 << false;
    QTest::newRow("nearer of two points") << 10 << 130 << 3 << 150 << false;
    // Column 125 is 25 pixels from both point 2 at 100 and point 3 at 150, and the lower index is
    // expected.
    QTest::newRow("halfway the earlier point wins") << 10 << 125 << 2 << 100 << false;
    // Points 1 and 2 are at 71.43 and 142.86. The pointer at 140 is nearest to the latter, whose
    // cursor is drawn at the rounded column 143.
    QTest::newRow("columns are rounded") << 7 << 140 << 2 << 143 << false;
    // The cursor at 450 leaves 50 columns before the plot ends, and the label is expected on its
    // other side.
    QTest::newRow("last point flips the label left") << 10 << 460 << 9 << 450 << true;
    QTest::newRow("right of the plot shows the last point") << 10 << 510 << 9 << 450 << true;
}

void DMMChartTest::readout()
{
    QFETCH(int, points);
    QFETCH(int, pointerX);
    QFETCH(int, point);
    QFETCH(int, cursorX);
    QFETCH(bool, labelLeft);
    auto chart = shownChart(tenValues.mid(0, points));
    QTest::mouseMove(chart.get(), atPlot(pointerX, 150));
    const QImage picture = shot(*chart);

    const int cx = leftMargin + cursorX;
    QVERIFY(cursorAt(picture, cx));
    // The line break belongs to the drawn text, so it has to be in the string that is measured as
    // well. Point 3 reads 10:00:03:R3.
    const QString text = QStringLiteral("%1:R%2\r\n").arg(timeText(point)).arg(point);
    const int w = textWidth(text);
    const int h = textHeight();
    // The label keeps two pixels clear of the cursor on either side, and its box ends where the
    // plot begins.
    const int tx = labelLeft ? cx - 2 - w : cx + 2;
    QVERIFY(textAt(picture, text, QRect(tx, topMargin - h, w, h), Qt::AlignCenter, indicatorBlue));
}

void DMMChartTest::readoutHidesAfterTimeout()
{
    auto chart = shownChart(tenValues);
    QTest::mouseMove(chart.get(), atPlot(150, 150));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(cursorAt(shot(*chart), leftMargin + 150));
    // qWait keeps handling events, so a read-out that hides too early would be gone by the next
    // check.
    QTest::qWait(1000);
    QVERIFY(cursorAt(shot(*chart), leftMargin + 150));
    // Takes a new picture on each try, so the test ends soon after the read-out goes instead of
    // waiting out the 6 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!anyCursor(shot(*chart)), 6000);
    // The clock was started after the mouse move, so it shows slightly less than the real time;
    // 2800 leaves room for that below 3000.
    QVERIFY2(elapsed.elapsed() >= 2800, "shown for about 3000 ms");
}

void DMMChartTest::pressHidesReadout()
{
    auto chart = shownChart(tenValues);
    QTest::mouseMove(chart.get(), atPlot(150, 150));
    QVERIFY(anyCursor(shot(*chart)));
    // The click lands where the pointer already is, so the press must remove the read-out and the
    // release must not bring it back.
    click(*chart, atPlot(150, 150));
    QVERIFY(!anyCursor(shot(*chart)));
    QVERIFY(!chart->isZoomed());
    QCOMPARE(visible(*chart), QRect(QPoint(0, 0), QPoint(9, 0)));
}

void DMMChartTest::newPointsWaitWhileZoomed()
{
    auto chart = shownChart(tenValues);
    drag(*chart, atPlot(90, 10), atPlot(260, 200));
    const QImage zoomed = shot(*chart);
    // Decimals alone do not repaint: any redraw would show them.
    chart->setDecimals(3);
    // Numbering goes on from 10, so the new points continue the times and names of the first ten.
    chart->addPoint(makePoints({500}, 10).first(), 0);
    chart->addPoints(makePoints({600, 700}, 11), 0);
    QCOMPARE(shot(*chart), zoomed);

    click(*chart, atPlot(200, 100));
    const QImage full = shot(*chart);
    QCOMPARE(visible(*chart), QRect(QPoint(0, 0), QPoint(12, 0)));
    // The highest value, 700, gives a top of 770, which puts zero at int(40 + 299.57) = 339. Three
    // decimals in the label show that the setting made during the zoom is used in the new drawing.
    QVERIFY(zeroLabelAt(full, "0.000", int(topMargin + 300 / (770 + 1.1) * 770)));
}

void DMMChartTest::newPointsWaitWhileDragging()
{
    auto chart = shownChart(tenValues);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, atPlot(100, 50));
    const QImage dragging = shot(*chart);
    chart->setDecimals(3);
    chart->addPoint(makePoints({500}, 10).first(), 0);
    QCOMPARE(shot(*chart), dragging);
    // Releasing where the button was pressed selects nothing, so the chart stays unzoomed and
    // shows all eleven points.
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, atPlot(100, 50));
    // The release alone has to bring in the waiting point; nothing else asks for a new drawing
    // here.
    QVERIFY(shot(*chart) != dragging);
    QCOMPARE(visible(*chart), QRect(QPoint(0, 0), QPoint(10, 0)));
}

void DMMChartTest::savePicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // PNG keeps every pixel unchanged, so the file can be compared exactly with the widget.
    const QString fileName = dir.filePath("chart.png");
    auto chart = makeChart(500, 300, tenValues);
    // With limit lines and their names.
    chart->setLimitLines({{QStringLiteral("USL"), 45}, {QStringLiteral("LSL"), 12.5}});
    QVERIFY(chart->picture()->isNull());
    // Never painted: the picture is drawn for the file, as the widget then paints it.
    QVERIFY(chart->savePicture(fileName));
    const QImage unpainted = QImage(fileName).convertToFormat(QImage::Format_RGB32);

    const QImage shown = shot(*chart);
    QCOMPARE(unpainted, shown);
    // Saves again over the same file, this time after a paint, and the result must not differ.
    QVERIFY(chart->savePicture(fileName));
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), shown);
    QCOMPARE(chart->picture()->toImage().convertToFormat(QImage::Format_RGB32), shown);
}

void DMMChartTest::clearAndShorterRefill()
{
    auto chart = shownChart(tenValues);
    // Columns 240 to 410 cover the points at 250, 300, 350 and 400, which are 5 to 8.
    drag(*chart, atPlot(240, 10), atPlot(410, 200));
    shot(*chart);
    QCOMPARE(visible(*chart), QRect(QPoint(5, 0), QPoint(8, 0)));

    // Showing another item: the zoom belonged to the old points, the new ones show in full.
    chart->clear();
    // Three points are fewer than the old first visible index, 5, so a range kept from before
    // would lie wholly past the end.
    chart->addPoints(makePoints({7, 8, 9}), 0);
    const QImage refilled = shot(*chart);
    QVERIFY(!chart->isZoomed());
    QCOMPARE(visible(*chart), QRect(QPoint(0, 0), QPoint(2, 0)));
    QCOMPARE(refilled, shot(*makeChart(500, 300, {7, 8, 9})));
}

void DMMChartTest::pointByPointDrawsWhatAFreshChartDraws()
{
    // Points that sometimes change the scale or the x ticks and often do not, painted one at a
    // time, then a title and a decimals change: each picture is what a new chart given the same
    // points and settings draws.
    QList<double> values;
    // Values cycle through 100, 103, up to 118, so most points fit the scale already drawn; the
    // single 700 at point 40 forces a new one.
    for (int i = 0; i < 60; ++i)
        values.append(i == 40 ? 700 : 100 + i % 7 * 3);
    // Shown, as in the window: a hidden widget is sent a resize, and so drawn anew, at every grab.
    auto growing = makeChart(500, 300, {});
    growing->show();
    QVERIFY(QTest::qWaitForWindowExposed(growing.get()));
    QList<double> shown;
    for (const double value : qAsConst(values)) {
        // The size is read before the value is appended, so each point gets the number it would
        // have in a chart filled at once.
        growing->addPoint(makePoints({value}, shown.size()).first(), 0);
        shown.append(value);
        // The whole series so far goes into a new chart at each step, so a leftover from an
        // earlier drawing shows up at the point that caused it.
        QCOMPARE(shot(*growing), shot(*makeChart(500, 300, shown)));
    }
    growing->setYAxisTitle(QStringLiteral("Thickness(mil)"));
    growing->setDecimals(2);
    // This point makes the chart draw again with the new decimals, which do not cause a repaint by
    // themselves.
    growing->addPoint(makePoints({5}, shown.size()).first(), 0);
    shown.append(5);
    auto fresh = makeChart(500, 300, shown);
    fresh->setYAxisTitle(QStringLiteral("Thickness(mil)"));
    // Set before the first picture, so the fresh chart never draws with the default decimals.
    fresh->setDecimals(2);
    QCOMPARE(shot(*growing), shot(*fresh));
}

QTEST_MAIN(DMMChartTest)
#include "tst_dmmchart.moc"
