#ifndef DMMCHART_H
#define DMMCHART_H

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>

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

class DMMChart : public QFrame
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
    const QPixmap *picture() const;
};

#endif // DMMCHART_H
