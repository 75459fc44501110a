// The installed program, as a user gets it: `cmake --install` into a temporary prefix and the
// Debian package extracted with dpkg-deb into a temporary root. Each holds exactly the expected
// files; the extracted program loads its gauge plugin from the installed plugin folder; and a
// window run from there (a copy of this test in the install's bin folder, inside the gauge
// emulator's test bed) finds the gauge, the installed manual, and keeps its settings in the
// per-user folder named by XDG_CONFIG_HOME.
#include "app/settingslocation.h"
#include "app/usermanual.h"
#include "app/widget.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char *CopyMarker = "T3861_INSTALLED_COPY";

// Runs a command to its end; its standard output, or a null text when it failed.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()) + QLatin1Char('\n');
}

// Every file below `root`, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

const QStringList &expectedFiles()
{
    static const QStringList files = [] {
        QStringList list = {"bin/t3861", "lib/t3861/plugins/serialgauge.so",
            "lib/udev/rules.d/70-t3861-gauge.rules", "share/applications/t3861.desktop",
            "share/doc/t3861/Software User Manual.pdf", "share/doc/t3861/changelog.gz",
            "share/doc/t3861/copyright", "share/icons/hicolor/scalable/apps/t3861.svg",
            "share/lintian/overrides/t3861", "share/man/man1/t3861.1.gz",
            "share/metainfo/com.tessal.t3861.metainfo.xml", "share/mime/packages/t3861.xml"};
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            list << QStringLiteral("share/icons/hicolor/%1x%1/apps/t3861.png").arg(size);
        list.sort();
        return list;
    }();
    return files;
}
} // namespace

// Runs in the copy inside the install: the window as the installed program builds it.
class InstalledWindow : public QObject
{
    Q_OBJECT

private slots:
    void findsGaugeManualAndSettingsFolder();
};

void InstalledWindow::findsGaugeManualAndSettingsFolder()
{
    const QDir prefix(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QCOMPARE(UserManual::find(UserManual::folders()),
        QDir::cleanPath(
            prefix.absoluteFilePath(QStringLiteral("share/doc/t3861/") + UserManual::fileName())));
    QCOMPARE(SettingsLocation::path(),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')
            + QCoreApplication::applicationName() + QStringLiteral("/options.xml"));

    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the serial plugin of the install sees the emulated gauge's port.
    QTRY_VERIFY_WITH_TIMEOUT(
        window.findChild<QAction *>(QStringLiteral("actionConnect"))->isEnabled(), 10000);
    window.close();
}

class InstalledProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exactlyTheExpectedFiles_data();
    void exactlyTheExpectedFiles();
    void packageDeclaresItsDependencies();
    void extractedProgramLoadsItsPlugin();
    void windowRunsFromTheInstall_data();
    void windowRunsFromTheInstall();

private:
    QTemporaryDir m_dir;
    QString m_prefix;
    QString m_debRoot;
    QString m_deb;
};

void InstalledProgramTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // What the programs started here keep per user (jobs, settings) stays in the test's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    m_prefix = m_dir.filePath(QStringLiteral("prefix"));
    QVERIFY(!run(QStringLiteral(T3861_CMAKE), {"--install", T3861_BINARY_DIR, "--prefix", m_prefix})
                 .isNull());

    const QString packages = m_dir.filePath(QStringLiteral("packages"));
    QVERIFY(!run(QStringLiteral(T3861_CPACK),
        {"-G", "DEB", "--config", T3861_BINARY_DIR "/CPackConfig.cmake", "-B", packages})
                 .isNull());
    const QStringList debs = QDir(packages).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(packages).filePath(debs.first());
    m_debRoot = m_dir.filePath(QStringLiteral("root"));
    QVERIFY(!run(QStringLiteral("dpkg-deb"), {"-x", m_deb, m_debRoot}).isNull());
}

void InstalledProgramTest::exactlyTheExpectedFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("cmake --install") << QStringLiteral("prefix");
    QTest::newRow("the Debian package") << QStringLiteral("root/usr");
}

void InstalledProgramTest::exactlyTheExpectedFiles()
{
    QFETCH(QString, folder);
    const QString root = m_dir.filePath(folder);
    QCOMPARE(filesBelow(root), expectedFiles());
    // Plugins are loaded only from places no other user can write.
    for (const QString &path :
        {QStringLiteral("lib/t3861/plugins"), QStringLiteral("lib/t3861/plugins/serialgauge.so")}) {
        const QFileInfo info(QDir(root).filePath(path));
        QVERIFY2(!(info.permissions() & (QFile::WriteGroup | QFile::WriteOther)), qPrintable(path));
    }
}

void InstalledProgramTest::packageDeclaresItsDependencies()
{
    const QString control = run(QStringLiteral("dpkg-deb"), {"-f", m_deb});
    QVERIFY(!control.isNull());
    for (const char *field : {"Package: t3861", "Version: 1.02", "Section: science"})
        QVERIFY2(control.contains(QLatin1String(field)), field);
    // Found by dpkg-shlibdeps from the libraries the program and its plugin link.
    const QRegularExpression depends(
        QStringLiteral("^Depends: (.*)$"), QRegularExpression::MultilineOption);
    const QString libraries = depends.match(control).captured(1);
    for (const char *library : {"libqt5widgets5", "libqt5serialport5", "libc6"})
        QVERIFY2(libraries.contains(QLatin1String(library)), qPrintable(control));
}

void InstalledProgramTest::extractedProgramLoadsItsPlugin()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(m_debRoot + QStringLiteral("/usr/bin/t3861"), QStringList());
    const QByteArray loaded = "loaded library \""
        + QFile::encodeName(m_debRoot + QStringLiteral("/usr/lib/t3861/plugins/serialgauge.so"))
        + '"';
    QByteArray output;
    while (!output.contains(loaded) && program.waitForReadyRead(20000))
        output += program.readAll();
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    QVERIFY2(output.contains(loaded), output.right(2000).constData());
    QVERIFY(running);
}

void InstalledProgramTest::windowRunsFromTheInstall_data()
{
    exactlyTheExpectedFiles_data();
}

void InstalledProgramTest::windowRunsFromTheInstall()
{
    QFETCH(QString, folder);
    const QString bin = m_dir.filePath(folder + QStringLiteral("/bin"));
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString copy = bin + QLatin1Char('/') + name;
    QFile::remove(copy);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QTemporaryDir config;

    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(CopyMarker), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(copy, QStringList());
    QVERIFY(window.waitForFinished(60000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    QVERIFY(QFileInfo::exists(config.filePath(name + QStringLiteral("/options.xml"))));
    QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/options.xml")));
    QFile::remove(copy);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty(CopyMarker)) {
        InstalledWindow test;
        return QTest::qExec(&test, argc, argv);
    }
    InstalledProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installedprogram.moc"
