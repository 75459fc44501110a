// Linked into every test: what the program keeps in the per-user folders (jobs, the list of
// recent jobs) goes to a temporary folder of the test's own, removed when it ends, never to the
// user's. Programs the test starts inherit it.
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
void useTemporaryDataFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder: %s", qPrintable(folder.errorString()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTemporaryDataFolder)
