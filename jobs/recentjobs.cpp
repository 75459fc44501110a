/*
 * Stores the list as UTF-8 text, one path per line. add() starts from what paths() reads and
 * rewrites the whole file.
 */
#include "jobs/recentjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString listPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recent-jobs.txt"));
}
} // namespace

QStringList RecentJobs::paths()
{
    QFile file(listPath());
    // A file not written yet also ends here, as an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList list;
    while (!file.atEnd() && list.size() < Size) {
        const QString path = QString::fromUtf8(file.readLine()).trimmed();
        if (!path.isEmpty() && !list.contains(path))
            list.append(path);
    }
    return list;
}

void RecentJobs::add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = paths();
    // Removing the path before putting it in front moves a known job up instead of listing it
    // twice.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > Size)
        list.removeLast();
    // A lost list loses no readings: the jobs stay in their folder.
    QDir().mkpath(QFileInfo(listPath()).absolutePath());
    // The old list stays in place until commit() succeeds.
    QSaveFile file(listPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString &entry : qAsConst(list))
        file.write(entry.toUtf8() + '\n');
    file.commit();
}
