// The user manual the build renders beside the executable: a PDF of several pages with every
// chapter and every screenshot of docs/manual.md in it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {
// The name holds blanks; it needs no quoting because run() passes arguments as a list, without a
// shell.
const QString manualPdf
    = QStringLiteral(T3861_BINARY_DIR) + QStringLiteral("/Software User Manual.pdf");

// Returns what the program prints, or an empty string if it does not start, takes over 60 seconds,
// crashes or exits with a code other than 0. Callers take empty as failure.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Empty if the file cannot be opened; the fixed chapter list and the least number of screenshots
// then make the tests fail.
QString manualSource()
{
    QFile file(QStringLiteral(T3861_SOURCE_DIR) + QStringLiteral("/docs/manual.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// pdftotext breaks lines where the page does and keeps the font's ligatures ("fi" as one
// character): compare texts with ligatures undone and blanks collapsed.
QString simplified(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).simplified();
}
} // namespace

class UserManualTest : public QObject
{
    Q_OBJECT

private slots:
    void hasSeveralPagesAndItsTitle();
    void holdsEveryChapter();
    void holdsEveryScreenshot();
};

void UserManualTest::hasSeveralPagesAndItsTitle()
{
    QVERIFY2(QFile::exists(manualPdf), qPrintable(manualPdf));
    const QString info = run(QStringLiteral("pdfinfo"), {manualPdf});
    QVERIFY2(!info.isEmpty(), "pdfinfo could not read the manual");

    // The multiline option lets ^ and $ match at each line of the output: from "Pages:   12" the
    // capture is "12".
    const QRegularExpressionMatch pages = QRegularExpression(
        QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                                              .match(info);
    QVERIFY(pages.hasMatch());
    QVERIFY2(pages.captured(1).toInt() >= 8, qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("^Title:\\s+T3861 Software User Manual$"),
            QRegularExpression::MultilineOption)),
        qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("^Page size:.*\\(A4\\)$"), QRegularExpression::MultilineOption)),
        qPrintable(info));
}

void UserManualTest::holdsEveryChapter()
{
    // The "-" sends the text to standard output, where run() reads it, instead of to a file.
    const QString text = simplified(run(QStringLiteral("pdftotext"), {manualPdf, "-"}));
    QVERIFY2(!text.isEmpty(), "pdftotext could not read the manual");

    // Takes levels one to three: "## Measuring" gives "Measuring", while "#### Note" does not
    // match, as a blank must follow the third sign at the latest.
    const QRegularExpression heading(
        QStringLiteral("^#{1,3} (.+)$"), QRegularExpression::MultilineOption);
    QStringList headings;
    for (auto match = heading.globalMatch(manualSource()); match.hasNext();)
        headings << match.next().captured(1).trimmed();
    // A fixed list beside the one read from the source: it notices a chapter dropped from the
    // manual itself, and an empty list, over which the loop below would check nothing.
    for (const char *chapter : {"Connecting the gauge", "Measuring", "Measurement items",
             "Downloading the gauge memory", "The three tabs", "Zoom and read-out", "Exporting",
             "Importing", "The settings file", "Troubleshooting"})
        QVERIFY2(headings.contains(QString::fromLatin1(chapter)), chapter);
    for (const QString &title : qAsConst(headings))
        QVERIFY2(text.contains(simplified(title)), qPrintable(title));
    QVERIFY(text.contains(QStringLiteral("Can not open file.")));
}

void UserManualTest::holdsEveryScreenshot()
{
    // Counts image links such as "![Main window](", not plain links, which lack the exclamation
    // mark.
    const int referenced
        = manualSource().count(QRegularExpression(QStringLiteral("!\\[[^]]*\\]\\(")));
    // Without a lower bound, no references and no images would compare as equal.
    QVERIFY(referenced >= 4);

    const QString list = run(QStringLiteral("pdfimages"), {"-list", manualPdf});
    QVERIFY2(!list.isEmpty(), "pdfimages could not read the manual");
    // Two header lines, then one line per image drawn; a mask would add lines of type "smask".
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    int images = 0;
    // Field 2, counted from 0, is the type: "1 0 image 640" adds one, a line of another type adds
    // nothing.
    for (const QString &line : lines)
        images += line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image");
    QCOMPARE(images, referenced);
}

QTEST_GUILESS_MAIN(UserManualTest)
#include "tst_usermanual.moc"
