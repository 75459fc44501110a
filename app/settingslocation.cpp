/*
 * Decides where options.xml lives: beside the program when that directory is writable and no
 * installed plugin directory is found, else in the user's configuration directory. The path()
 * without arguments feeds the real directories to the one that decides.
 */
#include "app/settingslocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsLocation {

QString path(
    const QString &applicationDir, const QString &installedPlugins, const QString &userConfigDir)
{
    const QDir application(applicationDir);
    const QString fileName = QStringLiteral("options.xml");
    // A relative plugin path is resolved from the program's directory. Empty is ruled out first,
    // as filePath() would then give that directory itself and count as installed.
    const bool installed
        = !installedPlugins.isEmpty() && QFileInfo(application.filePath(installedPlugins)).isDir();
    if (!installed && QFileInfo(applicationDir).isWritable())
        return application.filePath(fileName);
    return QDir(userConfigDir).filePath(fileName);
}

QString path()
{
    return path(QCoreApplication::applicationDirPath(), QStringLiteral(T3861_INSTALLED_PLUGINS),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

} // namespace SettingsLocation
