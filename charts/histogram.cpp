#include "charts/histogram.h"

#include <limits>

#include "charts/picturefile.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <cmath>
#include <limits>

bool HistogramBin::takes(double v) const
{
    if (!range)
        return false;
    if (std::isinf(v)) {
        const bool above = v > 0;
        return above ? range->high == std::numeric_limits<double>::max()
                     : range->low == std::numeric_limits<double>::lowest();
    }
    return range->low < v && v <= range->high;
}

void HistogramBin::fill(const QList<double> &values)
{
    members.clear();
    for (const double v : values) {
        if (takes(v))
            members.append(v);
    }
}

Histogram::Histogram(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // Its picture covers it whole: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Histogram::~Histogram()
{
    deleteBins();
}

void Histogram::setMargins(const QMargins &margins)
{
    this->margins = margins;
}

void Histogram::setRanges(const QList<HistogramRange *> &ranges)
{
    this->ranges = ranges;
    deleteBins();
    for (const HistogramRange *range : ranges) {
        auto *bin = new HistogramBin;
        bin->range = range;
        bin->fill(values);
        bins.append(bin);
        auto *bar = new HistogramBar;
        bar->bin = bin;
        bars.append(bar);
    }
}

void Histogram::addValue(double value)
{
    values.append(value);
    for (HistogramBin *bin : qAsConst(bins)) {
        if (bin->takes(value))
            bin->members.append(value);
    }
    dataChanged();
}

void Histogram::addValues(const QList<double> &values)
{
    // Room for the values to come: a list shared with the caller's, or one just full, would be
    // copied whole by the next value added.
    this->values.reserve(this->values.size() + values.size() + values.size() / 4 + 1024);
    this->values.append(values);
    refillBins();
    dataChanged();
}

void Histogram::clear()
{
    values.clear();
    refillBins();
    dataChanged();
}

void Histogram::setDecimals(int decimals)
{
    this->decimals = decimals;
    axesDirty = true;
    update();
}

void Histogram::setXAxisTitle(const QString &title)
{
    if (title == xAxisTitle)
        return;
    xAxisTitle = title;
    axesDirty = true;
    update();
}

void Histogram::setYAxisTitle(const QString &title)
{
    if (title == yAxisTitle)
        return;
    yAxisTitle = title;
    axesDirty = true;
    update();
}

bool Histogram::savePicture(const QString &fileName)
{
    // From the data as it is now, also when the histogram was never shown (and so never got its
    // style's font and palette).
    ensurePolished();
    if (axesLayer.size() != size())
        fitToSize();
    renderLayers();
    return PictureFile::save(finalLayer, fileName);
}

const QPixmap *Histogram::picture() const
{
    return &finalLayer;
}

void Histogram::setLimitLines(const QList<QPair<QString, double>> &lines)
{
    if (lines == limits)
        return;
    limits = lines;
    axesDirty = true;
    update();
}

void Histogram::drawLimitLines(QPainter &painter) const
{
    if (limits.isEmpty() || bars.isEmpty())
        return;
    painter.save();
    setPlotWindow(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &limit : limits) {
        const double v = limit.second;
        for (int m = 0; m < bars.size(); ++m) {
            const HistogramRange *range = bars.at(m)->bin->range;
            if (!(range->low < v && v <= range->high))
                continue;
            // Open classes have no width: the line sits at their finite edge.
            const bool finite = range->low > std::numeric_limits<double>::lowest()
                && range->high < std::numeric_limits<double>::max();
            const double within = finite ? (v - range->low) / (range->high - range->low)
                                         : (range->high < 0 ? 1 : 0);
            const double y = -(m + within) * slotHeight;
            painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 1, Qt::DashLine));
            painter.drawLine(QLineF(0, y, plotRect.width(), y));
            painter.drawText(QRectF(0, y - painter.fontMetrics().height(), plotRect.width() - 4,
                                 painter.fontMetrics().height()),
                Qt::AlignRight | Qt::AlignBottom, limit.first);
            break;
        }
    }
    painter.restore();
}

void Histogram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    renderLayers();
    painter.drawPixmap(0, 0, finalLayer);
}

