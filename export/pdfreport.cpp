#include "export/pdfreport.h"

#include "export/reportappendix.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QSaveFile>
#include <QVariant>
#include <QVector>

namespace {
const char *const DateTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Draws text that ends at `right`, its box from `top` down `height` units.
void drawRightAligned(
    QPainter *painter, const QString &text, int right, int top, int height, int alignment)
{
    const int tw = painter->fontMetrics().horizontalAdvance(text);
    painter->drawText(QRect(right - tw, top, tw, height), alignment, text);
}

QString cellText(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
    case QVariant::Char:
        return QString::number(value.toInt());
    case QVariant::String:
        return value.toString();
    case QVariant::DateTime:
        return value.toDateTime().toString(QLatin1String(DateTimeFormat));
    default:
        return value.toString();
    }
}
} // namespace

// Every length of the report, in the writer's device units.
struct PdfReport::Layout
{
    int margin;
    int right; // right edge of the table and of the page texts
    int rowH;
    int lh;
    int rowsPerPage;
    int rowCount;
    int tablePages;
    int picH;
    int appendixPages = 0;
    QVector<int> columnWidths;

    int pageCount() const { return tablePages + 1 + appendixPages; }
    QRect appendixArea() const
    {
        return QRect(margin, 0, right - margin, (rowsPerPage + 3) * rowH);
    }
};

PdfReport::PdfReport(
    const QAbstractItemModel *model, const QList<ReportColumn> &columns, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_columns(columns)
{ }

void PdfReport::setScenePicture(const QString &fileName)
{
    m_scenePicture = fileName;
}

void PdfReport::setHistogramPicture(const QPixmap &picture)
{
    m_histogram = picture;
}

void PdfReport::setChartPicture(const QPixmap &picture)
{
    m_chart = picture;
}

void PdfReport::setAppendix(const ReportAppendix *appendix)
{
    m_appendix = appendix;
}

bool PdfReport::write(const QString &fileName) const
{
    // The writer does not check its own writes: on a full disk it drops the rest of the document
    // and still ends well. So the document is made whole in memory first, and only then is the
    // target touched, with every byte checked; an older file of that name stays until the commit.
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        paint(&painter, &writer);
        if (!painter.end())
            return false;
    }
    QSaveFile file(fileName);
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    return file.open(QIODevice::WriteOnly) && file.write(document) == document.size()
        && file.flush() && file.commit();
}

void PdfReport::paint(QPainter *painter, QPagedPaintDevice *device) const
{
    Layout layout;
    layout.rowH = 2 * painter->fontMetrics().height();
    const int width = device->width();
    const int height = device->height();
    layout.margin = width / 20;
    layout.right = width - layout.margin;
    layout.rowCount = m_model->rowCount();
    layout.rowsPerPage = (height - 5 * layout.rowH) / layout.rowH;
    layout.tablePages
        = layout.rowCount / layout.rowsPerPage + (layout.rowCount % layout.rowsPerPage ? 1 : 0);

    QFont font = painter->font();
    font.setPointSize(12);
    painter->setFont(font);
    layout.lh = painter->fontMetrics().height();
    layout.picH = height / 3 - 4 * layout.lh;

    const int columnCount = qMin(m_model->columnCount(), m_columns.size());
    int weights = 0;
    for (int c = 0; c < columnCount; ++c)
        weights += m_columns.at(c).weight;
    const double unit = double(width - 2 * layout.margin) / weights;
    for (int c = 0; c < columnCount; ++c)
        layout.columnWidths.append(int(m_columns.at(c).weight * unit));
    if (m_appendix)
        layout.appendixPages = m_appendix->pageCount(painter, layout.appendixArea());

    paintPicturePage(painter, layout);
    QPen pen = painter->pen();
    pen.setWidth(2);
    painter->setPen(pen);
    for (int page = 0; page < layout.tablePages; ++page) {
        device->newPage();
        paintTablePage(painter, layout, page);
    }
    for (int page = 0; page < layout.appendixPages; ++page) {
        device->newPage();
        painter->save();
        m_appendix->paintPage(painter, layout.appendixArea(), page);
        painter->restore();
        paintPageNumber(painter, layout, layout.tablePages + 2 + page);
    }
}

