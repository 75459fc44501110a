#ifndef PRIVATEFOLDER_H
#define PRIVATEFOLDER_H

// Runs a window test from a copy of its executable and Lib folder in a temporary folder. The
// window keeps options.xml beside the executable, and every window test in the build's tests
// folder shares that one: a test of the settings file needs a folder of its own.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace PrivateFolder {

inline const char *copyMarker()
{
    return "T3861_TEST_PRIVATE_COPY";
}

// Copies the executable and its Lib folder, runs the copy with the same arguments and returns
// its exit code.
inline int runCopy(const QStringList &arguments)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder: %s", qPrintable(dir.errorString()));
    const QDir home(QCoreApplication::applicationDirPath());
    const QString executable
        = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    bool copied = QFile::copy(QCoreApplication::applicationFilePath(), executable)
        && QDir(dir.path()).mkdir(QStringLiteral("Lib"));
    const QDir lib(home.filePath(QStringLiteral("Lib")));
    for (const QString &plugin : lib.entryList(QDir::Files))
        copied = copied
            && QFile::copy(lib.filePath(plugin), dir.filePath(QStringLiteral("Lib/") + plugin));
    if (!copied)
        qFatal("cannot copy the test into %s", qPrintable(dir.path()));

    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(copyMarker()), QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(executable, arguments.mid(1));
    copy.waitForFinished(-1);
    // A test that stopped half-way may have left its folder read-only.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (copy.exitStatus() != QProcess::NormalExit) {
        qWarning("the copy of the test crashed: %s", qPrintable(copy.errorString()));
        return 1;
    }
    return copy.exitCode();
}

} // namespace PrivateFolder

// Like QTEST_MAIN, but the tests run in a copy of the executable in a private folder.
#define T3861_PRIVATE_FOLDER_TEST_MAIN(TestObject)                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        if (qEnvironmentVariableIsEmpty(PrivateFolder::copyMarker()))                              \
            return PrivateFolder::runCopy(app.arguments());                                        \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif // PRIVATEFOLDER_H