void Histogram::renderLayers()
{
    layoutBars();
    if (axesDirty) {
        // A new value mostly leaves the scale as it was and changes only the bars: the axes
        // picture is drawn again only when something it shows has changed. It covers the whole
        // widget, so a buffer of the right size is drawn over in place.
        const AxesInputs inputs = axesInputs();
        if (axesLayer.size() != size() || !(inputs == drawnAxes)) {
            if (axesLayer.size() != size())
                axesLayer = QPixmap(size());
            QPainter axesPainter(&axesLayer);
            axesPainter.setFont(font());
            drawAxes(axesPainter);
            axesPainter.end();
            drawnAxes = inputs;
        }
        axesDirty = false;

        // The bars go into a buffer of their own, kept from paint to paint like the axes one;
        // the final picture lets go of it first so that it is not shared.
        finalLayer = QPixmap();
        if (barsLayer.size() != axesLayer.size() || !barsLayer.isDetached()) {
            barsLayer = axesLayer.copy();
        } else {
            QPainter copier(&barsLayer);
            copier.setCompositionMode(QPainter::CompositionMode_Source);
            copier.drawPixmap(0, 0, axesLayer);
        }
        QPainter barsPainter(&barsLayer);
        barsPainter.setFont(font());
        drawBars(barsPainter);
        drawLimitLines(barsPainter);
        barsPainter.end();
        finalLayer = barsLayer;
    }
}

void Histogram::resizeEvent(QResizeEvent *)
{
    fitToSize();
}

void Histogram::fitToSize()
{
    plotRect = QRectF(0, 0, width() - margins.right() - margins.left(),
        height() - margins.bottom() - margins.top());
    axesDirty = true;
}

bool Histogram::AxesInputs::operator==(const AxesInputs &other) const
{
    return size == other.size && margins == other.margins && plotRect == other.plotRect
        && font == other.font && xAxisTitle == other.xAxisTitle && yAxisTitle == other.yAxisTitle
        && decimals == other.decimals && countStep == other.countStep
        && pixelsPerCount == other.pixelsPerCount && slotHeight == other.slotHeight
        && bounds == other.bounds;
}

Histogram::AxesInputs Histogram::axesInputs() const
{
    AxesInputs inputs {size(), margins, plotRect, font(), xAxisTitle, yAxisTitle, decimals,
        countStep, pixelsPerCount, slotHeight, {}};
    for (const HistogramBar *bar : bars)
        inputs.bounds.append({bar->bin->range->low, bar->bin->range->high});
    return inputs;
}

void Histogram::deleteBins()
{
    qDeleteAll(bars);
    bars.clear();
    qDeleteAll(bins);
    bins.clear();
}

void Histogram::refillBins()
{
    for (HistogramBin *bin : qAsConst(bins))
        bin->fill(values);
}

void Histogram::dataChanged()
{
    axesDirty = true;
    update();
}

void Histogram::layoutBars()
{
    maxCount = 0;
    for (const HistogramBin *bin : qAsConst(bins))
        maxCount = qMax(maxCount, bin->count());
    if (maxCount == 0)
        maxCount = 1;
    pixelsPerCount = (plotRect.width() - 1) / maxCount;

    // Ticks at least 50 pixels apart. A plot one pixel wide or less has no length per count,
    // and the search would never end.
    countStep = 1;
    if (pixelsPerCount > 0 && pixelsPerCount < 50) {
        int n = 1;
        double sum = pixelsPerCount;
        while (sum < 50) {
            sum += pixelsPerCount;
            ++n;
        }
        countStep = n;
    }

    binCount = ranges.size();
    slotHeight = binCount > 0 ? plotRect.height() / binCount : 1.0;

    // Each bar fills the middle 80 % of its slot; an empty class still shows one pixel.
    const double gap = (1.0 - 0.8) / 2;
    for (int m = 0; m < bars.size(); ++m) {
        HistogramBar *bar = bars.at(m);
        const int length = int(bar->bin->count() * pixelsPerCount);
        bar->rect = QRectF(
            0, gap * slotHeight - (m + 1) * slotHeight, length == 0 ? 1 : length, 0.8 * slotHeight);
    }
}

// Logical (0, 0) becomes the plot's bottom-left corner; y still grows downwards.
void Histogram::setPlotWindow(QPainter &painter) const
{
    painter.setWindow(-margins.left(), margins.bottom() - height(), width(), height());
}

void Histogram::drawAxes(QPainter &painter) const
{
    painter.save();
    painter.fillRect(0, 0, width(), height(), Qt::white);
    setPlotWindow(painter);
    painter.drawLine(QLineF(-1, 1, plotRect.width(), 1));
    painter.drawLine(QLineF(-1, 1, -1, -plotRect.height()));
    drawCountTicks(painter);
    drawClassLabels(painter);
    painter.restore();
    drawTitles(painter);
}

