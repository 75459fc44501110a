#ifndef HISTOGRAM_H
#define HISTOGRAM_H

#include <QFont>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>

class QPainter;

// One class of the histogram: low < v <= high.
struct HistogramRange
{
    double low;
    double high;
};

// One class with the values that fall into it.
struct HistogramBin
{
    // Whether a value belongs to the class. Over-range values (infinite) belong to the open end
    // classes: +infinity to one reaching up to the largest double, -infinity to one reaching
    // down to the lowest.
    bool takes(double v) const;
    // Recounts `members` from `values`.
    void fill(const QList<double> &values);
    int count() const { return members.size(); }

    const HistogramRange *range = nullptr;
    QList<double> members;
};

// The drawing record of one bin, in plot coordinates.
struct HistogramBar
{
    QRectF rect;
    HistogramBin *bin = nullptr;
};

// Horizontal bars: one per class, stacked upwards, each as long as the number of values in its
// class. A new value is counted into its class alone; the classes are counted anew only when the
// values are replaced. The drawing is cached in layers; only data, titles, decimals and size
// redraw the axes.
class Histogram final : public QWidget
{
    Q_OBJECT
public:
    explicit Histogram(QWidget *parent = nullptr);
    ~Histogram() override;

    void setMargins(const QMargins &margins);
    void setRanges(const QList<HistogramRange *> &ranges);
    void addValue(double value);
    void addValues(const QList<double> &values);
    void clear();
    void setDecimals(int decimals);
    void setXAxisTitle(const QString &title);
    void setYAxisTitle(const QString &title);
    bool savePicture(const QString &fileName);
    const QPixmap *picture() const;
    // Labelled values drawn across the bars at their place within their class (an inspection's
    // limits); an empty list draws none.
    void setLimitLines(const QList<QPair<QString, double>> &lines);
    const QList<QPair<QString, double>> &limitLines() const { return limits; }

    // What the window handed over, for tests: titles, decimals of the class labels, all values.
    const QString &xTitle() const { return xAxisTitle; }
    const QString &yTitle() const { return yAxisTitle; }
    int labelDecimals() const { return decimals; }
    const QList<double> &valueList() const { return values; }
    int classCount() const { return ranges.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the axes picture is drawn from besides the ranges.
    struct AxesInputs
    {
        QSize size;
        QMargins margins;
        QRectF plotRect;
        QFont font;
        QString xAxisTitle;
        QString yAxisTitle;
        int decimals;
        int countStep;
        double pixelsPerCount;
        double slotHeight;
        QVector<QPair<double, double>> bounds;
        bool operator==(const AxesInputs &other) const;
    };

    AxesInputs axesInputs() const;
    void deleteBins();
    void refillBins();
    void dataChanged();
    void layoutBars();
    void fitToSize();
    void renderLayers();
    void setPlotWindow(QPainter &painter) const;
    void drawAxes(QPainter &painter) const;
    void drawCountTicks(QPainter &painter) const;
    void drawClassLabels(QPainter &painter) const;
    void drawTitles(QPainter &painter) const;
    void drawBars(QPainter &painter) const;
    void drawLimitLines(QPainter &painter) const;

    QMargins margins {20, 20, 20, 20};
    QRectF plotRect;
    QList<HistogramRange *> ranges;
    QList<double> values;
    QList<HistogramBin *> bins;
    QList<HistogramBar *> bars;
    bool axesDirty = true;
    QPixmap axesLayer;
    AxesInputs drawnAxes {}; // what axesLayer shows
    QPixmap barsLayer;
    QPixmap finalLayer;
    int maxCount = 0;
    double pixelsPerCount = 0;
    int countStep = 0;
    int binCount = 0;
    double slotHeight = 0;
    QString xAxisTitle;
    QString yAxisTitle;
    int decimals = 1;
    QList<QPair<QString, double>> limits;
};

#endif // HISTOGRAM_H
