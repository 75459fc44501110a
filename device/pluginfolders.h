#ifndef PLUGINFOLDERS_H
#define PLUGINFOLDERS_H

#include <QString>
#include <QStringList>

// Where the gauge plugins come from. A plugin runs with the user's rights as soon as it is
// loaded, so only files and folders that nobody but their owner or root can change are used,
// and a symbolic link is never followed.
namespace PluginFolders {

// The folders to scan, in order: "Lib" beside the executable, then the installed plugin folder
// (a path relative to the executable's folder; empty for none) when it is another folder.
QStringList folders(const QString &applicationDir, const QString &installedRelative);

struct Scan
{
    QStringList files; // absolute paths, sorted by name ignoring case
    QStringList refused; // one message per folder or file skipped for safety
};

// The plugin files of one folder that may be loaded. A missing folder yields nothing.
// `programOwner` is trusted besides root and the user running the program.
Scan scan(const QString &folder, uint programOwner);

} // namespace PluginFolders

#endif // PLUGINFOLDERS_H
