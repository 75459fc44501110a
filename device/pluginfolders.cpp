/*
 * Lists the folders where gauge plugins may lie and sorts one folder's plugin files into usable
 * and refused. scan() judges the folder itself first, then holds each file with a plugin suffix to
 * the same test of links, ownership and write permissions. Nothing is loaded here.
 */
#include "device/pluginfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PluginFolders", text);
}

bool isPluginName(const QFileInfo &entry)
{
    // Only the part after the last dot counts, so "gauge.so.1" has the suffix "1" and is passed
    // over.
    const QString suffix = entry.suffix().toLower();
    // A Qt plugin can only be a ".dll" on Windows; elsewhere the platform's suffix counts too.
#if defined(Q_OS_MACOS)
    return suffix == QLatin1String("dll") || suffix == QLatin1String("dylib");
#elif defined(Q_OS_WIN)
    return suffix == QLatin1String("dll");
#else
    return suffix == QLatin1String("dll") || suffix == QLatin1String("so");
#endif
}

#ifdef Q_OS_UNIX
// A group of its own that only the owner is in (Debian gives every user one), so that a umask
// of 002 does not lock a user out of his own build.
bool isOwnersPrivateGroup(uint owner, uint groupId)
{
    const passwd *user = getpwuid(owner);
    if (!user)
        return false;
    const QByteArray userName(user->pw_name);
    const gid_t primary = user->pw_gid;
    const struct group *entry = getgrgid(groupId);
    if (!entry || primary != groupId || userName != entry->gr_name)
        return false;
    // The list ends with a null pointer. It may be empty or name only the owner; another name
    // makes the group a shared one.
    for (char **member = entry->gr_mem; *member; ++member) {
        if (userName != *member)
            return false;
    }
    return true;
}
#endif

// Why the entry must not be used, or an empty text when it may.
QString untrusted(const QFileInfo &entry, uint programOwner)
{
    // Comes first because Qt answers the owner and permission queries below for a link's target.
    if (entry.isSymLink())
        return tr("it is a symbolic link");
#ifdef Q_OS_UNIX
    const uint owner = entry.ownerId();
    if (owner != 0 && owner != geteuid() && owner != programOwner)
        return tr("it belongs to another user");
    const QFile::Permissions permissions = entry.permissions();
    if (permissions & QFile::WriteOther)
        return tr("every user can write to it");
    // Mode 0775 passes with the owner's private group, while 0777 is already refused above.
    if ((permissions & QFile::WriteGroup) && !isOwnersPrivateGroup(owner, entry.groupId()))
        return tr("its group can write to it");
#else
    Q_UNUSED(programOwner)
#endif
    return QString();
}

} // namespace

namespace PluginFolders {

QStringList folders(const QString &applicationDir, const QString &installedRelative)
{
    const QDir application(applicationDir);
    QStringList result = {QDir::cleanPath(application.absoluteFilePath(QStringLiteral("Lib")))};
    if (!installedRelative.isEmpty()) {
        const QString installed = QDir::cleanPath(application.absoluteFilePath(installedRelative));
        // Both paths are cleaned, so from /opt/app/bin a relative "../bin/Lib" compares equal and
        // is not listed twice.
        if (installed != result.first())
            result << installed;
    }
    return result;
}

Scan scan(const QString &folder, uint programOwner)
{
    Scan result;
    const QFileInfo folderInfo(folder);
    // exists() is false for a dangling link; the second test has it refused with a message instead
    // of taken for a missing folder.
    if (!folderInfo.exists() && !folderInfo.isSymLink())
        return result;
    const QString folderReason = folderInfo.isDir() || folderInfo.isSymLink()
        ? untrusted(folderInfo, programOwner)
        : tr("it is no folder");
    if (!folderReason.isEmpty()) {
        result.refused << tr("Plugin folder %1 is not used: %2.").arg(folder, folderReason);
        return result;
    }
    // On Unix, System adds dangling links, devices and sockets. A link with a plugin suffix is
    // thus reported as refused, while a device or socket that passes the test is dropped by
    // isFile() without a message.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (!isPluginName(entry))
            continue;
        const QString reason = untrusted(entry, programOwner);
        if (!reason.isEmpty())
            result.refused
                << tr("Plugin %1 is not loaded: %2.").arg(entry.absoluteFilePath(), reason);
        else if (entry.isFile())
            result.files << entry.absoluteFilePath();
    }
    return result;
}

} // namespace PluginFolders
