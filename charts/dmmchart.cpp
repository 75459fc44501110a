#include "charts/dmmchart.h"

#include "charts/picturefile.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

namespace {
const int indicatorTimeoutMs = 3000;
}

DMMChart::DMMChart(QWidget *parent)
    : QFrame(parent)
    , indicatorTimer(new QTimer(this))
{
    indicatorTimer->setSingleShot(true);
    connect(indicatorTimer, &QTimer::timeout, this, &DMMChart::slotTmrIndicatorTimeout);
    lines.append(new ChartLine(QColor(250, 150, 0), this));
    setAttribute(Qt::WA_MouseTracking);
    // Its picture covers it whole: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

DMMChart::~DMMChart()
{
    qDeleteAll(lines);
}

void DMMChart::addPoint(ChartPoint *point, int line)
{
    lines.at(line)->append(point);
    // The view stays as the user left it while dragging or zoomed.
    if (!dragging && !zoomed)
        refresh();
}

void DMMChart::addPoints(const QList<ChartPoint *> &points, int line)
{
    for (ChartPoint *point : points)
        lines.at(line)->append(point);
    if (!dragging && !zoomed)
        refresh();
}

void DMMChart::setLimitLines(const QList<QPair<QString, double>> &lines)
{
    QMutexLocker locker(&mutex);
    if (lines == limits)
        return;
    limits = lines;
    linesDirty = true;
    update();
}

void DMMChart::drawLimitLines(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(plotRect);
    const int zeroY = zeroLineY();
    for (const auto &limit : limits) {
        if (limit.second < yMin || limit.second > yMax)
            continue;
        const int y = int(zeroY - yScale * limit.second);
        painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 1, Qt::DashLine));
        painter.drawLine(plotRect.left(), y, plotRect.right(), y);
        const int h = painter.fontMetrics().height();
        painter.drawText(QRect(plotRect.left(), y - h, plotRect.width() - 4, h),
            Qt::AlignRight | Qt::AlignBottom, limit.first);
    }
    painter.restore();
}

void DMMChart::clear()
{
    {
        QMutexLocker locker(&mutex);
        for (ChartLine *line : qAsConst(lines))
            line->deletePoints();
        // A zoom picked points of the old data; whatever comes next is shown in full, so the
        // visible range can never reach past the end of shorter new data.
        zoomed = false;
    }
    refresh();
}

void DMMChart::setDecimals(int decimals)
{
    this->decimals = decimals;
}

void DMMChart::setXAxisTitle(const QString &title)
{
    if (title == xAxisTitle)
        return;
    xAxisTitle = title;
    refresh();
}

void DMMChart::setYAxisTitle(const QString &title)
{
    if (title == yAxisTitle)
        return;
    yAxisTitle = title;
    refresh();
}

void DMMChart::setLeftMargin(int margin)
{
    leftMargin = margin;
    refresh();
}

void DMMChart::setBottomMargin(int margin)
{
    bottomMargin = margin;
}

bool DMMChart::savePicture(const QString &fileName)
{
    // From the data as it is now, also when the chart was never shown: its size may have changed
    // without a resize event, which hidden widgets get only when they are shown, and its style's
    // font and palette come with the first show.
    ensurePolished();
    if (axesLayer.size() != size())
        fitToSize();
    {
        QMutexLocker locker(&mutex);
        renderLayers();
    }
    return PictureFile::save(finalLayer, fileName);
}

const QPixmap *DMMChart::picture()
{
    // A paint may have drawn the line straight onto the window; the picture is composed from the
    // layers when asked for. Never painted, there is none.
    if (axesDrawn) {
        QMutexLocker locker(&mutex);
        renderLayers();
    }
    return &finalLayer;
}

void DMMChart::slotTmrIndicatorTimeout()
{
    indicatorVisible = false;
    update();
}

void DMMChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasData()) {
        indicatorIndex = -1;
        indicatorVisible = false;
        update();
        if (!dragging) {
            dragging = true;
            dragStart = toPlot(event->pos());
            dragEnd = dragStart;
        }
    }
    QFrame::mousePressEvent(event);
}

void DMMChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging) {
        if (dragEnd.x() > dragStart.x() && dragEnd.y() > dragStart.y()) {
            // Indexes relative to the range shown, so a second zoom narrows the first.
            const ChartLine *shown = lines.first();
            const int count = shown->screenPointCount();
            int first = shown->firstScreenPointFrom(dragStart.x());
            if (first >= count)
                first = 0;
            const int end = shown->firstScreenPointFrom(dragEnd.x());
            int last = end < count ? qMax(end - 1, 1) : count - 1;
            if (last > count - 1)
                last = count - 1;
            if (last - first > 0) {
                zoomed = true;
                lastVisible = firstVisible + last;
                firstVisible = firstVisible + first;
            }
        } else {
            zoomed = false;
        }
        dragging = false;
        refresh();
    }
    QFrame::mouseReleaseEvent(event);
}

void DMMChart::mouseMoveEvent(QMouseEvent *event)
{
    const int x = qBound(0, event->pos().x() - plotRect.left(), plotRect.width());
    if (dragging) {
        dragEnd = toPlot(event->pos());
        selectionDirty = true;
        update();
    } else {
        const int index = indexAt(x);
        indicatorVisible = index != -1 && index != indicatorIndex;
        if (indicatorVisible) {
            indicatorIndex = index;
            indicatorTimer->stop();
            indicatorTimer->start(indicatorTimeoutMs);
            indicatorDirty = true;
            update();
        }
    }
    QFrame::mouseMoveEvent(event);
}

void DMMChart::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        QMutexLocker locker(&mutex);
        // The limits' names come out in a painter on a pixmap's font, which one on the window
        // draws at another size; with limits the picture is composed in the layers.
        if (dragging || indicatorVisible || !limits.isEmpty()) {
            renderLayers();
            painter.drawPixmap(0, 0, width(), height(), finalLayer);
        } else {
            // Nothing above the line: the axes and the line go straight onto the window, one copy
            // of the picture fewer. The layers are composed again when next needed.
            renderAxes();
            painter.drawPixmap(0, 0, width(), height(), axesLayer);
            drawLines(painter, rect());
            linesDirty = true;
        }
    }
    QFrame::paintEvent(event);
}

void DMMChart::resizeEvent(QResizeEvent *event)
{
    fitToSize();
    QFrame::resizeEvent(event);
}

void DMMChart::fitToSize()
{
    plotRect = QRect(leftMargin, topMargin, width() - rightMargin - leftMargin,
        height() - bottomMargin - topMargin);
    axesLayer = QPixmap(size());
    axesDrawn = false;
    axesDirty = true;
}

bool DMMChart::hasData() const
{
    for (const ChartLine *line : lines) {
        if (!line->points.isEmpty())
            return true;
    }
    return false;
}

// The visible point nearest to column x of the plot area; the earlier one wins a tie.
int DMMChart::indexAt(int x) const
{
    if (lines.isEmpty())
        return -1;
    const ChartLine *shown = lines.first();
    const int count = shown->screenPointCount();
    if (x < 0)
        return 0;
    if (x > plotRect.width())
        return count - 1;
    const int i = shown->firstScreenPointFrom(x);
    if (i >= count)
        return count - 1;
    if (shown->screenPoint(i) == x)
        return i;
    const int j = qMax(i - 1, 0);
    return qAbs(shown->screenPoint(j) - x) > qAbs(shown->screenPoint(i) - x) ? i : j;
}

// A widget position relative to the plot area's top-left corner, kept inside the plot area.
QPoint DMMChart::toPlot(const QPoint &position) const
{
    const QPoint relative = position - plotRect.topLeft();
    return QPoint(
        qBound(0, relative.x(), plotRect.width()), qBound(0, relative.y(), plotRect.height()));
}

void DMMChart::refresh()
{
    axesDirty = true;
    update();
}

namespace {
// Copies one layer into another. A layer buffer of the right size that nothing else shares is
// drawn over in place: a fresh buffer each paint costs several times the copy itself.
void copyLayer(const QPixmap &source, QPixmap &target)
{
    if (target.size() != source.size() || !target.isDetached()) {
        target = source.copy();
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, source);
}
} // namespace

