#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QString>
#include <QStringList>

// The program's command line: --help, --version and one job or workbook file to open at
// start-up (what the desktop entry and file managers pass).
namespace CommandLine {

struct Request
{
    enum Action { Run, ShowHelp, ShowVersion, Fail };
    Action action = Run;
    QString text; // help, version or error text to print
    QString file; // the file to open, absolute; empty for none
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
Request parse(const QStringList &arguments);

// True when the arguments ask only for help or the version, which need no display.
bool answersWithoutWindow(int argc, const char *const argv[]);

QString versionText();

} // namespace CommandLine

#endif // COMMANDLINE_H
