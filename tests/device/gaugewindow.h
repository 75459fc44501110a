#ifndef GAUGEWINDOW_H
#define GAUGEWINDOW_H

// A main window on the test gauge, with the lookups the gauge tests share: what a reading does
// shows in the table model, the tree's items, the labels of the display panel and what the
// histogram and the chart were handed.

#include "app/widget.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "tests/support/windowtest.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMetaObject>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTableView>
#include <QTreeView>

const QString Micrometre = QStringLiteral("\u03bcm");

// A reading as a plugin hands it over: micrometre text without decimals, mil text with two.
inline DmmData *newReading(
    double um, const QString &unit, const QString &basis = QStringLiteral("Fe"))
{
    auto *reading = new DmmData;
    reading->setTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)));
    reading->setValueUm(um);
    reading->setValueMil(um / 25.4);
    reading->setTextUm(QString::number(um, 'f', 0));
    reading->setTextMil(QString::number(um / 25.4, 'f', 2));
    reading->setUnit(unit);
    reading->setBasis(basis);
    return reading;
}

class GaugeWindow
{
public:
    // The gauge plugin is one object for the whole process: every window starts it afresh.
    explicit GaugeWindow(const QSerialPortInfo &port = QSerialPortInfo())
        : gauge(testGauge())
    {
        if (!gauge)
            qFatal("test gauge plugin not found");
        gauge->setOpen(false);
        gauge->setOpenResult(true);
        gauge->setPort(port);
        gauge->setDownloadReply(-1);
        gauge->resetCalls();
        window = new Widget;
    }
    ~GaugeWindow() { delete window; }
    Q_DISABLE_COPY(GaugeWindow)

    QAction *action(const char *name) const { return WindowTest::find<QAction>(window, name); }
    QString text(const char *label) const
    {
        return WindowTest::find<QLabel>(window, label)->text();
    }
    QAbstractItemModel *table() const
    {
        return WindowTest::find<QTableView>(window, "tv")->model();
    }
    QTreeView *tree() const { return WindowTest::find<QTreeView>(window, "tvItems"); }
    const Histogram *histogram() const { return WindowTest::find<Histogram>(window, "Histogram1"); }
    const DMMChart *chart() const { return WindowTest::find<DMMChart>(window, "chart"); }
    // Line 0 of the chart, one "value text: read-out" per point.
    QStringList chartTexts() const
    {
        QStringList texts;
        for (int i = 0; i < chart()->pointCount(0); ++i) {
            const ChartPoint &point = chart()->point(0, i);
            texts << point.valueText + QStringLiteral(": ") + point.readout.toString();
        }
        return texts;
    }
    QList<double> chartValues() const
    {
        QList<double> values;
        for (int i = 0; i < chart()->pointCount(0); ++i)
            values << chart()->point(0, i).value;
        return values;
    }

    QModelIndex storeNode() const { return tree()->model()->index(0, 0); }
    QModelIndex measureNode(int row = 0) const
    {
        return tree()->model()->index(row, 0, tree()->model()->index(1, 0));
    }
    static ItemData *itemOf(const QModelIndex &node)
    {
        return node.data(ItemRole).value<ItemData *>();
    }
    ItemData *storeItem() const { return itemOf(storeNode()); }
    ItemData *measureItem(int row = 0) const { return itemOf(measureNode(row)); }

    // Makes the node current and runs Set to active on it, as the item tool bar does.
    void activate(const QModelIndex &node) const
    {
        tree()->setCurrentIndex(node);
        action("actionItemSetToActive")->trigger();
    }
    // A new item of the given type, active and current (the import makes its items this way).
    void addItem(const QString &name, ItemData::DataType type) const
    {
        QMetaObject::invokeMethod(
            window, "newItem", Q_ARG(QString, name), Q_ARG(ItemData::DataType, type));
    }

    // One step of a scenario, by name: what the gauge, the port or the user does.
    void apply(const QString &event) const
    {
        if (event == QLatin1String("opened"))
            gauge->emitOpened();
        else if (event == QLatin1String("closed"))
            gauge->emitClosed();
        else if (event == QLatin1String("gauge lost")) // isOpen turns false, no signal yet
            gauge->setOpen(false);
        else if (event == QLatin1String("usbRefreshed"))
            gauge->emitUsbRefreshed();
        else if (event == QLatin1String("port gone"))
            gauge->setPort(QSerialPortInfo());
        else if (event == QLatin1String("start"))
            action("actionStart")->trigger();
        else if (event == QLatin1String("stop"))
            action("actionStop")->trigger();
        else if (event == QLatin1String("activate store"))
            activate(storeNode());
        else if (event == QLatin1String("activate measure"))
            activate(measureNode());
        else if (event == QLatin1String("select store"))
            tree()->setCurrentIndex(storeNode());
        else if (event == QLatin1String("new item"))
            addItem(QStringLiteral("Measure2"), ItemData::MeasureData);
        else if (event == QLatin1String("import item"))
            addItem(QStringLiteral("Import1"), ItemData::ImportData);
        else if (event == QLatin1String("delete active item"))
            deleteCurrent(measureNode());
        else if (event == QLatin1String("delete Measure1")) // the first item, active or not
            deleteCurrent(measureNode(0));
        else
            qFatal("unknown event %s", qPrintable(event));
    }
    void deleteCurrent(const QModelIndex &node) const
    {
        tree()->setCurrentIndex(node);
        WindowTest::answerMessageBox(QMessageBox::Yes);
        action("actionItemDelete")->trigger();
    }

    QString cell(int row, int column) const
    {
        return table()->index(row, column).data().toString();
    }
    QStringList statistics() const
    {
        return {text("lcdNum"), text("lcdAvg"), text("lcdMin"), text("lcdMax")};
    }
    QStringList panel() const { return {text("lcdValue"), text("lcdUnit"), text("lcdBasis")}; }

    TestGaugeControl *gauge;
    Widget *window;
};

#endif // GAUGEWINDOW_H
