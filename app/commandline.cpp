/*
 * Turns the argument list into a Request that main() acts on: run, print help or the version, or
 * fail with a message. answersWithoutWindow() only looks at the raw argv, so main() can call it
 * before any application object exists. parse() does the real work afterwards and leaves printing
 * and the exit code to its caller.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

} // namespace

namespace CommandLine {

QString versionText()
{
    return QStringLiteral("T3861 1.02");
}

Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("Companion program of the T3861 coating-thickness gauge."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")}, tr("Displays version information."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"),
        tr("A job (.t3861job) or workbook (.xls) to open."), QStringLiteral("[file]"));

    Request request;
    // QCommandLineParser::process() would print and exit by itself; parse() only reports. The
    // order of the branches sets what wins: an unknown option fails even beside --help, and "-h a
    // b" shows the help rather than the error about two files.
    if (!parser.parse(arguments)) {
        request.action = Request::Fail;
        request.text = parser.errorText();
    } else if (parser.isSet(help)) {
        request.action = Request::ShowHelp;
        request.text = parser.helpText();
    } else if (parser.isSet(version)) {
        request.action = Request::ShowVersion;
        request.text = versionText();
    } else if (parser.positionalArguments().size() > 1) {
        request.action = Request::Fail;
        request.text = tr("Only one file can be opened at a time.");
    } else if (!parser.positionalArguments().isEmpty()) {
        request.file = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    }
    return request;
}

bool answersWithoutWindow(int argc, const char *const argv[])
{
    // Starts at 1 to pass over the program's name. Only whole arguments match: a combined "-hv" is
    // left to parse().
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace CommandLine
