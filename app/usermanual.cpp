/*
 * Turns up to three candidate folders into a list of distinct absolute paths and returns the first
 * regular file with the manual's name found there. Folders are not checked for existence; find()
 * just passes over those without the file.
 */
#include "app/usermanual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UserManual {

QString fileName()
{
    return QStringLiteral("Software User Manual.pdf");
}

QStringList folders(
    const QString &workingDir, const QString &applicationDir, const QString &installedDocs)
{
    QStringList result;
    const QDir application(applicationDir);
    for (const QString &folder : {workingDir, applicationDir,
             installedDocs.isEmpty() ? QString() : application.filePath(installedDocs)}) {
        // Cleaned paths compare equal when they name the same folder differently, so /opt/app and
        // /opt/app/../app are listed once.
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folder.isEmpty() && !result.contains(clean))
            result << clean;
    }
    return result;
}

QString find(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder), fileName());
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

QStringList folders()
{
    return folders(QDir::currentPath(), QCoreApplication::applicationDirPath(),
        QStringLiteral(T3861_INSTALLED_MANUAL));
}

} // namespace UserManual
