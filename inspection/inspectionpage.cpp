/*
 * Lays out an inspection as a list of rows and paints them page by page. The constructor builds
 * all rows once; pageStarts() then breaks them into pages by the heights that height() measures,
 * and paintPage() draws with the same measures. Page breaks are worked out afresh on each call, so
 * pageCount() and paintPage() agree only when given the same area and a painter with the same
 * metrics.
 */
#include "inspection/inspectionpage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

InspectionPage::InspectionPage(const QString &itemName, const InspectionEvaluator &evaluator,
    const InspectionResult &result, const QList<Excluded> &excluded, const ReportDetails &details)
{
    // Weights share out the width: 700 units split into 200 for the label and 500 for the text.
    const QVector<int> pair {2, 5};
    m_rows.append({Row::Title, {tr("Inspection of %1").arg(itemName)}, {}});
    if (!details.isEmpty()) {
        m_rows.append({Row::Heading, {tr("Report details")}, {}});
        for (const auto &line : details.filled())
            m_rows.append({Row::Cells, {line.first, line.second}, pair});
    }
    m_rows.append({Row::Heading, {tr("Settings")}, {}});
    m_rows.append({Row::Cells, {evaluator.settingsSummary()}, {}});

    m_rows.append({Row::Heading, {tr("Statistics")}, {}});
    for (const auto &line : evaluator.statisticsTexts(result.statistics))
        m_rows.append({Row::Cells, {line.first, line.second}, pair});

    m_rows.append({Row::Heading, {tr("Criteria")}, {}});
    const QVector<int> criteria {4, 7, 4, 4, 5};
    m_rows.append({Row::Bold,
        {tr("Verdict"), tr("Criterion"), tr("Figure"), tr("Limit"), tr("Note")}, criteria});
    for (const InspectionCriterion &c : result.criteria)
        m_rows.append({Row::Cells,
            {InspectionResult::verdictName(c.verdict), c.text, c.figure, c.limit, c.note},
            criteria});
    m_rows.append({Row::Bold, {tr("Overall verdict: %1").arg(result.summary())}, {}});

    m_rows.append({Row::Heading, {tr("Excluded readings")}, {}});
    if (excluded.isEmpty()) {
        m_rows.append({Row::Cells, {tr("None")}, {}});
    } else {
        const QVector<int> columns {1, 2, 7};
        m_rows.append({Row::Bold, {tr("No."), tr("Value"), tr("Reason")}, columns});
        for (const Excluded &e : excluded)
            m_rows.append({Row::Cells, {QString::number(e.number), e.value, e.reason}, columns});
    }

    // A heading without text leaves a gap before the lines to sign.
    m_rows.append({Row::Heading, QStringList {QString()}, {}});
    m_rows.append({Row::Signature, {tr("Inspector"), tr("Date"), tr("Signature")}, {3, 2, 3}});
    m_rows.append({Row::Signature, {tr("Client"), tr("Date"), tr("Signature")}, {3, 2, 3}});
}

// Starts from the painter's own font, so the family stays, while weight and size are set for each
// kind and do not carry over from the row before.
void InspectionPage::setFont(QPainter *painter, Row::Kind kind) const
{
    QFont font = painter->font();
    font.setBold(kind != Row::Cells);
    font.setPointSizeF(kind == Row::Title ? 15.6 : 12);
    painter->setFont(font);
}

QVector<int> InspectionPage::columnWidths(const Row &row, int width) const
{
    if (row.weights.isEmpty())
        return {width};
    int total = 0;
    for (int w : row.weights)
        total += w;
    QVector<int> widths;
    for (int w : row.weights)
        widths.append(width * w / total);
    return widths;
}

// Cells wrap their words, so a row is as tall as its tallest cell.
int InspectionPage::height(QPainter *painter, const Row &row, int width) const
{
    // The font stays set on the painter afterwards, and paintPage() relies on that.
    setFont(painter, row.kind);
    const int line = painter->fontMetrics().height();
    int tallest = line;
    const QVector<int> widths = columnWidths(row, width);
    for (int c = 0; c < row.cells.size() && c < widths.size(); ++c) {
        // The half line taken off is the gap between columns. paintPage() has to draw with the
        // same width, or words would wrap differently from what was measured.
        const QRect box = painter->fontMetrics().boundingRect(
            QRect(0, 0, widths.at(c) - line / 2, 100 * line), Qt::TextWordWrap, row.cells.at(c));
        tallest = qMax(tallest, box.height());
    }
    return tallest + space(row, line);
}

// Room above a row's text: headings stand apart, table rows close together.
int InspectionPage::space(const Row &row, int line)
{
    // Multiplies before dividing to stay in whole numbers: a line of 18 gives 12 above signatures,
    // 6 above cells and 18 above the rest.
    return line * (row.kind == Row::Signature ? 2 : row.kind == Row::Cells ? 1 : 3) / 3;
}

QVector<int> InspectionPage::pageStarts(QPainter *painter, const QRect &area) const
{
    // Measuring changes the font, so the painter's state is put back at the end.
    painter->save();
    QVector<int> starts {0};
    int y = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const int h = height(painter, m_rows.at(i), area.width());
        // A row that does not fit starts a new page, unless it is the first on its page; a row
        // taller than the page would otherwise leave an empty page before it. Three rows of 40 on
        // a height of 100 give the starts 0, 2 and 3.
        if (y + h > area.height() && i > starts.last()) {
            starts.append(i);
            y = 0;
        }
        y += h;
    }
    starts.append(m_rows.size());
    painter->restore();
    return starts;
}

int InspectionPage::pageCount(QPainter *painter, const QRect &area) const
{
    // The last entry is the end mark and not a page: starts 0, 2 and 3 mean two pages.
    return pageStarts(painter, area).size() - 1;
}

void InspectionPage::paintPage(QPainter *painter, const QRect &area, int page) const
{
    const QVector<int> starts = pageStarts(painter, area);
    // A page number outside the range paints nothing.
    if (page < 0 || page + 1 >= starts.size())
        return;
    QPen thin = painter->pen();
    thin.setWidth(1);
    painter->setPen(thin);

    int y = area.top();
    for (int i = starts.at(page); i < starts.at(page + 1); ++i) {
        const Row &row = m_rows.at(i);
        // Has to come before the metrics are read, as it sets the font of this row.
        const int h = height(painter, row, area.width());
        const int line = painter->fontMetrics().height();
        const int top = y + space(row, line);
        const QVector<int> widths = columnWidths(row, area.width());
        int x = area.left();
        for (int c = 0; c < row.cells.size() && c < widths.size(); ++c) {
            QString text = row.cells.at(c);
            if (row.kind == Row::Signature) {
                text += QStringLiteral(":");
                // The line to write on runs near the foot of the row, from half a line behind the
                // label to one line short of the next column.
                const int lineY = y + h - 2;
                painter->drawLine(x + painter->fontMetrics().horizontalAdvance(text) + line / 2,
                    lineY, x + widths.at(c) - line, lineY);
            }
            painter->drawText(QRect(x, top, widths.at(c) - line / 2, y + h - top),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            x += widths.at(c);
        }
        y += h;
    }
}
