#ifndef DMMCHART_H
#define DMMCHART_H

#include "charts/valuerangeindex.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QMargins>
#include <QMutex>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class DMMChart;
class QPainter;
class QTimer;

// One point of the trend chart, owned by the line it is added to.
struct ChartPoint
{
    ChartPoint(
        double value, const QString &valueText, const QDateTime &time, const QVariant &readout)
        : time(time)
        , value(value)
        , valueText(valueText)
        , readout(readout)
    { }

    QDateTime time;
    double value;
    QString valueText;
    QVariant readout;
};

// One line of the chart. It owns its points and keeps their values in an index, so that the
// chart can draw and fit any number of them at the cost of the plot's width. The screen offset
// of visible point k is worked out when asked for rather than kept for every point. It has no Qt
// parent: its owner, the chart, deletes it.
class ChartLine final : public QObject
{
    Q_OBJECT
public:
    ChartLine(const QColor &color, DMMChart *owner);
    ~ChartLine() override;

    void append(ChartPoint *point);
    void deletePoints();
    void calcRange();
    // The pixel offset of visible point k from the plot's left edge.
    int screenPoint(int k) const { return int(k * xScale + 0.5); }
    int screenPointCount() const { return visibleCount; }
    // The first visible point at or right of plot column x, or the count when there is none.
    int firstScreenPointFrom(int x) const;
    void draw(QPainter &painter) const;

    QList<ChartPoint *> points;
    ValueRangeIndex values;
    QColor color;
    double min = 0;
    double max = 0;
    double xScale = 0;
    double yScale = 0;
    int visibleCount = 0; // points visible at the last scale calculation
    DMMChart *owner;
};

// The readings of the active item as a line over time, with a hover read-out and a zoom by
// dragging a rectangle. Drawn in cached layers so that hovering and dragging only recompose the
// upper ones.
class DMMChart final : public QFrame
{
    Q_OBJECT
public:
    explicit DMMChart(QWidget *parent = nullptr);
    ~DMMChart() override;

    void addPoint(ChartPoint *point, int line);
    void addPoints(const QList<ChartPoint *> &points, int line);
    void clear();
    void setDecimals(int decimals);
    void setXAxisTitle(const QString &title);
    void setYAxisTitle(const QString &title);
    void setLeftMargin(int margin);
    void setBottomMargin(int margin);
    bool savePicture(const QString &fileName);
    const QPixmap *picture();
    // Labelled values drawn as horizontal lines where the scale reaches them (an inspection's
    // limits); an empty list draws none.
    void setLimitLines(const QList<QPair<QString, double>> &lines);
    const QList<QPair<QString, double>> &limitLines() const { return limits; }

    // The inclusive range of visible points, and whether the user chose it by zooming.
    int firstVisiblePoint() const { return firstVisible; }
    int lastVisiblePoint() const { return lastVisible; }
    bool isZoomed() const { return zoomed; }

    // What the window handed over, for tests: titles, decimals of the y labels, the points.
    const QString &xTitle() const { return xAxisTitle; }
    const QString &yTitle() const { return yAxisTitle; }
    int labelDecimals() const { return decimals; }
    int pointCount(int line) const { return lines.at(line)->points.size(); }
    const ChartPoint &point(int line, int index) const { return *lines.at(line)->points.at(index); }

private slots:
    void slotTmrIndicatorTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ChartLine;

    // What the axes layer is drawn from: a new point mostly leaves all of it as it was.
    struct AxesInputs
    {
        QRect plotRect;
        QMargins margins;
        QFont font;
        QColor background;
        QString xAxisTitle;
        QString yAxisTitle;
        int decimals;
        double yMax;
        double yScale;
        double yStep;
        double yTickPixels;
        int yPosTickCount;
        int yNegTickCount;
        QList<int> xTicks; // where the x ticks are drawn, rather than their exact spacing
        QStringList xLabels;
        bool operator==(const AxesInputs &other) const;
    };
    AxesInputs axesInputs() const;

    bool hasData() const;
    int indexAt(int x) const;
    QPoint toPlot(const QPoint &position) const;
    void refresh();
    void fitToSize();
    bool renderAxes();
    void drawLines(QPainter &painter, const QRect &area) const;
    void renderLayers();
    void drawLimitLines(QPainter &painter) const;
    void drawSelection(QPainter &painter) const;
    void drawIndicator(QPainter &painter);

    // Scale and axes (chartaxes.cpp).
    void calcScale();
    void calcTicks();
    int chooseXStep() const;
    double chooseYStep() const;
    int zeroLineY() const;
    void drawAxes(QPainter &painter) const;
    QList<int> xTickPositions() const;
    void drawXTicks(QPainter &painter) const;
    void drawYTicks(QPainter &painter, int tickCount, int direction) const;
    void drawTitles(QPainter &painter) const;

    int leftMargin = 60;
    int rightMargin = 20;
    int topMargin = 40;
    int bottomMargin = 40;
    QRect plotRect;
    QList<ChartLine *> lines;
    QPixmap axesLayer;
    AxesInputs drawnAxes {}; // what axesLayer shows, once axesDrawn
    bool axesDrawn = false;
    QPixmap linesLayer;
    QPixmap finalLayer;
    QPixmap selectionLayer;
    QTimer *indicatorTimer;
    bool axesDirty = true;
    bool linesDirty = true;
    QList<QPair<QString, double>> limits;
    bool indicatorDirty = false;
    bool selectionDirty = false;
    QColor background = Qt::white;
    double yMin = 0;
    double yMax = 0;
    double xScale = 0;
    double yScale = 0;
    double xTickPixels = 0;
    double yTickPixels = 0;
    int xTickCount = 0;
    int yPosTickCount = 0;
    int yNegTickCount = 0;
    int pointsPerXTick = 0;
    double yStep = 0;
    bool indicatorVisible = false;
    int indicatorIndex = -1;
    bool dragging = false;
    bool zoomed = false;
    int firstVisible = 0;
    int lastVisible = 0;
    QPoint dragStart;
    QPoint dragEnd;
    QMutex mutex;
    QColor indicatorColor = QColor(0, 100, 250);
    QString xAxisTitle;
    QString yAxisTitle;
    int decimals = 1;
};

#endif // DMMCHART_H
