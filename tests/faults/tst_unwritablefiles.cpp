// Every export through the window's Export command when its file cannot be written: a path
// whose folder is a file, a folder in place of the file, and a full disk (a file-size limit, so
// the test needs no special file system and works as root). The workbook and the PDF report
// say "The datas is exported failed."; a picture export says nothing by design. In every case
// an earlier file of that name stays as it was and nothing is left behind. options.xml has
// these cases in tests/app.
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dmmdata.h"
#include "jobs/job.h"
#include "tests/device/gaugewindow.h"
#include "tests/faults/dialoganswers.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QString ExportFailed = QStringLiteral("The datas is exported failed.");
const QString Exported = QStringLiteral("The datas is exported successfully.");

} // namespace

class UnwritableFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedExport_data();
    void failedExport();

private:
    // Runs Export with the radio button `choice` into `fileName`; `beforeWrite` runs once the
    // file is chosen. Returns the text of the message box shown, empty when none.
    QString exportTo(const QString &choice, const QString &fileName,
        const std::function<void()> &beforeWrite = nullptr);
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GaugeWindow> m_window;
};

void UnwritableFilesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<GaugeWindow>();
    Widget *window = m_window->window;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_window->apply(QStringLiteral("opened"));
    m_window->apply(QStringLiteral("start"));
    for (int i = 0; i < 12; ++i)
        m_window->gauge->emitDisplay(newReading(100 + 50 * i, Micrometre));
    m_window->apply(QStringLiteral("stop"));
    // The job keeps these readings on disk now, before a file-size limit could hit its writes.
    QVERIFY(window->findChild<Job *>()->flush());
    // The picture exports save what the histogram and the chart last painted.
    auto *tabs = WindowTest::find<QTabWidget>(window, "tabWidget");
    auto *histogram = WindowTest::find<Histogram>(window, "Histogram1");
    tabs->setCurrentWidget(histogram->parentWidget());
    QTRY_VERIFY(!histogram->picture()->isNull());
    auto *chart = WindowTest::find<DMMChart>(window, "chart");
    tabs->setCurrentWidget(chart);
    QTRY_VERIFY(!chart->picture()->isNull());
}

void UnwritableFilesTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

QString UnwritableFilesTest::exportTo(
    const QString &choice, const QString &fileName, const std::function<void()> &beforeWrite)
{
    QString message;
    DialogAnswers answers({[choice](QWidget *modal) {
                               WindowTest::find<QRadioButton>(modal, qPrintable(choice))->click();
                               static_cast<QDialog *>(modal)->accept();
                           },
        DialogAnswers::chooseFile(fileName, beforeWrite), DialogAnswers::noteMessage(&message)});
    WindowTest::find<QAction>(m_window->window, "actionExport")->trigger();
    // A message box shown after the command would still be open here.
    QTest::qWait(50);
    if (!answers.unexpected.isEmpty())
        qWarning("unexpected dialogs: %s", qPrintable(answers.unexpected.join(", ")));
    return message;
}

void UnwritableFilesTest::failedExport_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("failure");

    const QList<std::tuple<QString, QString, QString>> exports {
        {"workbook", "rbTable", "xls"},
        {"histogram picture", "rbHistogram", "jpg"},
        {"chart picture", "rbChart", "jpg"},
        {"PDF report", "rbPdf", "pdf"},
    };
    for (const auto &e : exports) {
        for (const char *failure : {"folder is a file", "folder in place of the file",
                 "disk full at the first byte", "disk full near the end"}) {
            QTest::addRow("%s, %s", qPrintable(std::get<0>(e)), failure)
                << std::get<1>(e) << std::get<2>(e) << QString::fromLatin1(failure);
        }
    }
}

void UnwritableFilesTest::failedExport()
{
    QFETCH(QString, choice);
    QFETCH(QString, suffix);
    QFETCH(QString, failure);
    const bool picture = suffix == QLatin1String("jpg");
    const QDir dir(m_dir->path());
    const QByteArray previous = "the previous file, which must survive";
    QString target = dir.filePath(QStringLiteral("export.") + suffix);
    QStringList expected {target};
    std::unique_ptr<FileSizeLimit> limit;
    rlim_t limitBytes = 0;

    if (failure == QLatin1String("folder is a file")) {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("folder")), previous));
        target = dir.filePath(QStringLiteral("folder/export.") + suffix);
        expected = QStringList {dir.filePath(QStringLiteral("folder"))};
    } else if (failure == QLatin1String("folder in place of the file")) {
        QVERIFY(dir.mkdir(QStringLiteral("export.") + suffix));
    } else {
        if (failure == QLatin1String("disk full near the end")) {
            // The same export written whole first tells how long it is.
            const QString whole = dir.filePath(QStringLiteral("whole.") + suffix);
            QCOMPARE(exportTo(choice, whole), picture ? QString() : Exported);
            const qint64 size = QFileInfo(whole).size();
            QVERIFY2(size > 200, qPrintable(QString::number(size)));
            limitBytes = rlim_t(size - 100);
            expected.append(whole);
        }
        QVERIFY(writeFile(target, previous));
    }

    const QString message = exportTo(choice, target, [&] {
        if (failure.startsWith(QLatin1String("disk full")))
            limit = std::make_unique<FileSizeLimit>(limitBytes);
    });
    limit.reset();

    // Pictures too say when their file cannot be written.
    QCOMPARE(message, ExportFailed);
    if (failure == QLatin1String("folder in place of the file"))
        QVERIFY(QDir(target).isEmpty());
    else
        QCOMPARE(contents(expected.first()), previous);
    QStringList names;
    for (const QString &path : qAsConst(expected))
        names.append(QFileInfo(path).fileName());
    names.sort();
    QCOMPARE(entries(), names);
}

QTEST_MAIN(UnwritableFilesTest)
#include "tst_unwritablefiles.moc"
