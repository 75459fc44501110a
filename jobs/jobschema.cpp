/*
 * Builds the SQL that creates a job file's tables and takes the current version from the length of
 * the same list, so appending a step raises the version without a second number to keep in line.
 */
#include "jobs/jobschema.h"

// A file already past a step does not run it again, so an edited statement reaches new files only.
// A change to existing tables therefore needs a step of its own at the end.
QList<QStringList> JobSchema::steps()
{
    // items comes before the three tables that refer to it.
    return {
        {
            QStringLiteral("CREATE TABLE job_values (key VARCHAR(200) NOT NULL PRIMARY KEY,"
                           " value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE items (id INTEGER NOT NULL PRIMARY KEY,"
                           " position INTEGER NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,"
                           " unit TEXT NOT NULL, active INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE readings (item_id INTEGER NOT NULL REFERENCES items(id),"
                           " seq INTEGER NOT NULL, time_ms BIGINT, value_um DOUBLE PRECISION,"
                           " value_mil DOUBLE PRECISION, text_um TEXT NOT NULL,"
                           " text_mil TEXT NOT NULL, over_range INTEGER NOT NULL,"
                           " unit TEXT NOT NULL, basis TEXT NOT NULL,"
                           " PRIMARY KEY (item_id, seq))"),
            QStringLiteral(
                "CREATE TABLE item_values (item_id INTEGER NOT NULL REFERENCES items(id),"
                " key VARCHAR(200) NOT NULL, value TEXT NOT NULL,"
                " PRIMARY KEY (item_id, key))"),
            QStringLiteral("CREATE TABLE reading_values (item_id INTEGER NOT NULL"
                           " REFERENCES items(id), seq INTEGER NOT NULL,"
                           " key VARCHAR(200) NOT NULL, value TEXT NOT NULL,"
                           " PRIMARY KEY (item_id, seq, key))"),
        },
    };
}

// With the single step above this is 1.
int JobSchema::currentVersion()
{
    return steps().size();
}