void PdfReport::paintPageNumber(QPainter *painter, const Layout &layout, int number) const
{
    // Same place on every page, however many rows the page holds.
    drawRightAligned(painter, QStringLiteral("%1/%2").arg(number).arg(layout.pageCount()),
        layout.right, (layout.rowsPerPage + 4) * layout.rowH, layout.rowH,
        Qt::AlignRight | Qt::AlignBottom);
}

void PdfReport::paintPicturePage(QPainter *painter, const Layout &layout) const
{
    const int lh = layout.lh;
    int y = lh;
    int sceneHeight = 0;
    if (!m_scenePicture.isEmpty() && QFileInfo::exists(m_scenePicture)) {
        // A file that is no picture still gets its caption.
        QImage scene(m_scenePicture);
        painter->drawText(0, y, tr("Scene picture:"));
        y += lh;
        if (!scene.isNull()) {
            scene = scene.scaledToHeight(layout.picH, Qt::FastTransformation);
            painter->drawImage(0, y, scene);
            sceneHeight = scene.height();
        }
    }
    y += 2 * lh + sceneHeight;

    int histogramHeight = 0;
    if (!m_histogram.isNull()) {
        painter->drawText(0, y, tr("Histogram:"));
        y += lh;
        const QPixmap histogram = m_histogram.scaledToHeight(layout.picH, Qt::FastTransformation);
        painter->drawPixmap(0, y, histogram);
        histogramHeight = histogram.height();
    }
    y += 2 * lh + histogramHeight;

    if (!m_chart.isNull()) {
        painter->drawText(0, y, tr("Chart:"));
        painter->drawPixmap(0, y + lh, m_chart.scaledToHeight(layout.picH, Qt::FastTransformation));
    }

    paintPageNumber(painter, layout, 1);
}

void PdfReport::paintTablePage(QPainter *painter, const Layout &layout, int page) const
{
    const int rowH = layout.rowH;
    const int firstRow = page * layout.rowsPerPage;
    const int rows = qMin(layout.rowsPerPage, layout.rowCount - firstRow);
    const int tableBottom = (rows + 4) * rowH;

    // Taken anew for each page: a long report shows when each page was drawn.
    drawRightAligned(painter, QDateTime::currentDateTime().toString(QLatin1String(DateTimeFormat)),
        layout.right, 0, 3 * rowH, Qt::AlignLeft | Qt::AlignBottom);
    paintPageNumber(painter, layout, page + 2);

    painter->drawLine(layout.margin, 3 * rowH, layout.right, 3 * rowH);
    painter->drawLine(layout.margin, 4 * rowH, layout.right, 4 * rowH);

    QVector<QLine> rules;
    int x0 = layout.margin;
    for (int c = 0; c < layout.columnWidths.size(); ++c) {
        rules.append(QLine(x0, 3 * rowH, x0, tableBottom));
        painter->drawText(QRect(x0, 3 * rowH, layout.columnWidths.at(c), rowH), Qt::AlignCenter,
            m_columns.at(c).title);
        x0 += layout.columnWidths.at(c);
    }
    // The truncated widths may fall short of the right edge; the last rule is at the edge.
    rules.append(QLine(layout.right, 3 * rowH, layout.right, tableBottom));

    for (int k = 0; k < rows; ++k) {
        const int row = firstRow + k;
        const int yRow = (k + 4) * rowH;
        x0 = layout.margin;
        for (int c = 0; c < layout.columnWidths.size(); ++c) {
            const QString text = cellText(m_model->index(row, c).data(Qt::DisplayRole));
            painter->drawText(QRect(x0, yRow, layout.columnWidths.at(c), rowH),
                Qt::AlignHCenter | Qt::AlignBottom, text);
            x0 += layout.columnWidths.at(c);
        }
        rules.append(QLine(layout.margin, yRow + rowH, layout.right, yRow + rowH));
    }
    painter->drawLines(rules);
}
