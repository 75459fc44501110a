#ifndef RECENTJOBS_H
#define RECENTJOBS_H

#include <QStringList>

// The jobs used last, newest first, kept in a small file in the per-user data folder.
namespace RecentJobs {

constexpr int Size = 10;

QStringList paths();
// Puts the job first in the list.
void add(const QString &path);

} // namespace RecentJobs

#endif // RECENTJOBS_H
