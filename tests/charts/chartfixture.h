#ifndef CHARTFIXTURE_H
#define CHARTFIXTURE_H

// A trend chart with the default margins and the test font, filled with one point per value,
// one second apart.

#include "charts/dmmchart.h"
#include "picturecheck.h"

#include <QDateTime>
#include <memory>

namespace ChartFixture {

// The chart's default margins.
const int leftMargin = 60;
const int topMargin = 40;

inline QDateTime timeOf(int point)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)).addSecs(point);
}

inline QString timeText(int point)
{
    return timeOf(point).toString(QStringLiteral("hh:mm:ss"));
}

inline QList<ChartPoint *> makePoints(const QList<double> &values, int firstPoint = 0)
{
    QList<ChartPoint *> points;
    for (int i = 0; i < values.size(); ++i) {
        const int point = firstPoint + i;
        points.append(new ChartPoint(values.at(i), QString::number(values.at(i)), timeOf(point),
            QStringLiteral("R%1").arg(point)));
    }
    return points;
}

inline std::unique_ptr<DMMChart> makeChart(
    int plotWidth, int plotHeight, const QList<double> &values)
{
    auto chart = std::make_unique<DMMChart>();
    chart->setFont(PictureCheck::testFont());
    chart->setXAxisTitle(QStringLiteral("Time"));
    chart->setYAxisTitle(QStringLiteral("Thickness(\u03bcm)"));
    chart->addPoints(makePoints(values), 0);
    chart->resize(plotWidth + leftMargin + 20, plotHeight + topMargin + 40);
    return chart;
}

inline QRect plotArea(const QWidget &chart)
{
    return QRect(
        leftMargin, topMargin, chart.width() - leftMargin - 20, chart.height() - topMargin - 40);
}

// The zero label, drawn once for each side of the zero line, in the same place.
inline bool zeroLabelAt(const QImage &picture, const QString &text, int zeroY)
{
    const int w = PictureCheck::textWidth(text);
    const int h = PictureCheck::textHeight();
    const QRect box(leftMargin - 5 - w - 2, zeroY - h / 2, w, h);
    return PictureCheck::drawnAt(picture, [&](QPainter &painter) {
        painter.drawText(box, Qt::AlignCenter, text);
        painter.drawText(box, Qt::AlignCenter, text);
    });
}

} // namespace ChartFixture

#endif // CHARTFIXTURE_H
