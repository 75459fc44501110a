/*
 * Renders histogram widgets to images and checks pixels at positions worked out from the margins
 * and the class slots. makeHistogram builds a widget around a plot of a given size, and the tests
 * then take a picture with shot and look in it for bar colour, ticks or text, or compare it with
 * another whole picture. A plot of 401 by 400 pixels gives eight slots 50 rows high and 400 pixels
 * for the largest count, which keeps the expected positions easy to compute. Rows are counted from
 * the plot's bottom edge, so rows inside the plot are negative.
 */
#include "charts/histogram.h"
#include "picturecheck.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>

using namespace PictureCheck;

namespace {

// The main window's margins: left, top, right, bottom.
const QMargins margins(100, 20, 20, 50);
// Bars are compared with this exact colour, so a blended or shaded bar would fail the tests.
const QRgb orange = qRgb(250, 150, 0);
const QColor countColor(0, 100, 250);

// The eight classes the main window installs, lowest first.
HistogramRange classes[] = {
    {std::numeric_limits<double>::lowest(), 0},
    {0, 200},
    {200, 400},
    {400, 600},
    {600, 800},
    {800, 1000},
    {1000, 1250},
    {1250, std::numeric_limits<double>::max()},
};

// The histogram is handed pointers into the file-level array, which outlives every widget made
// here. The size passed on is the plot plus its margins: a 401 by 400 plot makes a widget of 521
// by 470. A negative plotWidth makes the widget narrower than its side margins.
std::unique_ptr<Histogram> makeHistogram(
    int plotWidth, int plotHeight, const QList<double> &values, int decimals = 1)
{
    auto histogram = std::make_unique<Histogram>();
    histogram->setFont(testFont());
    QList<HistogramRange *> ranges;
    for (HistogramRange &range : classes)
        ranges.append(&range);
    histogram->setRanges(ranges);
    histogram->setMargins(margins);
    histogram->setDecimals(decimals);
    histogram->setXAxisTitle(QStringLiteral("Rate"));
    histogram->setYAxisTitle(QStringLiteral("Thickness(\u03bcm)"));
    histogram->addValues(values);
    histogram->resize(plotWidth + margins.left() + margins.right(),
        plotHeight + margins.top() + margins.bottom());
    return histogram;
}

// A count of 0 gives an empty list, which the row without values in countTicks relies on.
QList<double> repeated(double value, int count)
{
    return QVector<double>(count, value).toList();
}

// Device row of the plot's bottom edge (plot y 0).
int plotBottom(const Histogram &histogram)
{
    return histogram.height() - margins.bottom();
}

// A threshold instead of equality, because the edges of drawn text may be blended with what lies
// behind. White (255 against 255 + 60), black and the orange of the bars all fall short of it.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60;
}

} // namespace

class HistogramTest : public QObject
{
    Q_OBJECT
private slots:
    void valueLandsInItsClass_data();
    void valueLandsInItsClass();
    void countTicks_data();
    void countTicks();
    void classLabels_data();
    void classLabels();
    void barSignNeedsThreeLines_data();
    void barSignNeedsThreeLines();
    void countBesideShortBar();
    void titles();
    void clearAndRefillRedrawsSamePicture();
    void valueByValueDrawsWhatAFreshHistogramDraws();
    void savePicture();
    void narrowPlotStillPaints_data();
    void narrowPlotStillPaints();
};

// The rows pin the class bounds: the lower one is excluded, the upper one included, so 200 belongs
// to (0, 200] and 0 to the class below. The infinities lie beyond even the outermost finite
// bounds, yet must be counted in the end classes.
void HistogramTest::valueLandsInItsClass_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expectedClass");
    QTest::newRow("zero is in the open bottom class") << 0.0 << 0;
    QTest::newRow("negative") << -5.0 << 0;
    QTest::newRow("just above zero") << 0.0001 << 1;
    QTest::newRow("200 is the top of (0, 200]") << 200.0 << 1;
    QTest::newRow("1250 is the top of (1000, 1250]") << 1250.0 << 6;
    QTest::newRow("just above 1250") << 1250.000001 << 7;
    QTest::newRow("over range is in the OL class") << std::numeric_limits<double>::infinity() << 7;
    QTest::newRow("under range is in the -OL class")
        << -std::numeric_limits<double>::infinity() << 0;
}

