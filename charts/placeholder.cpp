// Placeholder bodies so the window builds until the chart widgets land.
#include "charts/dmmchart.h"
#include "charts/histogram.h"

Histogram::Histogram(QWidget *parent)
    : QWidget(parent)
{ }
Histogram::~Histogram() = default;
void Histogram::setMargins(const QMargins &) { }
void Histogram::setRanges(const QList<HistogramRange *> &) { }
void Histogram::addValue(double) { }
void Histogram::addValues(const QList<double> &) { }
void Histogram::clear() { }
void Histogram::setDecimals(int) { }
void Histogram::setXAxisTitle(const QString &) { }
void Histogram::setYAxisTitle(const QString &) { }
bool Histogram::savePicture(const QString &)
{
    return false;
}
const QPixmap *Histogram::picture() const
{
    // One null pixmap is shared by every histogram; being static it outlives the call, so the
    // returned pointer itself is never null.
    static QPixmap p;
    return &p;
}

DMMChart::DMMChart(QWidget *parent)
    : QFrame(parent)
{ }
DMMChart::~DMMChart() { }
void DMMChart::addPoint(ChartPoint *point, int)
{
    // Ownership passes in with the call: no line keeps the point here, so it is deleted at once
    // and the caller must not use it afterwards.
    delete point;
}
void DMMChart::addPoints(const QList<ChartPoint *> &points, int)
{
    // The caller's list still holds the old pointers, so it must not be followed or deleted again.
    qDeleteAll(points);
}
void DMMChart::clear() { }
void DMMChart::setDecimals(int) { }
void DMMChart::setXAxisTitle(const QString &) { }
void DMMChart::setYAxisTitle(const QString &) { }
void DMMChart::setLeftMargin(int) { }
void DMMChart::setBottomMargin(int) { }
bool DMMChart::savePicture(const QString &)
{
    return false;
}
const QPixmap *DMMChart::picture() const
{
    static QPixmap p;
    return &p;
}
