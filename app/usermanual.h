#ifndef USERMANUAL_H
#define USERMANUAL_H

#include <QString>
#include <QStringList>

// Where Help > Manual finds "Software User Manual.pdf": the working directory first, then the
// executable's folder, then the installed documentation folder.
namespace UserManual {

QString fileName();

// The folders looked in, in order; `installedDocs` is relative to the executable's folder.
QStringList folders(
    const QString &workingDir, const QString &applicationDir, const QString &installedDocs);

// The first manual found in `folders`, or an empty text.
QString find(const QStringList &folders);

// The folders for this program.
QStringList folders();

} // namespace UserManual

#endif // USERMANUAL_H