void HistogramTest::valueLandsInItsClass()
{
    QFETCH(double, value);
    QFETCH(int, expectedClass);
    // One value: its bar spans the plot, every other bar is one pixel long.
    auto histogram = makeHistogram(401, 400, {value});
    const QImage picture = shot(*histogram);
    for (int m = 0; m < 8; ++m) {
        // The middle row of slot m, counted upwards: with the bottom at row 420, class 0 is probed
        // at row 395 and class 7 at row 45.
        const int middle = plotBottom(*histogram) - m * 50 - 25;
        // Fifty pixels in is far beyond a one-pixel bar and well inside one that spans the plot.
        const bool isLong = picture.pixel(margins.left() + 50, middle) == orange;
        QCOMPARE(isLong, m == expectedClass);
        QCOMPARE(picture.pixel(margins.left(), middle), orange);
    }
}

// A tick stands one pixel left of its count's length, rounded down. With 7 values a count is 400 /
// 7 = 57.14 pixels long, so count 1 is at 56 and count 2 at 113. With 100 values it is 4 pixels
// long, so count 13 is at 52 - 1 = 51.
void HistogramTest::countTicks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("no values scale as one count")
        << 0 << QList<int> {-1, 399} << QStringList {"0", "1"};
    QTest::newRow("7 values: a tick per count") << 7 << QList<int> {-1, 56, 113, 170, 227, 284, 341}
                                                << QStringList {"0", "1", "2", "3", "4", "5", "6"};
    QTest::newRow("100 values: a tick every 13")
        << 100 << QList<int> {-1, 51, 103, 155, 207, 259, 311, 363}
        << QStringList {"0", "13", "26", "39", "52", "65", "78", "91"};
}

void HistogramTest::countTicks()
{
    QFETCH(int, count);
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, labels);
    // The values share one class, so the largest count, which sets the scale, equals the number of
    // values.
    auto histogram = makeHistogram(401, 400, repeated(300, count));
    const QImage picture = shot(*histogram);
    const int bottom = plotBottom(*histogram);

    QList<int> drawnTicks;
    // The scan covers the whole width of the picture, so a stray tick in the margins fails too.
    // Row bottom + 4 crosses the tick marks but stays above the labels, which start at bottom + 7.
    for (int x = 0; x < picture.width(); ++x) {
        if (isBlack(picture, x, bottom + 4))
            drawnTicks.append(x - margins.left());
    }
    QCOMPARE(drawnTicks, ticks);
    for (int i = 0; i < ticks.size(); ++i) {
        const int w = textWidth(labels.at(i));
        // The label is centred one pixel right of its tick, on the count's true position.
        const QRect box(margins.left() + ticks.at(i) + 1 - w / 2, bottom + 7, w, textHeight());
        QVERIFY2(textAt(picture, labels.at(i), box), qPrintable(labels.at(i)));
    }
}

void HistogramTest::classLabels_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::newRow("one decimal") << 1 << "600.0 "
                                 << "400.0x";
    QTest::newRow("two decimals, wider than the column") << 2 << "600.00 "
                                                         << "400.00x";
}

void HistogramTest::classLabels()
{
    QFETCH(int, decimals);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    // Slots of 50 pixels: bar m spans plot rows -(m + 1) * 50 + 5 to -m * 50 - 5.
    auto histogram = makeHistogram(401, 400, {}, decimals);
    const QImage picture = shot(*histogram);
    const int plotY = plotBottom(*histogram);
    // Labels are right-aligned in a column as wide as this sample text, which ends one space short
    // of the plot. Without TextDontClip a label wider than the column would be cut in the expected
    // drawing.
    const int column = textWidth("0000.0 ");
    const int x = margins.left() - column - textWidth(" ");
    const int h = textHeight();
    const auto label = [&](const QString &text, int y) {
        return textAt(
            picture, text, QRect(x, plotY + y, column, h), Qt::AlignRight | Qt::TextDontClip);
    };
    // Class 3 has its bar from -195 to -155: its upper bound starts at the bar's top and its lower
    // bound ends at the bar's bottom. The open classes carry one label each, class 0 at the bottom
    // of its bar and class 7 at the top of its own.
    QVERIFY(label(top, -195));
    QVERIFY(label(bottom, -195 + 40 - h));
    QVERIFY(label("-OL ", -45 + 40 - h));
    QVERIFY(label("OL ", -395));
}

