// The inspection page of an item's report, read back with pdftotext.
#include "export/pdfreport.h"
#include "inspection/inspectionpage.h"
#include "tests/export/pdfpages.h"
#include "tests/inspection/inspectionreadings.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Inspected;

namespace {
// Five headings for the five cells that table() puts in each row.
const QList<ReportColumn> columns {{QStringLiteral("No."), 2}, {QStringLiteral("Time"), 3},
    {QStringLiteral("Value"), 3}, {QStringLiteral("Unit"), 2}, {QStringLiteral("Basis"), 2}};

// Three rows of five cells, as the reading table gives them.
QStandardItemModel *table(QObject *parent)
{
    // The parent owns the model, so it outlives the report that reads from it.
    auto *model = new QStandardItemModel(0, 5, parent);
    for (int r = 0; r < 3; ++r) {
        QList<QStandardItem *> row;
        for (const QString &text : {QString::number(r + 1), QStringLiteral("2024-03-05 08:07:09"),
                 QStringLiteral("120"), QStringLiteral("\u03bcm"), QStringLiteral("Fe")})
            row << new QStandardItem(text);
        model->appendRow(row);
    }
    return model;
}

// NDFT 100 µm gives a limit of 80 µm for single readings, and an area of 1 m² asks for 5 readings.
InspectionSettings iso()
{
    InspectionSettings s;
    s.standard = InspectionSettings::Iso19840;
    s.nominalUm = 100;
    s.areaM2 = 1;
    return s;
}

// Pages count from 1. The words are joined by single spaces, so an expected text can run across
// table columns: verdict, criterion, figure and limit read as one line.
QString pageText(const PdfPages &pdf, int page)
{
    QStringList words;
    for (const PdfWord &word : pdf.words(page))
        words << word.text;
    return words.join(QLatin1Char(' '));
}
} // namespace

class TestInspectionPage : public QObject
{
    Q_OBJECT
private slots:
    void pageAfterTheReport();
    void withoutInspectionTheReportIsUnchanged();
    void longListsTakeMorePages();
};

void TestInspectionPage::pageAfterTheReport()
{
    QTemporaryDir dir;
    const InspectionEvaluator evaluator(iso(), true);
    // The mean is 670 / 6 = 111.7 µm, and 70 is below the 80 µm limit, so one criterion fails.
    // Counting the excluded 40 would give 710 / 7 = 101.4 and a minimum of 40, so the expected
    // texts also prove that it stays out.
    const InspectionResult result
        = evaluator.evaluate(values({120, 130, 110, 70, 125, 115}) + excluded(40));
    ReportDetails details;
    details.setValue(ReportDetails::Project, QStringLiteral("Bridge 7"));
    details.setValue(ReportDetails::Operator, QStringLiteral("A. Inspector"));
    details.setValue(ReportDetails::Standard, QStringLiteral("ISO 19840:2012"));
    // The excluded readings are handed over as ready texts next to the result. The number is the
    // one printed, counted from 1: the 40 is the seventh reading.
    const InspectionPage page(QStringLiteral("Measure1"), evaluator, result,
        {{7, QStringLiteral("40"), QStringLiteral("Repeated spot reading")}}, details);

    PdfReport report(table(this), columns);
    // The report gets a pointer to the page, so the page is declared first and stays alive until
    // write() is done.
    report.setAppendix(&page);
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(report.write(file));

    const PdfPages pdf(file);
    // The three rows take two pages without an inspection, as the next test shows, so the
    // inspection adds exactly one.
    QCOMPARE(pdf.pageCount(), 3);
    const QString text = pageText(pdf, 3);
    // Covers each block of the page: heading, details, settings, figures, criteria, overall
    // verdict, exclusions, signature lines and page number. On a failure the message carries the
    // full page text.
    for (const QString &expected :
        {QStringLiteral("Inspection of Measure1"), QStringLiteral("Report details"),
            QStringLiteral("Project Bridge 7"), QStringLiteral("Operator A. Inspector"),
            QStringLiteral("Standard and edition ISO 19840:2012"),
            QStringLiteral("ISO 19840, NDFT 100.0 \u03bcm, 1 m\u00b2"),
            QStringLiteral("Readings 6 (1 excluded)"), QStringLiteral("Mean 111.7 \u03bcm"),
            QStringLiteral("Pass Number of readings 6 \u2265 5 for 1 m\u00b2"),
            QStringLiteral(
                "Fail Every reading \u2265 80 % of NDFT 70.0 \u03bcm \u2265 80.0 \u03bcm"),
            QStringLiteral("Overall verdict: Fail: 1 of 4 criteria not met"),
            QStringLiteral("Excluded readings"), QStringLiteral("7 40 Repeated spot reading"),
            QStringLiteral("Inspector:"), QStringLiteral("Client:"), QStringLiteral("3/3")})
        QVERIFY2(
            text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    // The report's own pages are numbered out of the new total.
    QVERIFY(pageText(pdf, 1).contains(QStringLiteral("1/3")));
}

void TestInspectionPage::withoutInspectionTheReportIsUnchanged()
{
    QTemporaryDir dir;
    PdfReport report(table(this), columns);
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(report.write(file));
    const PdfPages pdf(file);
    // The baseline for the other tests: without an appendix the same table gives two pages,
    // numbered out of two.
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(pageText(pdf, 2).contains(QStringLiteral("2/2")));
    QVERIFY(!pageText(pdf, 2).contains(QStringLiteral("Inspection")));
}

void TestInspectionPage::longListsTakeMorePages()
{
    QTemporaryDir dir;
    // 120 lines are more than one page holds. The reasons are numbered so that single lines can be
    // found again in the text.
    QList<InspectionPage::Excluded> many;
    for (int i = 1; i <= 120; ++i)
        many.append({i, QStringLiteral("70"), QStringLiteral("Reason %1").arg(i)});
    const InspectionEvaluator evaluator(iso(), true);
    const InspectionPage page(QStringLiteral("Measure1"), evaluator,
        evaluator.evaluate(repeated(5, 120)), many, ReportDetails());
    PdfReport report(table(this), columns);
    report.setAppendix(&page);
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(report.write(file));

    const PdfPages pdf(file);
    // Asks for more than one inspection page without fixing how many, since that depends on fonts
    // and spacing.
    QVERIFY(pdf.pageCount() > 3);
    QString all;
    // The inspection starts on page 3. The space after each page keeps its last word apart from
    // the next page's first, and lets a line at the end of a page match the pattern below.
    for (int p = 3; p <= pdf.pageCount(); ++p)
        all += pageText(pdf, p) + QLatin1Char(' ');
    // First, middle and last line, so a row lost at a page break near the end is noticed. The
    // closing space in the pattern keeps "Reason 1" from matching "Reason 12".
    for (int i : {1, 60, 120})
        QVERIFY2(all.contains(QStringLiteral("%1 70 Reason %1 ").arg(i)), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("Client:")));
    // arg() replaces both places with the page count, which gives for example "5/5" for five
    // pages.
    const QString last = QStringLiteral("%1/%1").arg(pdf.pageCount());
    QVERIFY(pageText(pdf, pdf.pageCount()).contains(last));
}

// Laying out text for the PDF needs fonts, and so more than a plain core application.
QTEST_MAIN(TestInspectionPage)
#include "tst_inspectionpage.moc"
