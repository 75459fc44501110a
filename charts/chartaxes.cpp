// The chart's coordinate work: fitting the y range, the scales, the tick steps and the axes layer.
#include "charts/dmmchart.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

// The first of 50, 100, 150, ... that spans minPixels at this scale. Computed rather than walked,
// since a huge value in the data would make the walk practically endless.
double firstMultipleOf50(double scale, double minPixels)
{
    double n = std::ceil(minPixels / (50 * scale));
    if (n < 1)
        n = 1;
    // The quotient may round one step off the first multiple that really spans minPixels.
    if (n > 1 && (n - 1) * 50 * scale >= minPixels)
        n -= 1;
    else if (n * 50 * scale < minPixels)
        n += 1;
    return n * 50;
}

const char timeFormat[] = "hh:mm:ss";

} // namespace

void DMMChart::calcScale()
{
    for (ChartLine *line : qAsConst(lines))
        line->calcRange();

    // The fitted range always holds [-1, 1] and 0, padded by a tenth at both ends.
    yMin = -1.0;
    yMax = 1.0;
    for (const ChartLine *line : qAsConst(lines)) {
        if (line->max > yMax)
            yMax = line->max;
        if (line->min < yMin)
            yMin = line->min;
    }
    yMax = yMax + std::abs(yMax) / 10;
    yMin = yMin - std::abs(yMin) / 10;
    yScale = plotRect.height() / (yMax - yMin);

    // Each visible point owns an equal slot and sits at its left edge.
    xScale = 0;
    const int d = lastVisible - firstVisible;
    if (d >= 0)
        xScale = double(plotRect.width()) / (d + 1);

    for (ChartLine *line : qAsConst(lines)) {
        line->xScale = xScale;
        line->yScale = yScale;
        line->visibleCount = qMax(0, d + 1);
    }
}

void DMMChart::calcTicks()
{
    xTickCount = 0;
    yPosTickCount = 0;
    yNegTickCount = 0;
    if (!hasData())
        return;
    // The step search needs a positive scale, which a plot without width or height lacks.
    if (xScale > 0) {
        pointsPerXTick = chooseXStep();
        xTickPixels = pointsPerXTick * xScale;
        xTickCount = int(plotRect.width() / xTickPixels);
    }
    if (yScale > 0) {
        yStep = chooseYStep();
        yTickPixels = yScale * yStep;
        yPosTickCount = int(yMax * yScale / yTickPixels);
        yNegTickCount = int(std::abs(yMin) * yScale / yTickPixels);
    }
}

// Points between x ticks, at least 80 pixels apart.
int DMMChart::chooseXStep() const
{
    for (const int step : {1, 2, 3, 5, 10, 20, 30, 40}) {
        if (step * xScale >= 80)
            return step;
    }
    return int(firstMultipleOf50(xScale, 80));
}

// Value between y ticks, at least 30 pixels apart.
double DMMChart::chooseYStep() const
{
    for (const double step : {0.00001, 0.0001, 0.001, 0.01, 0.1, 0.2, 0.3, 0.5, 0.8, 1.0, 2.0, 3.0,
             5.0, 10.0, 20.0, 30.0, 40.0}) {
        if (step * yScale >= 30)
            return step;
    }
    return firstMultipleOf50(yScale, 30);
}

// The pixel row of the value 0; the fitted range always straddles it.
int DMMChart::zeroLineY() const
{
    return int(plotRect.top() + yScale * yMax);
}

bool DMMChart::AxesInputs::operator==(const AxesInputs &other) const
{
    return plotRect == other.plotRect && margins == other.margins && font == other.font
        && background == other.background && xAxisTitle == other.xAxisTitle
        && yAxisTitle == other.yAxisTitle && decimals == other.decimals && yMax == other.yMax
        && yScale == other.yScale && yStep == other.yStep && yTickPixels == other.yTickPixels
        && yPosTickCount == other.yPosTickCount && yNegTickCount == other.yNegTickCount
        && xTicks == other.xTicks && xLabels == other.xLabels;
}

DMMChart::AxesInputs DMMChart::axesInputs() const
{
    AxesInputs inputs {plotRect, QMargins(leftMargin, topMargin, rightMargin, bottomMargin), font(),
        background, xAxisTitle, yAxisTitle, decimals, yMax, yScale, yStep, yTickPixels,
        yPosTickCount, yNegTickCount, xTickPositions(), {}};
    const QList<ChartPoint *> &points = lines.first()->points;
    for (int i = 0; i < xTickCount; ++i)
        inputs.xLabels.append(
            points.at(pointsPerXTick * i + firstVisible)->time.toString(QLatin1String(timeFormat)));
    return inputs;
}

