#ifndef SETTINGSLOCATION_H
#define SETTINGSLOCATION_H

#include <QString>

// Where options.xml lives: beside the executable for a copy of the program in a folder the user
// can write (portable use), otherwise in the user's configuration folder. An installed program
// (its plugin folder lies beside it) always keeps its settings per user, also when run by an
// administrator who could write the system's program folder.
namespace SettingsLocation {

// `installedPlugins` is the installed plugin folder relative to the executable's folder.
QString path(
    const QString &applicationDir, const QString &installedPlugins, const QString &userConfigDir);

// The path for this program.
QString path();

} // namespace SettingsLocation

#endif // SETTINGSLOCATION_H
