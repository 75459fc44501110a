// The chart's line found column by column through the index keeps exactly the vertices of the line
// through every point thinned column by column, as the chart drew it before, at a few per column.
#include "charts/columnpolyline.h"
#include "charts/valuerangeindex.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <functional>
#include <limits>

namespace {

const QSize pictureSize(420, 220);
const PlotRows rows {150, 0.12, 10, 209};

// As the chart draws its line: an aliased pen one pixel wide on a white picture.
QImage drawn(const QPolygon &vertices)
{
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(250, 150, 0), 1, Qt::SolidLine));
    painter.drawPolyline(vertices);
    return picture;
}

// The line through every visible point.
QPolygon everyVertex(const ValueRangeIndex &values, int first, int last, int left, double xScale)
{
    QPolygon vertices;
    for (int k = 0, i = first; i <= last; ++k, ++i)
        vertices.append(QPoint(int(left + k * xScale), rows.of(values.at(i))));
    return vertices;
}

// First, first highest and first lowest in visiting order, and last vertex of every run of one
// column, each once.
QPolygon walkedColumns(const QPolygon &vertices)
{
    QPolygon kept;
    for (int first = 0; first < vertices.size();) {
        int last = first;
        int lowest = first;
        int highest = first;
        while (last + 1 < vertices.size() && vertices.at(last + 1).x() == vertices.at(first).x()) {
            ++last;
            if (vertices.at(last).y() < vertices.at(lowest).y())
                lowest = last;
            if (vertices.at(last).y() > vertices.at(highest).y())
                highest = last;
        }
        int previous = -1;
        for (const int index : {first, qMin(lowest, highest), qMax(lowest, highest), last}) {
            if (index != previous)
                kept.append(vertices.at(index));
            previous = index;
        }
        first = last + 1;
    }
    return kept;
}

ValueRangeIndex series(int count, const std::function<double(int)> &valueOf)
{
    ValueRangeIndex values;
    for (int i = 0; i < count; ++i)
        values.append(valueOf(i));
    return values;
}

} // namespace

class TestColumnPolyline : public QObject
{
    Q_OBJECT
private slots:
    void samePixels_data();
    void samePixels();
};

void TestColumnPolyline::samePixels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("outOfRangePercent");
    QTest::addColumn<int>("width"); // of the plot, in columns

    QTest::newRow("10,000 scattered values in 350 columns") << 10000 << 0 << 9999 << 1 << 0 << 350;
    QTest::newRow("runs of nearly equal values") << 10000 << 0 << 9999 << -2 << 0 << 350;
    QTest::newRow("over and under the range mixed in") << 20000 << 0 << 19999 << 3 << 3 << 397;
    QTest::newRow("mostly over and under the range") << 5000 << 0 << 4999 << 4 << 80 << 301;
    QTest::newRow("a zoomed part") << 50000 << 12345 << 31000 << 5 << 2 << 350;
    QTest::newRow("a sawtooth in one column") << 1000 << 0 << 999 << -6 << 0 << 1;
    QTest::newRow("fewer points than columns") << 50 << 0 << 49 << 7 << 10 << 350;
    QTest::newRow("as many points as columns") << 333 << 0 << 332 << 8 << 0 << 333;
    QTest::newRow("a single point") << 1 << 0 << 0 << 9 << 0 << 350;
    QTest::newRow("no width") << 100 << 0 << 99 << 10 << 0 << 0;
}

void TestColumnPolyline::samePixels()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, seed);
    QFETCH(int, outOfRangePercent);
    QFETCH(int, width);

    QRandomGenerator random(quint32(qAbs(seed)));
    const double infinity = std::numeric_limits<double>::infinity();
    const ValueRangeIndex values = series(count, [&](int i) {
        if (int(random.bounded(100)) < outOfRangePercent)
            return random.bounded(2) ? infinity : -infinity;
        if (seed == -2) // runs of 50 within a few pixels
            return 100 + i / 50 % 7 * 150 + random.bounded(25.0);
        if (seed == -6) // up and down all the time
            return i % 2 ? 1100.0 : -50.0;
        return random.bounded(1250.0) - 40;
    });
    const int left = 10;
    const double xScale = double(width) / (last - first + 1);

    const QPolygon reduced = columnPolyline(values, first, last, left, xScale, rows);
    const QPolygon full = everyVertex(values, first, last, left, xScale);

    QVERIFY2(reduced.size() <= 4 * (width + 1), qPrintable(QString::number(reduced.size())));
    // The very vertices, and so the very pixels, of the line as the chart drew it before: every
    // vertex walked and thinned column by column.
    const QPolygon walked = walkedColumns(full);
    QCOMPARE(reduced, walked);
    QCOMPARE(drawn(reduced), drawn(walked));
    QCOMPARE(reduced.first(), full.first());
    QCOMPARE(reduced.last(), full.last());
}

QTEST_MAIN(TestColumnPolyline)
#include "tst_columnpolyline.moc"
