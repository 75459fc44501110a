#ifndef INSPECTIONPAGE_H
#define INSPECTIONPAGE_H

#include "export/reportappendix.h"
#include "inspection/inspectionevaluator.h"
#include "inspection/reportdetails.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The inspection summary of an item's report, as many pages as it needs: the report details,
// the settings, the statistics, the criteria with their verdicts, the overall verdict, the
// excluded readings with their reasons and the lines to sign.
class InspectionPage final : public ReportAppendix
{
    Q_DECLARE_TR_FUNCTIONS(InspectionPage)
public:
    struct Excluded
    {
        int number;
        QString value;
        QString reason;
    };

    InspectionPage(const QString &itemName, const InspectionEvaluator &evaluator,
        const InspectionResult &result, const QList<Excluded> &excluded,
        const ReportDetails &details);

    int pageCount(QPainter *painter, const QRect &area) const override;
    void paintPage(QPainter *painter, const QRect &area, int page) const override;

private:
    struct Row
    {
        enum Kind { Title, Heading, Cells, Bold, Signature };
        Kind kind;
        QStringList cells;
        // Relative column widths; empty for one cell across the page.
        QVector<int> weights;
    };

    void setFont(QPainter *painter, Row::Kind kind) const;
    QVector<int> columnWidths(const Row &row, int width) const;
    int height(QPainter *painter, const Row &row, int width) const;
    static int space(const Row &row, int line);
    // The first row of every page, and one past the last row at the end.
    QVector<int> pageStarts(QPainter *painter, const QRect &area) const;

    QList<Row> m_rows;
};

#endif // INSPECTIONPAGE_H
