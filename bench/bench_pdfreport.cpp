// The PDF report of an item of 10,000 readings: a picture page with a camera-sized scene picture,
// the histogram and the chart as the window painted them, then the table on ruled pages.
#include "app/widget.h"
#include "bench/benchsupport.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "export/pdfreport.h"
#include "tests/support/windowtest.h"

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

const int HeldReadings = 10000;

// A 4000 × 3000 photo-like picture, as a phone camera takes the scene.
QString writeScenePicture(const QTemporaryDir &dir)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(40, 60, 90));
    gradient.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 733) % 3900, (i * 419) % 2900, 100, 100),
            QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
    painter.end();
    const QString fileName = dir.filePath(QStringLiteral("scene.jpg"));
    image.save(fileName);
    return fileName;
}

void pdfReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString scene = writeScenePicture(dir);
    Bench::BenchWindow w(Bench::TableTab);
    w.fillMeasureItem(HeldReadings);
    // The report copies the pictures the widgets painted last.
    auto *tabs = WindowTest::find<QTabWidget>(w.window, "tabWidget");
    for (const int tab : {Bench::HistogramTab, Bench::ChartTab, Bench::TableTab}) {
        tabs->setCurrentIndex(tab);
        Bench::settleFrame();
    }
    const QList<ReportColumn> columns = {{QStringLiteral("No."), 2}, {QStringLiteral("Time"), 3},
        {QStringLiteral("Value"), 3}, {QStringLiteral("Unit"), 2}, {QStringLiteral("Basis"), 2}};
    const QString fileName = dir.filePath(QStringLiteral("report.pdf"));

    for (auto _ : state) {
        PdfReport report(WindowTest::find<QTableView>(w.window, "tv")->model(), columns);
        report.setScenePicture(scene);
        report.setHistogramPicture(*WindowTest::find<Histogram>(w.window, "Histogram1")->picture());
        report.setChartPicture(*WindowTest::find<DMMChart>(w.window, "chart")->picture());
        if (!report.write(fileName)) {
            state.SkipWithError("the report was not written");
            break;
        }
    }
    state.counters["file_MB"] = QFileInfo(fileName).size() / 1e6;
    Bench::reportPeakMemory(state);
}

[[maybe_unused]] const auto *registered = Bench::timed(
    benchmark::RegisterBenchmark("pdf_report/10000", pdfReport), 1, 3, Bench::Clock::Wall);

} // namespace