void HistogramTest::barSignNeedsThreeLines_data()
{
    QTest::addColumn<int>("plotHeight");
    QTest::addColumn<int>("signTop");
    QTest::addColumn<bool>("shown");
    // Class 3 sits in the middle of its bar: bar top + bar height / 2 - half a line.
    QTest::newRow("bar of 56 pixels shows it") << 560 << -273 + 28 - 7 << true;
    // The slot is 55 pixels high and the bar takes 44 of them, from about -214. The sign would
    // start at -214 + 22 - 7 = -199, so that is where the test looks for nothing.
    QTest::newRow("bar of 44 pixels leaves it out") << 440 << -199 << false;
}

void HistogramTest::barSignNeedsThreeLines()
{
    QFETCH(int, plotHeight);
    QFETCH(int, signTop);
    QFETCH(bool, shown);
    auto histogram = makeHistogram(401, plotHeight, {});
    const QImage picture = shot(*histogram);
    const int column = textWidth("0000.0 ");
    const QRect box(margins.left() - column - textWidth(" "), plotBottom(*histogram) + signTop,
        column, textHeight());
    // In the short bar the labels of the two bounds come right up to this box, so a row at its top
    // and two at its bottom are left out of the blank check.
    if (shown)
        QVERIFY(textAt(picture, "|", box));
    else
        QVERIFY(blank(picture, box.adjusted(0, 1, 0, -2)));
}

void HistogramTest::countBesideShortBar()
{
    // 200 values in class 2 make a count 2 pixels long: the single value of class 1 gets a bar
    // too short for its count.
    auto histogram = makeHistogram(401, 400, repeated(300, 200) << 100);
    const QImage picture = shot(*histogram);
    const int left = margins.left();
    // Gives the distinct columns, relative to the plot's left edge, that hold count text in slot
    // m. The scan goes row by row and meets columns out of order, so they are sorted to make first
    // and last the text's extent.
    const auto blueColumns = [&](int m) {
        QList<int> columns;
        const int slotTop = plotBottom(*histogram) - (m + 1) * 50;
        for (int y = slotTop; y < slotTop + 50; ++y) {
            for (int x = left; x < picture.width(); ++x) {
                if (isBlue(picture.pixel(x, y)) && !columns.contains(x - left))
                    columns.append(x - left);
            }
        }
        std::sort(columns.begin(), columns.end());
        return columns;
    };

    // Class 1 occupies the rows 50 to 100 above the bottom, so 75 is its middle. Its single value
    // covers columns 0 and 1 only.
    const int middle1 = plotBottom(*histogram) - 75;
    QCOMPARE(picture.pixel(left + 1, middle1), orange);
    QVERIFY(picture.pixel(left + 2, middle1) != orange);
    const QList<int> beside = blueColumns(1);
    QVERIFY(!beside.isEmpty());
    QVERIFY2(beside.first() > 2 && beside.last() < 2 + textWidth("1 ") + 4,
        "the count stands right of the 2-pixel bar");

    // The bar of 200 values is 400 pixels long, so its count must lie around column 200.
    const QList<int> inside = blueColumns(2);
    QVERIFY(!inside.isEmpty());
    QVERIFY2(inside.first() > 150 && inside.last() < 250, "the count is centred in its bar");
}