void Histogram::drawCountTicks(QPainter &painter) const
{
    const double step = countStep * pixelsPerCount;
    // Without a positive step the ticks would never reach the plot's end.
    if (step <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    int remaining = int(plotRect.width());
    for (int i = 0; remaining >= step; ++i) {
        const QString label = QString::number(countStep * i);
        const int x = int(i * step - 1.0);
        painter.drawLine(x, 1, x, 6);
        const int labelWidth = metrics.horizontalAdvance(label);
        painter.drawText(
            QRect(x + 1 - labelWidth / 2, 7, labelWidth, metrics.height()), Qt::AlignCenter, label);
        if (i >= 1)
            remaining = int(remaining - step);
    }
}

void Histogram::drawClassLabels(QPainter &painter) const
{
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    const int columnWidth = metrics.horizontalAdvance(QStringLiteral("0000.0 "));
    const int blank = metrics.horizontalAdvance(QStringLiteral(" "));
    const int n = bars.size();
    for (int m = 0; m < n; ++m) {
        const QRectF &rect = bars.at(m)->rect;
        const HistogramRange *range = bars.at(m)->bin->range;
        QString bottom;
        QString top;
        if (m == 0) {
            bottom = QStringLiteral("-OL ");
        } else if (m == n - 1) {
            top = QStringLiteral("OL ");
        } else {
            bottom = QString::number(range->low, 'f', decimals) + QLatin1Char('x');
            top = QString::number(range->high, 'f', decimals) + QLatin1Char(' ');
        }
        // "1000.00x" is wider than the column: it runs on into the margin rather than losing
        // its first digit.
        const int x = int(rect.x() - columnWidth - blank);
        const int flags = Qt::AlignRight | Qt::TextDontClip;
        painter.drawText(
            QRect(x, int(rect.y() + rect.height() - h), columnWidth, h), flags, bottom);
        painter.drawText(QRect(x, int(rect.y()), columnWidth, h), flags, top);
        if (m > 0 && m < n - 1 && rect.height() >= 3 * h) {
            painter.drawText(QRect(x, int(rect.y() + rect.height() * 0.5 - h / 2), columnWidth, h),
                Qt::AlignCenter, QStringLiteral("|"));
        }
    }
}

void Histogram::drawTitles(QPainter &painter) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    const int titleWidth = metrics.horizontalAdvance(yAxisTitle);
    const int x0
        = (margins.left() - metrics.horizontalAdvance(QStringLiteral("0000.1"))) / 2 - h / 2;
    const int y0
        = (height() - margins.bottom() - margins.top()) / 2 + titleWidth / 2 + margins.top();
    painter.save();
    painter.translate(x0, y0);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, titleWidth, h), Qt::AlignCenter, yAxisTitle);
    painter.restore();

    const int left = (width() - margins.left() - margins.right()) / 2 + margins.left() - titleWidth;
    const int top = height() - margins.bottom() + h + (margins.bottom() - h) / 2;
    painter.drawText(
        QRect(left, top, metrics.horizontalAdvance(xAxisTitle), h), Qt::AlignCenter, xAxisTitle);
}

void Histogram::drawBars(QPainter &painter) const
{
    painter.save();
    setPlotWindow(painter);
    const QFontMetrics metrics = painter.fontMetrics();
    const int halfBlank = metrics.horizontalAdvance(QStringLiteral(" ")) / 2;
    for (const HistogramBar *bar : bars) {
        painter.save();
        painter.fillRect(bar->rect, QBrush(QColor(250, 150, 0), Qt::SolidPattern));
        painter.setPen(QColor(0, 100, 250));
        const QString text = QStringLiteral("%1 ").arg(bar->bin->count());
        const int textWidth = metrics.horizontalAdvance(text);
        const QRectF &rect = bar->rect;
        if (rect.width() >= textWidth) {
            painter.drawText(rect, Qt::AlignCenter, text);
        } else {
            // Too short for its count: the count stands half a blank right of the bar.
            painter.drawText(
                rect.adjusted(rect.width() + halfBlank, 0, textWidth + rect.width() + halfBlank, 0),
                Qt::AlignCenter, text);
        }
        painter.restore();
    }
    painter.restore();
}