// Works out the scale and the ticks when the data or the size changed; true when it did.
bool DMMChart::renderAxes()
{
    if (axesDirty) {
        axesDirty = false;
        if (!zoomed) {
            firstVisible = 0;
            lastVisible = lines.first()->points.size() - 1;
        }
        calcScale();
        calcTicks();
        // The scale and the ticks are worked out anew, the picture drawn only when it changes.
        const AxesInputs inputs = axesInputs();
        if (!axesDrawn || !(inputs == drawnAxes)) {
            QPainter painter(&axesLayer);
            painter.setFont(font());
            painter.fillRect(0, 0, width(), height(), background);
            painter.save();
            drawAxes(painter);
            painter.restore();
            drawnAxes = inputs;
            axesDrawn = true;
        }
        return true;
    }
    return false;
}

void DMMChart::drawLines(QPainter &painter, const QRect &area) const
{
    if (!hasData())
        return;
    // Under a clip rectangle Qt's one-pixel pen writes its pixels straight into the buffer;
    // without one each goes through the span functions, at twice the cost. The whole area as the
    // clip leaves every pixel as it was.
    painter.setClipRect(area);
    for (const ChartLine *line : qAsConst(lines))
        line->draw(painter);
    drawLimitLines(painter);
}

// Each layer is composed from the one below it, and again whenever a lower one changed.
void DMMChart::renderLayers()
{
    bool rendered = renderAxes();
    if (linesDirty || rendered) {
        linesDirty = false;
        // The layers above are composed again from this one; letting go of them first leaves
        // this layer's buffer to itself.
        selectionLayer = QPixmap();
        finalLayer = QPixmap();
        copyLayer(axesLayer, linesLayer);
        if (hasData()) {
            QPainter painter(&linesLayer);
            drawLines(painter, linesLayer.rect());
            rendered = true;
        }
    }
    if (selectionDirty || rendered) {
        selectionDirty = false;
        if (dragging) {
            finalLayer = QPixmap();
            copyLayer(linesLayer, selectionLayer);
            QPainter painter(&selectionLayer);
            drawSelection(painter);
        } else {
            selectionLayer = linesLayer;
        }
        rendered = true;
    }
    if (indicatorDirty || rendered) {
        // While the timer runs every repaint composes the read-out again.
        if (!indicatorTimer->isActive())
            indicatorDirty = false;
        if (hasData() && indicatorVisible) {
            copyLayer(selectionLayer, finalLayer);
            QPainter painter(&finalLayer);
            painter.setFont(font());
            painter.save();
            drawIndicator(painter);
            painter.restore();
        } else {
            finalLayer = selectionLayer;
        }
    }
}

void DMMChart::drawSelection(QPainter &painter) const
{
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const int left = plotRect.left();
    const int top = plotRect.top();
    QPolygon corners;
    corners << QPoint(left + dragStart.x(), top + dragStart.y())
            << QPoint(left + dragEnd.x(), top + dragStart.y())
            << QPoint(left + dragEnd.x(), top + dragEnd.y())
            << QPoint(left + dragStart.x(), top + dragEnd.y());
    painter.drawPolygon(corners);
}

void DMMChart::drawIndicator(QPainter &painter)
{
    if (indicatorIndex == -1)
        return;
    const ChartLine *shown = lines.first();
    if (indicatorIndex >= shown->screenPointCount())
        indicatorIndex = shown->screenPointCount() - 1;
    if (indicatorIndex < 0)
        return;

    painter.setPen(indicatorColor);
    const int cx = plotRect.left() + shown->screenPoint(indicatorIndex);
    painter.drawLine(cx, plotRect.top(), cx, plotRect.bottom());

    // The labels stand in the top margin, each line's above the previous one.
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    int y = plotRect.top();
    for (const ChartLine *line : qAsConst(lines)) {
        const ChartPoint *point = line->points.at(firstVisible + indicatorIndex);
        const QString text
            = QStringLiteral("%1:%2\r\n")
                  .arg(point->time.toString(QStringLiteral("hh:mm:ss")), point->readout.toString());
        const int w = metrics.horizontalAdvance(text);
        int tx = cx + 2;
        if (cx + 2 + w >= plotRect.right())
            tx = cx - 2 - w;
        painter.drawText(QRect(tx, y - h, w, h), Qt::AlignCenter, text);
        y = y - h + 1;
    }
}
