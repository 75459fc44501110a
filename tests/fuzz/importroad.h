#ifndef IMPORTROAD_H
#define IMPORTROAD_H

// The second half of the workbook import, shared by the fuzz targets: the conversion of the
// sheet's rows into the readings of a new item, its statistics, and the views the window shows
// the item in (every cell of the reading table, the histogram and the trend chart, painted).
// Needs a QApplication.

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/datamodel.h"
#include "items/itemdata.h"

#include <QList>
#include <QVariantList>
#include <limits>

namespace ImportRoad {

// The window's histogram classes.
inline QList<HistogramRange *> histogramRanges()
{
    static HistogramRange ranges[]
        = {{std::numeric_limits<double>::lowest(), 0}, {0, 200}, {200, 400}, {400, 600}, {600, 800},
            {800, 1000}, {1000, 1250}, {1250, std::numeric_limits<double>::max()}};
    QList<HistogramRange *> list;
    for (HistogramRange &range : ranges)
        list.append(&range);
    return list;
}

inline void importRows(const QList<QVariantList> &rows)
{
    static Histogram *histogram = [] {
        auto *widget = new Histogram;
        widget->setRanges(histogramRanges());
        widget->resize(400, 300);
        return widget;
    }();
    static DMMChart *chart = [] {
        auto *widget = new DMMChart;
        widget->resize(400, 300);
        return widget;
    }();

    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    item.setUnit(ItemData::micrometre());
    const bool converted = ImportRows::appendReadings(&item, rows);
    const QList<DmmData *> readings = item.readings();
    if (converted && readings.size() != qMax(0, rows.size() - 1))
        qFatal("%d readings from %d rows", readings.size(), rows.size());
    if (!readings.isEmpty())
        item.setUnit(readings.last()->unit());
    item.updateStatistics();

    DataModel model;
    model.setReadings(readings);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            model.index(row, column).data();
    }
    const bool um = item.isMicrometre();
    QList<double> values;
    QList<ChartPoint *> points;
    for (const DmmData *reading : readings) {
        const double value = um ? reading->valueUm() : reading->valueMil();
        values.append(value);
        points.append(new ChartPoint(
            value, um ? reading->textUm() : reading->textMil(), reading->time(), QVariant()));
    }
    histogram->clear();
    histogram->setDecimals(um ? 1 : 2);
    histogram->addValues(values);
    histogram->grab();
    chart->clear();
    chart->setDecimals(um ? 1 : 2);
    chart->addPoints(points, 0);
    chart->grab();
    // The views let go of the readings before the item deletes them.
    model.clear();
    histogram->clear();
    chart->clear();
}

} // namespace ImportRoad

#endif // IMPORTROAD_H
