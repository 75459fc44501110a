// The PDF report written to files and read back with poppler-utils.
#include "pdfpages.h"

#include "export/pdfreport.h"
#include "tests/support/filesizelimit.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The second value of each column is its share of the table width, out of 12 in total.
// Geometry::measure() repeats the shares 2, 3, 3, 2, 2 on its own, so a change here has to be made
// there as well.
const QList<ReportColumn> Columns = {{QStringLiteral("No."), 2}, {QStringLiteral("Time"), 3},
    {QStringLiteral("Value"), 3}, {QStringLiteral("Unit"), 2}, {QStringLiteral("Basis"), 2}};

// The report's lengths for an A4 writer with the default settings and the application's font, by
// the layout rules, and where the writer's page area sits on the sheet.
struct Geometry
{
    // Device units per inch. The int lengths below are in these units, and x(), y() and points()
    // turn them into points.
    double resolution = 0;
    QPointF origin; // top left of the page area, in points from the sheet's corner
    int margin = 0;
    int right = 0;
    int rowH = 0;
    int lh = 0;
    int rowsPerPage = 0;
    int picH = 0;
    QVector<int> columnWidths;

    // Draws nothing: it opens a painter on a throwaway writer just to ask for font and page sizes.
    // The result depends on the application font at the time of the call, so a test that changes
    // the font has to do so before measuring.
    static Geometry measure()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        Geometry g;
        g.resolution = writer.resolution();
        g.origin = writer.pageLayout().paintRect(QPageLayout::Point).topLeft();
        // Taken while the painter still has the application's font. After setFont() below the
        // metrics are those of the 12 point font, which belong to lh, so the two measurements
        // cannot be swapped.
        g.rowH = 2 * painter.fontMetrics().height();
        g.margin = writer.width() / 20;
        g.right = writer.width() - g.margin;
        // Five row heights are kept back from the table: three down to the bottom of the date
        // line, one for the header and one for the page number. The integer division drops a part
        // row, so a height of 45.9 rows gives 40.
        g.rowsPerPage = (writer.height() - 5 * g.rowH) / g.rowH;
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        g.lh = painter.fontMetrics().height();
        // A third of the page less four lines. Three pictures and the eight lines down to the top
        // of the last one then end about four lines above the bottom of the page area.
        g.picH = writer.height() / 3 - 4 * g.lh;
        // The table spans the width between the two margins. Each column is cut to a whole device
        // unit: with a unit of 10.7 the widths are 21, 32, 32, 21 and 21, a little less than the
        // full span together.
        const double unit = (writer.width() - 2 * g.margin) / 12.0;
        for (const int weight : {2, 3, 3, 2, 2})
            g.columnWidths.append(int(weight * unit));
        return g;
    }

    // From device units of the writer to points on the sheet.
    double x(double device) const { return origin.x() + device * 72 / resolution; }
    // A point is 1/72 inch, so at 1200 units an inch a device height of 600 lies 36 points below
    // the top of the page area. The origin is added because poppler's word boxes are compared from
    // the corner of the sheet.
    double y(double device) const { return origin.y() + device * 72 / resolution; }
    // For lengths, such as a line height or a descent, which must not have the origin added.
    double points(double device) const { return device * 72 / resolution; }
};

// The cells of one row of the reading table: number, time, value, unit, basis.
QStringList readingCells(int row)
{
    // Row 0 reads "1", "2024-03-05 08:07:09", "100.5", the unit and "Fe", and each further row is
    // one second and one whole unit higher. Since no two rows share a number, time or value, a row
    // drawn in the wrong place is noticed.
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 7, 9));
    return {QString::number(row + 1), start.addSecs(row).toString("yyyy-MM-dd hh:mm:ss"),
        QStringLiteral("%1.5").arg(100 + row), QStringLiteral("\u03bcm"), QStringLiteral("Fe")};
}

void fillReadings(QStandardItemModel *model, int rows)
{
    model->setColumnCount(5);
    model->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QStringList cells = readingCells(row);
        // The number goes in as an int and the other cells as strings, so the table is drawn from
        // both kinds of data. With no rows the loop is skipped and the model keeps just its five
        // columns.
        model->setData(model->index(row, 0), row + 1);
        for (int column = 1; column < cells.size(); ++column)
            model->setData(model->index(row, column), cells.at(column));
    }
}

