#include "inspection/inspectionpage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

InspectionPage::InspectionPage(const QString &itemName, const InspectionEvaluator &evaluator,
    const InspectionResult &result, const QList<Excluded> &excluded, const ReportDetails &details)
{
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
    const QVector<int> criteria {2, 7, 3, 3, 5};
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

    m_rows.append({Row::Heading, QStringList {QString()}, {}});
    m_rows.append({Row::Signature, {tr("Inspector"), tr("Date"), tr("Signature")}, {3, 2, 3}});
    m_rows.append({Row::Signature, {tr("Client"), tr("Date"), tr("Signature")}, {3, 2, 3}});
}

int InspectionPage::rowHeight(QPainter *painter) const
{
    return painter->fontMetrics().height() * 8 / 5;
}

int InspectionPage::rowsPerPage(QPainter *painter, const QRect &area) const
{
    // Room for the second line of a signature row at the foot of a page.
    return qMax(1, area.height() / rowHeight(painter) - 3);
}

int InspectionPage::pageCount(QPainter *painter, const QRect &area) const
{
    const int perPage = rowsPerPage(painter, area);
    return (m_rows.size() + perPage - 1) / perPage;
}

void InspectionPage::paintPage(QPainter *painter, const QRect &area, int page) const
{
    const int h = rowHeight(painter);
    const int perPage = rowsPerPage(painter, area);
    const QFont normal = painter->font();
    QFont bold = normal;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(normal.pointSizeF() * 1.3);
    QPen thin = painter->pen();
    thin.setWidth(1);
    painter->setPen(thin);

    int y = area.top() + h;
    const int first = page * perPage;
    for (int i = first; i < qMin(m_rows.size(), first + perPage); ++i, y += h) {
        const Row &row = m_rows.at(i);
        painter->setFont(row.kind == Row::Title ? title : row.kind == Row::Cells ? normal : bold);
        if (row.weights.isEmpty()) {
            const QString text = painter->fontMetrics().elidedText(
                row.cells.value(0), Qt::ElideRight, area.width());
            painter->drawText(
                QRect(area.left(), y, area.width(), h), Qt::AlignLeft | Qt::AlignBottom, text);
            continue;
        }
        int total = 0;
        for (int w : row.weights)
            total += w;
        int x = area.left();
        for (int c = 0; c < row.cells.size() && c < row.weights.size(); ++c) {
            const int width = area.width() * row.weights.at(c) / total;
            QString text = row.cells.at(c);
            if (row.kind == Row::Signature) {
                text += QStringLiteral(":");
                painter->drawLine(x + painter->fontMetrics().horizontalAdvance(text) + 8, y + h - 2,
                    x + width - 16, y + h - 2);
            }
            text = painter->fontMetrics().elidedText(text, Qt::ElideRight, width - 8);
            painter->drawText(QRect(x, y, width - 8, h), Qt::AlignLeft | Qt::AlignBottom, text);
            x += width;
        }
        if (row.kind == Row::Signature)
            y += h;
    }
}