void HistogramTest::titles()
{
    auto histogram = makeHistogram(401, 400, {});
    const QImage picture = shot(*histogram);
    const int h = textHeight();
    const QString yTitle = QStringLiteral("Thickness(\u03bcm)");
    const int yWidth = textWidth(yTitle);
    const int x0 = (margins.left() - textWidth("0000.1")) / 2 - h / 2;
    const int y0 = 400 / 2 + yWidth / 2 + margins.top();
    // The painter is moved before it is turned, so the text rotates about (x0, y0) and runs
    // upwards from there. Starting half the title's length below the plot's middle row centres it.
    QVERIFY(drawnAt(picture, [&](QPainter &painter) {
        painter.translate(x0, y0);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, yWidth, h), Qt::AlignCenter, yTitle);
    }));
    const QRect xBox(401 / 2 + margins.left() - yWidth,
        histogram->height() - margins.bottom() + h + (margins.bottom() - h) / 2, textWidth("Rate"),
        h);
    QVERIFY(textAt(picture, "Rate", xBox));
}

void HistogramTest::clearAndRefillRedrawsSamePicture()
{
    const QList<double> values {-3, 150, 150, 480, 900, 1100, 1300, 1300, 1300};
    auto histogram = makeHistogram(401, 400, values);
    const QImage before = shot(*histogram);
    histogram->clear();
    // Clearing must change the picture, or the comparison after the refill would prove nothing.
    QVERIFY(shot(*histogram) != before);
    histogram->addValues(values);
    QCOMPARE(shot(*histogram), before);
}

void HistogramTest::valueByValueDrawsWhatAFreshHistogramDraws()
{
    // Values that sometimes raise the largest count (and so the scale) and sometimes do not,
    // painted one at a time, then a title and a decimals change: each picture is what a new
    // histogram given the same values and settings draws.
    const double over = std::numeric_limits<double>::infinity();
    // The largest count goes up at the 3rd, 8th, 13th and 17th value, to 2, 3, 4 and 5. The first
    // value leaves the scale alone, as an empty histogram already scales as one count.
    const QList<double> values {
        10, 300, 300, over, 700, 10, 900, 300, 1100, 1300, -4, -over, 300, 10, 10, over, 10};
    auto growing = makeHistogram(401, 300, {});
    QList<double> shown;
    for (const double value : values) {
        growing->addValue(value);
        shown.append(value);
        // The growing histogram is painted after every value, so anything it keeps from an earlier
        // painting would show as a difference from the fresh one.
        QCOMPARE(shot(*growing), shot(*makeHistogram(401, 300, shown)));
    }
    growing->setYAxisTitle(QStringLiteral("Thickness(mil)"));
    growing->setDecimals(2);
    auto fresh = makeHistogram(401, 300, shown, 2);
    fresh->setYAxisTitle(QStringLiteral("Thickness(mil)"));
    QCOMPARE(shot(*growing), shot(*fresh));
}

void HistogramTest::savePicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath("histogram.png");
    auto histogram = makeHistogram(401, 400, {100, 300});
    QVERIFY(histogram->picture()->isNull());
    // Never painted: the picture is drawn for the file, as the widget then paints it.
    QVERIFY(histogram->savePicture(fileName));
    // Images of different formats do not compare equal, so each side is brought to RGB32. PNG is
    // lossless, which makes an exact comparison possible.
    const QImage unpainted = QImage(fileName).convertToFormat(QImage::Format_RGB32);

    const QImage shown = shot(*histogram);
    QCOMPARE(unpainted, shown);
    // Saving again after a painting must write the same pixels as the save before it.
    QVERIFY(histogram->savePicture(fileName));
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), shown);
    QCOMPARE(histogram->picture()->toImage().convertToFormat(QImage::Format_RGB32), shown);
}

// The widths leave a widget of 121, 120 and 90 pixels, the last one smaller than the 120 pixels of
// its side margins.
void HistogramTest::narrowPlotStillPaints_data()
{
    QTest::addColumn<int>("plotWidth");
    QTest::newRow("one pixel") << 1;
    QTest::newRow("no width") << 0;
    QTest::newRow("narrower than the margins") << -30;
}

void HistogramTest::narrowPlotStillPaints()
{
    QFETCH(int, plotWidth);
    // No length per count: the tick search must still end.
    auto histogram = makeHistogram(plotWidth, 400, {100, 300});
    QCOMPARE(shot(*histogram).size(), histogram->size());
    QVERIFY(!histogram->picture()->isNull());
}

// Widgets need a full application object, which this macro creates before running the tests.
QTEST_MAIN(HistogramTest)
#include "tst_histogram.moc"