// An application font whose rows give exactly `rows` table rows a page, found by trying pixel
// sizes; the default font when none fits.
QFont fontForRowsPerPage(int rows)
{
    const QFont original = QGuiApplication::font();
    QFont found = original;
    // Takes the smallest size that fits. measure() sees the candidate only through the application
    // font, so that font is set for each try and put back before returning, whether or not a size
    // was found.
    for (int pixels = 40; pixels < 400; ++pixels) {
        QFont font = original;
        font.setPixelSize(pixels);
        QGuiApplication::setFont(font);
        if (Geometry::measure().rowsPerPage == rows) {
            found = font;
            break;
        }
    }
    QGuiApplication::setFont(original);
    return found;
}

QString joined(const QList<PdfWord> &words)
{
    // Words are joined in the order given, with one space between them. A time cell such as
    // "2024-03-05 08:07:09" comes back from the PDF as two words and is whole again after this.
    QStringList texts;
    for (const PdfWord &word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

// The words whose box centre lies in the band between two heights (points on the sheet).
QList<PdfWord> wordsBetween(const QList<PdfWord> &words, double top, double bottom)
{
    // Testing the centre rather than the whole box lets a word reach slightly over the edge of its
    // row and still count for that row. A centre exactly on a limit belongs to neither band.
    QList<PdfWord> found;
    for (const PdfWord &word : words)
        if (word.box.center().y() > top && word.box.center().y() < bottom)
            found.append(word);
    return found;
}

// The bounding box of the pixels close to a colour, null when there are none.
QRect colourBox(const QImage &image, QColor colour)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so the first match
    // sets the box. The margin of 60 per channel accepts a slightly changed red such as (250, 10,
    // 5) but not white, whose green and blue are 255 away.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 60 && qAbs(pixel.green() - colour.green()) < 60
                && qAbs(pixel.blue() - colour.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

bool isDark(const QImage &image, int x, int y)
{
    // Looks one pixel to each side, because a thin vertical rule may be rendered next to the
    // rounded position. The caller has to keep x at least one pixel away from the image's left and
    // right edges.
    for (int dx = -1; dx <= 1; ++dx)
        if (qGray(image.pixel(x + dx, y)) < 128)
            return true;
    return false;
}

QImage solidImage(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A vertical position on the picture page, `lh` lines plus `picH` picture heights down; absent
// when lh is negative.
struct Place
{
    // The default of -1 makes a Place without values mean "not drawn". Both picturePage() loops
    // test for it before they turn the place into a height.
    int lh = -1;
    int picH = 0;
};

struct PicturePlaces
{
    Place sceneCaption, sceneTop, histogramCaption, histogramTop, chartCaption, chartTop;
};
} // namespace

// Lets QTest store the struct in a data column and QFETCH take it out again. The macro specialises
// a template of the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(PicturePlaces)

class PdfReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tablePages_data();
    void tablePages();
    void cellText_data();
    void cellText();
    void picturePage_data();
    void picturePage();
    void unwritableFile_data();
    void unwritableFile();
    void fullDisk_data();
    void fullDisk();

private:
    // Valid only after init() has made the folder, so the _data functions, which QTest runs before
    // it, cannot call this.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QScopedPointer<QTemporaryDir> m_dir;
    QFont m_font;
};

void PdfReportTest::init()
{
    // Runs before every data row, so each starts with an empty folder. The reset also deletes the
    // folder of the row before, with whatever that left in it.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_font = QGuiApplication::font();
}

void PdfReportTest::cleanup()
{
    // QTest calls this even when a check has failed and left the test early, so a font set by
    // tablePages() does not carry over into the next row.
    QGuiApplication::setFont(m_font);
}

void PdfReportTest::tablePages_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");

    const QFont forty = fontForRowsPerPage(40);
    // 85 readings fill two pages of 40 and put 5 on a third. With the picture page in front that
    // makes 4.
    QTest::newRow("85 readings at 40 a page") << forty << 40 << 85 << 4;
    QTest::newRow("40 readings at 40 a page") << forty << 40 << 40 << 2;
    QTest::newRow("no readings at 40 a page") << forty << 40 << 0 << 1;

    const int perPage = Geometry::measure().rowsPerPage;
    // Rounds the table pages up and adds the picture page. At 40 a page, 85 rows give 1 + 124 / 40
    // = 4, and 40 rows give 1 + 79 / 40 = 2, with no empty page after an exactly full one.
    const auto pagesFor = [perPage](int rows) { return 1 + (rows + perPage - 1) / perPage; };
    const QFont font = QGuiApplication::font();
    QTest::newRow("85 readings") << font << perPage << 85 << pagesFor(85);
    QTest::newRow("40 readings") << font << perPage << 40 << pagesFor(40);
    QTest::newRow("no readings") << font << perPage << 0 << 1;
    QTest::newRow("two full pages") << font << perPage << 2 * perPage << 3;
}

void PdfReportTest::tablePages()
{
    QFETCH(QFont, font);
    QFETCH(int, rowsPerPage);
    QFETCH(int, rows);
    QFETCH(int, pages);

    // Has to come before both measure() and write(), so that the expected positions and the report
    // are based on the same font.
    QGuiApplication::setFont(font);
    const Geometry g = Geometry::measure();
    // Also catches the case where fontForRowsPerPage() found no fitting size and handed back the
    // default font. The page counts of the row would then rest on the wrong number of rows.
    QCOMPARE(g.rowsPerPage, rowsPerPage);

    QStandardItemModel model;
    fillReadings(&model, rows);
    PdfReport report(&model, Columns);
    const QString file = path("report.pdf");
    // The report prints whole seconds, so a page drawn at 10:00:05.8 reads back as 10:00:05, which
    // may be earlier than the moment the test began. The second taken off here allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(report.write(file));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const PdfPages pdf(file);
    QCOMPARE(pdf.pageCount(), pages);
    QCOMPARE(pdf.textPageCount(), pages);

    // Counted in row heights from the top: four above the first reading, then the rows, then one
    // for the number. At 40 rows a page the number ends at row height 45. It is the same on every
    // page, however few rows the page holds.
    const double pageNumberBottom = g.y((rowsPerPage + 5) * g.rowH);
    for (int page = 1; page <= pages; ++page) {
        const QString number = QStringLiteral("%1/%2").arg(page).arg(pages);
        const QList<PdfWord> numbers = pdf.wordsMatching(page, QStringLiteral("\\d+/\\d+"));
        // Equality with the single expected text also proves that exactly one such word is on the
        // page, so first() below has something to return.
        QCOMPARE(joined(numbers), number);
        QVERIFY2(qAbs(numbers.first().box.right() - g.x(g.right)) < 1, qPrintable(number));
        QVERIFY2(qAbs(numbers.first().box.bottom() - pageNumberBottom) < 2, qPrintable(number));
    }

    // The picture page carries no date line, which is why the checks of the table start at page 2.
    QVERIFY(pdf.wordsMatching(1, QStringLiteral("\\d{4}-\\d\\d-\\d\\d")).isEmpty());
    for (int page = 2; page <= pages; ++page) {
        const QList<PdfWord> words = pdf.words(page);
        const QString where = QStringLiteral("page %1").arg(page);

        // The band starts at the top of the sheet, not of the page area, so stray text above the
        // date line would be counted too and break the size of two: one word for the date, one for
        // the time.
        const QList<PdfWord> dateLine = wordsBetween(words, 0, g.y(3 * g.rowH));
        QCOMPARE(dateLine.size(), 2);
        const QDateTime drawn
            = QDateTime::fromString(joined(dateLine), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(drawn >= before && drawn <= after, qPrintable(joined(dateLine)));
        QVERIFY2(qAbs(dateLine.last().box.right() - g.x(g.right)) < 1, qPrintable(where));
        QVERIFY2(qAbs(dateLine.last().box.bottom() - g.y(3 * g.rowH)) < 2, qPrintable(where));

        QCOMPARE(joined(wordsBetween(words, g.y(3 * g.rowH), g.y(4 * g.rowH))),
            QStringLiteral("No. Time Value Unit Basis"));

        // Column 0 holds the row numbers, each row bottom-aligned in its own band.
        const int first = (page - 2) * rowsPerPage;
        // The last page holds what is left. With 85 rows at 40 a page, page 4 starts after reading
        // 80 and has 5.
        const int onPage = qMin(rowsPerPage, rows - first);
        // No table page may be empty. The check also keeps onPage - 1 below from becoming a
        // negative row.
        QVERIFY(onPage > 0);
        QList<PdfWord> numbers;
        // The band reaches down into the row of the page number. That word ends at the right
        // margin, so the test against the first column's right edge keeps it out of the list.
        for (const PdfWord &word : wordsBetween(words, g.y(4 * g.rowH), pageNumberBottom - 1))
            if (word.box.right() < g.x(g.margin + g.columnWidths.at(0)))
                numbers.append(word);
        QCOMPARE(numbers.size(), onPage);
        for (int k = 0; k < onPage; ++k) {
            QCOMPARE(numbers.at(k).text, QString::number(first + k + 1));
            // Row k fills the band from k + 4 to k + 5 row heights, because the date line and the
            // header take the first four. The first reading therefore ends at 5.
            QVERIFY2(qAbs(numbers.at(k).box.bottom() - g.y((k + 5) * g.rowH)) < 2,
                qPrintable(numbers.at(k).text));
        }
        // Only the first and last rows are compared cell by cell, since the numbers of all rows
        // were checked above. On a page with one row both are the same row.
        for (const int k : {0, onPage - 1}) {
            const QList<PdfWord> row
                = wordsBetween(words, g.y((k + 4) * g.rowH), g.y((k + 5) * g.rowH));
            QCOMPARE(joined(row), readingCells(first + k).join(QLatin1Char(' ')));
        }

        // The rules of the table stop under its last row.
        const int dpi = 100;
        const QImage image = pdf.render(page, dpi);
        // Rounds to a whole pixel for isDark(). One inch, 72 points, is 100 pixels here.
        const auto pixels = [dpi](double points) { return qRound(points * dpi / 72); };
        const int left = pixels(g.x(g.margin));
        const int right = pixels(g.x(g.right));
        // The last row lies between onPage + 3 and onPage + 4 row heights, so this is its middle,
        // away from the horizontal rules. For 5 rows it is 8.5.
        const int lastRowMiddle = pixels(g.y((onPage + 3.5) * g.rowH));
        QVERIFY2(isDark(image, left, lastRowMiddle), qPrintable(where));
        QVERIFY2(isDark(image, right, lastRowMiddle), qPrintable(where));
        // A full page has no unused row below the table, as the page number comes next. On the
        // others the middle of the first unused row must show neither of the outer vertical rules.
        if (onPage < rowsPerPage) {
            const int belowTable = pixels(g.y((onPage + 4.5) * g.rowH));
            QVERIFY2(!isDark(image, left, belowTable), qPrintable(where));
            QVERIFY2(!isDark(image, right, belowTable), qPrintable(where));
        }
    }
}

void PdfReportTest::cellText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("unsigned") << QVariant(7u) << "7";
    QTest::newRow("long long") << QVariant(Q_INT64_C(-12)) << "-12";
    // A double loses its fraction while the string "12.5" further down keeps it, so a reading
    // whose decimals matter has to be in the model as text.
    QTest::newRow("double as a whole number") << QVariant(12.25) << "12";
    QTest::newRow("character as its code") << QVariant(QChar('A')) << "65";
    QTest::newRow("string as it is") << QVariant(QStringLiteral("12.5")) << "12.5";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)))
                               << "2024-03-05 08:07:09";
    QTest::newRow("other types by toString") << QVariant(QDate(2024, 3, 5)) << "2024-03-05";
    // A bool converts to an integer as well. The expected "true" shows that it must not be treated
    // as a number, which would print 1.
    QTest::newRow("bool by toString") << QVariant(true) << "true";
}

