#ifndef PDFPAGES_H
#define PDFPAGES_H

// A written PDF read back with poppler-utils: page count (pdfinfo), the words of each page with
// their boxes (pdftotext -bbox) and rendered pages (pdftoppm).

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct PdfWord
{
    QString text;
    QRectF box; // in points from the page's top left corner
};

class PdfPages
{
public:
    explicit PdfPages(const QString &fileName)
        : m_fileName(fileName)
    {
        const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {fileName}));
        const QRegularExpressionMatch pages = QRegularExpression(
            QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                                                  .match(info);
        m_pageCount = pages.hasMatch() ? pages.captured(1).toInt() : -1;

        QXmlStreamReader xml(run(
            QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")}));
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("page")) {
                m_words.append(QList<PdfWord>());
            } else if (xml.name() == QLatin1String("word") && !m_words.isEmpty()) {
                const QXmlStreamAttributes a = xml.attributes();
                const QPointF topLeft(a.value(QLatin1String("xMin")).toDouble(),
                    a.value(QLatin1String("yMin")).toDouble());
                const QPointF bottomRight(a.value(QLatin1String("xMax")).toDouble(),
                    a.value(QLatin1String("yMax")).toDouble());
                m_words.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
            }
        }
    }

    // -1 when pdfinfo could not read the file.
    int pageCount() const { return m_pageCount; }
    // The pages pdftotext found, which must agree with pageCount().
    int textPageCount() const { return m_words.size(); }

    // page counts from 1
    QList<PdfWord> words(int page) const { return m_words.value(page - 1); }

    QList<PdfWord> wordsMatching(int page, const QString &pattern) const
    {
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
        QList<PdfWord> found;
        for (const PdfWord &word : words(page))
            if (expression.match(word.text).hasMatch())
                found.append(word);
        return found;
    }

    // The page drawn at `dpi`, lines at least one pixel wide and without smoothing, so thin
    // rules and picture edges show as solid pixels.
    QImage render(int page, int dpi) const
    {
        const QString prefix = m_fileName + QStringLiteral(".page%1").arg(page);
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-aa"),
                QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                QStringLiteral("-thinlinemode"), QStringLiteral("solid"), m_fileName, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }

private:
    static QByteArray run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning(
                "%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
            return QByteArray();
        }
        return process.readAllStandardOutput();
    }

    QString m_fileName;
    int m_pageCount = -1;
    QList<QList<PdfWord>> m_words;
};

#endif // PDFPAGES_H
