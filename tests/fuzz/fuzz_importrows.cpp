// Arbitrary worksheet rows through the second half of the import: the conversion into the
// readings of a new item, its statistics, and the views the window shows the item in (every cell
// of the reading table, the histogram and the trend chart, painted). fuzz_workbook reaches the
// conversion through the reader, where most of its inputs end.
//
// The input is text: rows on lines, cells separated by tabs, each cell one letter for its type
// and then its value: "n" a number, "t" a text, "d" a date-time as "yyyy-MM-dd hh:mm:ss", "e"
// an empty cell. The seeds are the used ranges of real workbooks written this way.
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "export/importrows.h"
#include "items/datamodel.h"
#include "items/itemdata.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <cstdint>
#include <limits>

namespace {

// The window's histogram classes.
QList<HistogramRange *> histogramRanges()
{
    static HistogramRange ranges[]
        = {{std::numeric_limits<double>::lowest(), 0}, {0, 200}, {200, 400}, {400, 600}, {600, 800},
            {800, 1000}, {1000, 1250}, {1250, std::numeric_limits<double>::max()}};
    QList<HistogramRange *> list;
    for (HistogramRange &range : ranges)
        list.append(&range);
    return list;
}

void importRows(const QList<QVariantList> &rows)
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
    // Painted into the same picture every time: a new one for every paint cost more than the
    // paint under the sanitizers.
    static QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);

    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    item.setUnit(ItemData::micrometre());
    const bool converted = ImportRows::appendReadings(&item, rows);
    const QList<DmmData *> readings = item.readings();
    // Only blank rows at the end may be left out of a conversion that went through.
    int last = qMax(0, rows.size() - 1);
    while (last > 0 && ImportRows::isBlank(rows.at(last)))
        --last;
    if (converted ? readings.size() != last : readings.size() >= last)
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
        const double value = Thickness::judgedValue(*reading, um);
        values.append(value);
        points.append(
            new ChartPoint(value, Thickness::valueText(*reading, um), reading->time(), QVariant()));
    }
    histogram->clear();
    histogram->setDecimals(um ? 1 : 2);
    histogram->addValues(values);
    histogram->render(&picture);
    chart->clear();
    chart->setDecimals(um ? 1 : 2);
    chart->addPoints(points, 0);
    chart->render(&picture);
    // The views let go of the readings before the item deletes them.
    model.clear();
    histogram->clear();
    chart->clear();
}

QVariant cell(const QByteArray &field)
{
    const QString value = QString::fromUtf8(field.mid(1));
    switch (field.isEmpty() ? 'e' : field.at(0)) {
    case 'n':
        return value.toDouble();
    case 't':
        return value;
    case 'd':
        return QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return QVariant();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_importrows";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app)

    QList<QVariantList> rows;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &line : text.split('\n')) {
        QVariantList row;
        for (const QByteArray &field : line.split('\t'))
            row.append(cell(field));
        rows.append(row);
    }
    importRows(rows);
    return 0;
}