void PdfReportTest::cellText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value);
    PdfReport report(&model, {{QStringLiteral("Cell"), 1}});
    const QString file = path("cell.pdf");
    QVERIFY(report.write(file));

    // The font has not changed since the report was written, so these lengths match it. The only
    // reading is on page 2, between 4 and 5 row heights, and with a single column that band holds
    // nothing but the cell.
    const Geometry g = Geometry::measure();
    const PdfPages pdf(file);
    QCOMPARE(pdf.pageCount(), 2);
    QCOMPARE(joined(wordsBetween(pdf.words(2), g.y(4 * g.rowH), g.y(5 * g.rowH))), text);
}

void PdfReportTest::picturePage_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QSize>("sceneSize");
    QTest::addColumn<bool>("histogram");
    QTest::addColumn<bool>("chart");
    QTest::addColumn<PicturePlaces>("places");

    const Place none;
    // Each pair is text lines and picture heights above the place. A caption is one line above its
    // picture, and the next caption follows three lines and one picture height after the last: {1,
    // 0}, {4, 1}, {7, 2}.
    const PicturePlaces allThree {{1, 0}, {2, 0}, {4, 1}, {5, 1}, {7, 2}, {8, 2}};
    // A part that is left out still moves the next one down by two lines, so the histogram caption
    // goes from {4, 1} to {3, 0}. The chart then follows at the usual distance, at {6, 1}.
    const PicturePlaces noScene {none, none, {3, 0}, {4, 0}, {6, 1}, {7, 1}};
    QTest::newRow("large scene picture")
        << "scene.png" << QSize(4000, 3000) << true << true << allThree;
    QTest::newRow("small scene picture")
        << "scene.png" << QSize(400, 300) << true << true << allThree;
    QTest::newRow("no scene picture") << "" << QSize() << true << true << noScene;
    // A scene file that does not exist counts as no scene at all. One that exists but cannot be
    // read as a picture, in the next row, keeps its caption and loses only the picture height.
    QTest::newRow("missing scene picture") << "missing.png" << QSize() << true << true << noScene;
    QTest::newRow("scene file that is no picture")
        << "notes.png" << QSize() << true << true
        << PicturePlaces {{1, 0}, none, {4, 0}, {5, 0}, {7, 1}, {8, 1}};
    QTest::newRow("histogram never painted")
        << "scene.png" << QSize(400, 300) << false << true
        << PicturePlaces {{1, 0}, {2, 0}, none, none, {6, 1}, {7, 1}};
    QTest::newRow("chart never painted")
        << "scene.png" << QSize(400, 300) << true << false
        << PicturePlaces {{1, 0}, {2, 0}, {4, 1}, {5, 1}, none, none};
    QTest::newRow("nothing painted")
        << "" << QSize() << false << false << PicturePlaces {none, none, none, none, none, none};
}

