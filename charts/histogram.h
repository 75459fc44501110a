#ifndef HISTOGRAM_H
#define HISTOGRAM_H

#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

// One class of the histogram: low < v <= high.
struct HistogramRange
{
    double low;
    double high;
};

class Histogram : public QWidget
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
};

#endif // HISTOGRAM_H
