// The thinned chart line draws exactly the pixels of the full one, with few vertices per column.
#include "charts/polylinethinning.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const QSize pictureSize(400, 200);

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

// `count` points spread over `columns` pixel columns from x = 10, their y from `yOf`.
QPolygon line(int count, double columns, const std::function<int(int)> &yOf)
{
    QPolygon vertices;
    for (int k = 0; k < count; ++k)
        vertices.append(QPoint(int(10 + k * columns / count), yOf(k)));
    return vertices;
}

} // namespace

class TestPolylineThinning : public QObject
{
    Q_OBJECT
private slots:
    void samePixels_data();
    void samePixels();
};

void TestPolylineThinning::samePixels_data()
{
    QTest::addColumn<QPolygon>("vertices");
    QTest::addColumn<int>("mostVertices"); // what the thinned line may keep at most

    QRandomGenerator random(3861);
    QTest::newRow("10,000 scattered values in 350 columns")
        << line(10000, 350, [&](int) { return random.bounded(5, 195); }) << 4 * 351;
    QTest::newRow("runs of nearly equal values")
        << line(10000, 350, [&](int k) { return 40 + k / 50 % 7 * 20 + random.bounded(-3, 4); })
        << 4 * 351;
    QTest::newRow("values beyond the picture's edges")
        << line(5000, 300, [&](int) { return random.bounded(-300, 500); }) << 4 * 301;
    QTest::newRow("a sawtooth in one column")
        << line(1000, 1, [](int k) { return k % 2 ? 20 : 180; }) << 4 * 2;
    QTest::newRow("fewer points than columns")
        << line(50, 350, [&](int) { return random.bounded(5, 195); }) << 50;
    QTest::newRow("a single vertex") << QPolygon({QPoint(30, 40)}) << 1;
    QTest::newRow("no vertex") << QPolygon() << 0;
}

void TestPolylineThinning::samePixels()
{
    QFETCH(QPolygon, vertices);
    QFETCH(int, mostVertices);

    const QPolygon thinned = thinnedPolyline(vertices);

    QVERIFY2(thinned.size() <= mostVertices, qPrintable(QString::number(thinned.size())));
    QCOMPARE(drawn(thinned), drawn(vertices));
    if (!vertices.isEmpty()) {
        QCOMPARE(thinned.first(), vertices.first());
        QCOMPARE(thinned.last(), vertices.last());
    }
}

QTEST_MAIN(TestPolylineThinning)
#include "tst_polylinethinning.moc"