void PdfReportTest::picturePage()
{
    QFETCH(QString, scene);
    QFETCH(QSize, sceneSize);
    QFETCH(bool, histogram);
    QFETCH(bool, chart);
    QFETCH(PicturePlaces, places);

    const QColor sceneColour(Qt::red), histogramColour(Qt::green), chartColour(Qt::blue);
    const QSize histogramSize(600, 400), chartSize(600, 300);
    QString scenePath;
    if (!scene.isEmpty()) {
        scenePath = path(scene);
        // An invalid size means that no picture is saved. For "missing.png" nothing is created, so
        // the report gets a path without a file behind it.
        if (sceneSize.isValid()) {
            QVERIFY(solidImage(sceneSize, sceneColour).save(scenePath));
        } else if (scene == QLatin1String("notes.png")) {
            QFile notes(scenePath);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("not a picture");
        }
    }

    // Without rows there is no table page, so the picture page is the whole report.
    QStandardItemModel model(0, 5);
    PdfReport report(&model, Columns);
    report.setScenePicture(scenePath);
    if (histogram)
        report.setHistogramPicture(QPixmap::fromImage(solidImage(histogramSize, histogramColour)));
    if (chart)
        report.setChartPicture(QPixmap::fromImage(solidImage(chartSize, chartColour)));
    const QString file = path("pictures.pdf");
    QVERIFY(report.write(file));

    const Geometry g = Geometry::measure();
    const PdfPages pdf(file);
    QCOMPARE(pdf.pageCount(), 1);
    // Place {4, 1} becomes four line heights plus one picture height, in device units from the top
    // of the page area.
    const auto device = [&g](const Place &place) { return place.lh * g.lh + place.picH * g.picH; };

    // Captions: baseline at the place, against the left edge of the page area.
    QFont font = QGuiApplication::font();
    font.setPointSize(12);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The metrics are taken for the writer, so the descent is in its device units and points() can
    // convert it. Metrics without a device would follow the screen's resolution.
    const double descent = g.points(QFontMetrics(font, &writer).descent());
    const QList<QPair<QString, Place>> captions = {{QStringLiteral("Scene"), places.sceneCaption},
        {QStringLiteral("Histogram:"), places.histogramCaption},
        {QStringLiteral("Chart:"), places.chartCaption}};
    for (const auto &caption : captions) {
        const QList<PdfWord> found = pdf.wordsMatching(1, caption.first);
        if (caption.second.lh < 0) {
            QVERIFY2(found.isEmpty(), qPrintable(caption.first));
            continue;
        }
        QCOMPARE(found.size(), 1);
        // The box of a word reaches below the baseline by the font's descent. Taking that off
        // gives the height at which the caption was drawn.
        const double baseline = found.first().box.bottom() - descent;
        QVERIFY2(qAbs(baseline - g.y(device(caption.second))) < g.points(g.lh) / 4,
            qPrintable(QStringLiteral("%1 at %2").arg(caption.first).arg(baseline)));
        QVERIFY2(qAbs(found.first().box.left() - g.x(0)) < 2, qPrintable(caption.first));
    }

    // Pictures: top at the place, picH high whatever their size, aspect ratio kept.
    const int dpi = 50;
    const QImage image = pdf.render(1, dpi);
    const auto pixels = [dpi](double points) { return points * dpi / 72; };
    const QList<std::tuple<QColor, Place, QSize>> pictures
        = {{sceneColour, places.sceneTop, sceneSize},
            {histogramColour, places.histogramTop, histogramSize},
            {chartColour, places.chartTop, chartSize}};
    for (const auto &picture : pictures) {
        // Red, green and blue are each 255 apart in two channels, far beyond the margin of
        // colourBox(), so every picture is found by its colour alone.
        const QRect box = colourBox(image, std::get<0>(picture));
        const Place top = std::get<1>(picture);
        const QString name = std::get<0>(picture).name();
        if (top.lh < 0) {
            QVERIFY2(box.isNull(), qPrintable(name));
            continue;
        }
        const double height = pixels(g.points(g.picH));
        const QSize size = std::get<2>(picture);
        // Within two pixels: the edges fall between pixels at this resolution.
        QVERIFY2(qAbs(box.top() - pixels(g.y(device(top)))) <= 2, qPrintable(name));
        QVERIFY2(qAbs(box.left() - pixels(g.x(0))) <= 2, qPrintable(name));
        QVERIFY2(qAbs(box.height() - height) <= 2, qPrintable(name));
        // The width follows from the height and the proportions of the source: a 4000 by 3000
        // scene drawn 90 pixels high has to be 120 wide. The scene's size is valid here, since
        // rows without a drawn scene have left the loop already.
        QVERIFY2(qAbs(box.width() - height * size.width() / size.height()) <= 2, qPrintable(name));
    }
}