void DMMChart::drawAxes(QPainter &painter) const
{
    painter.drawLine(
        plotRect.left() - 1, plotRect.bottom() + 1, plotRect.right() + 1, plotRect.bottom() + 1);
    drawXTicks(painter);
    painter.drawLine(leftMargin - 1, topMargin - 1, leftMargin - 1, plotRect.bottom() + 1);
    drawYTicks(painter, yPosTickCount, -1);
    drawYTicks(painter, yNegTickCount, 1);
    drawTitles(painter);
}

QList<int> DMMChart::xTickPositions() const
{
    QList<int> xs;
    for (int i = 0; i < xTickCount; ++i)
        xs.append(int(i * xTickPixels + plotRect.left() + 0.5));
    return xs;
}

void DMMChart::drawXTicks(QPainter &painter) const
{
    const QList<int> xs = xTickPositions();

    for (const int x : qAsConst(xs))
        painter.drawLine(x, plotRect.bottom(), x, plotRect.bottom() + 5);
    painter.save();
    QPen grid = painter.pen();
    grid.setStyle(Qt::DotLine);
    painter.setPen(grid);
    for (const int x : qAsConst(xs))
        painter.drawLine(x, plotRect.top(), x, plotRect.bottom());
    painter.restore();

    const QFontMetrics metrics = painter.fontMetrics();
    const QList<ChartPoint *> &points = lines.first()->points;
    for (int i = 0; i < xs.size(); ++i) {
        const QString text = points.at(pointsPerXTick * i + firstVisible)
                                 ->time.toString(QLatin1String(timeFormat));
        const int w = metrics.horizontalAdvance(text);
        painter.drawText(QRect(xs.at(i) - w / 2, plotRect.bottom() + 7, w, metrics.height()),
            Qt::AlignCenter, text);
    }
}

// Ticks 0..tickCount from the zero line upwards (direction -1) or downwards (1). Both sides draw
// the zero tick, at the same place.
void DMMChart::drawYTicks(QPainter &painter, int tickCount, int direction) const
{
    const int zeroY = zeroLineY();
    QList<int> ys;
    for (int j = 0; j <= tickCount; ++j)
        ys.append(int(zeroY + direction * j * yTickPixels));

    for (const int y : qAsConst(ys))
        painter.drawLine(plotRect.left(), y, plotRect.left() - 5, y);
    painter.save();
    QPen grid = painter.pen();
    grid.setStyle(Qt::DotLine);
    painter.setPen(grid);
    for (const int y : qAsConst(ys))
        painter.drawLine(plotRect.left(), y, plotRect.left() + plotRect.width(), y);
    painter.restore();

    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    for (int j = 0; j < ys.size(); ++j) {
        double v = j * yStep;
        QString suffix;
        if (v >= 1000000) {
            v /= 1000000;
            suffix = QStringLiteral("M");
        } else if (v >= 1000) {
            v /= 1000;
            suffix = QStringLiteral("k");
        }
        const QString text = QString::number(direction < 0 ? v : -v, 'f', decimals) + suffix;
        const int w = metrics.horizontalAdvance(text);
        painter.drawText(
            QRect(plotRect.left() - 5 - w - 2, ys.at(j) - h / 2, w, h), Qt::AlignCenter, text);
    }
}

void DMMChart::drawTitles(QPainter &painter) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    const int titleWidth = metrics.horizontalAdvance(yAxisTitle);
    // "000.0k " stands for the widest y label.
    const int x0 = (leftMargin - metrics.horizontalAdvance(QStringLiteral("000.0k "))) / 2 - h / 2;
    const int y0 = titleWidth / 2 + plotRect.height() / 2 + plotRect.top();
    painter.save();
    painter.translate(x0, y0);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, titleWidth, h), Qt::AlignCenter, yAxisTitle);
    painter.restore();

    const int left = plotRect.width() / 2 - titleWidth + plotRect.left();
    const int top = plotRect.bottom() + h + (bottomMargin - h) / 2;
    painter.drawText(
        QRect(left, top, metrics.horizontalAdvance(xAxisTitle), h), Qt::AlignCenter, xAxisTitle);
}
