#ifndef JOBSCHEMA_H
#define JOBSCHEMA_H

#include <QList>
#include <QStringList>

// The tables of a job file, as a list of steps: step n brings a file from version n to n + 1.
// A feature that needs tables of its own appends a step; files of older versions are brought up
// to date when they are opened. Keep the SQL portable (types PostgreSQL also takes).
namespace JobSchema {

// Marks a SQLite file as a job ("T86J").
constexpr int ApplicationId = 0x5438364A;

// Every step, oldest first; each is a list of statements run in one transaction.
QList<QStringList> steps();

// The version a file has after every step.
int currentVersion();

} // namespace JobSchema

#endif // JOBSCHEMA_H