void PdfReportTest::unwritableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder that does not exist") << "missing/report.pdf";
    QTest::newRow("name of a folder") << "folder";
}

void PdfReportTest::unwritableFile()
{
    QFETCH(QString, name);

    // Made for both rows. It is the target itself in one of them, and in the other the only thing
    // that may be left afterwards.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QStandardItemModel model;
    fillReadings(&model, 5);
    PdfReport report(&model, Columns);
    QVERIFY(!report.write(path(name)));

    // A failed write must leave nothing behind, neither a partial report nor a temporary file,
    // beside the target or inside the folder.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList {QStringLiteral("folder")});
    QVERIFY(QDir(path("folder")).isEmpty());
}

namespace {
// A picture that compresses badly and is drawn far larger than it is, so the report carries an
// image stream of about a megabyte that reaches the file in one large write.
QPixmap noisePicture()
{
    QImage image(240, 180, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on every call. fullDisk() depends on this, because it
    // takes offsets from one report and applies them to others written later.
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The unsigned product wraps around at 32 bits, which is well defined. The shift below
            // drops the low byte, which repeats soonest in a generator of this kind.
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return QPixmap::fromImage(image);
}

// Where the first image's data lies in a written report: [begin, end).
QPair<qint64, qint64> imageStream(const QByteArray &pdf)
{
    const int image = pdf.indexOf("/Subtype /Image");
    const int begin = image < 0 ? -1 : pdf.indexOf("stream\n", image);
    const int end = begin < 0 ? -1 : pdf.indexOf("endstream", begin);
    // The 7 is the length of "stream\n", so a keyword found at 500 gives data from 507 on. If a
    // part is not found, its position is -1, and the size check in fullDisk() then fails.
    return {begin < 0 ? -1 : begin + 7, end};
}
} // namespace

void PdfReportTest::fullDisk_data()
{
    // Where the disk fills up, measured from the start of the file, of the picture's data or of
    // the file's end.
    QTest::addColumn<QString>("from");
    // Added to the position named by "from", so a negative offset means that the space runs out
    // before that position.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("fits");
    QTest::newRow("at the first byte") << "start" << qint64(0) << false;
    QTest::newRow("after the first kilobyte") << "start" << qint64(1024) << false;
    QTest::newRow("at the start of the picture") << "image" << qint64(0) << false;
    QTest::newRow("inside the picture") << "image" << qint64(100000) << false;
    QTest::newRow("near the end of the picture") << "image end" << qint64(-4096) << false;
    QTest::newRow("just after the picture") << "image end" << qint64(4096) << false;
    QTest::newRow("a kilobyte before the end") << "end" << qint64(-1024) << false;
    QTest::newRow("the last byte") << "end" << qint64(-1) << false;
    // The limit equals the size of the report. Together with the row above, which is one byte
    // short and must fail, it pins down the exact boundary.
    QTest::newRow("room for exactly the report") << "end" << qint64(0) << true;
}

void PdfReportTest::fullDisk()
{
    QFETCH(QString, from);
    QFETCH(qint64, offset);
    QFETCH(bool, fits);

    // No readings: a table page would carry the time it was drawn, which changes the size.
    QStandardItemModel model;
    PdfReport report(&model, Columns);
    report.setHistogramPicture(noisePicture());

    // The same report written whole once tells where its parts lie.
    static QByteArray whole;
    // Both statics outlive the test object's rows, so only the first row to run writes the whole
    // report and the others reuse its bytes.
    static int pages = 0;
    if (whole.isEmpty()) {
        const QString name = path("whole.pdf");
        QVERIFY(report.write(name));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
        pages = PdfPages(name).pageCount();
        // Has to go, because the listing of the folder further down accepts nothing but
        // report.pdf.
        QVERIFY(QFile::remove(name));
    }
    QCOMPARE(pages, 1);
    const QPair<qint64, qint64> image = imageStream(whole);
    // Makes sure the offsets of the data rows mean what their names say: 100000 bytes into the
    // picture must still be inside it.
    QVERIFY2(image.first > 0 && image.second - image.first > 500000,
        qPrintable(QStringLiteral("%1 to %2").arg(image.first).arg(image.second)));
    qint64 limit = offset;
    if (from == QLatin1String("image"))
        limit += image.first;
    else if (from == QLatin1String("image end"))
        limit += image.second;
    else if (from == QLatin1String("end"))
        limit += whole.size();
    // rlim_t is unsigned, so a negative limit would turn into a huge one and the disk would never
    // seem full.
    QVERIFY(limit >= 0);

    const QString target = path("report.pdf");
    const QByteArray previous = "the previous report, which must survive";
    {
        // The block closes the file, and so writes out its buffer, before the limit applies.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), qint64(previous.size()));
    }
    bool written = false;
    {
        // The limit object is gone at the end of this block, so the checks below run without it.
        const FileSizeLimit full {rlim_t(limit)};
        written = report.write(target);
    }
    QCOMPARE(written, fits);
    // Holds for success and failure alike: no temporary file may stay beside the report.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("report.pdf")});
    if (fits) {
        QCOMPARE(PdfPages(target).pageCount(), pages);
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A failed write must leave the old report byte for byte as it was, so the target may not
        // be truncated or written to before the new report is complete.
        QCOMPARE(file.readAll(), previous);
    }
}

QTEST_MAIN(PdfReportTest)
#include "tst_pdfreport.moc"
