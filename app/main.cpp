/*
 * Answers help and version requests with a plain QCoreApplication, and otherwise builds the full
 * application and its window. Both ways go through CommandLine::parse() and, when there is
 * something to print, through answer(). Errors go to stderr with exit code 1, other texts to
 * stdout with 0.
 */
#include "app/commandline.h"
#include "app/icons.h"
#include "app/startupwarmup.h"
#include "app/widget.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {
// Prints what the command line asked for; the exit code.
int answer(const CommandLine::Request &request)
{
    const QByteArray text = request.text.toLocal8Bit();
    if (request.action == CommandLine::Request::Fail) {
        std::fprintf(stderr, "%s\n", text.constData());
        return 1;
    }
    // The help text already ends with a line break and the version does not, so one is added only
    // where it is lacking.
    std::fprintf(stdout, "%s%s", text.constData(), text.endsWith('\n') ? "" : "\n");
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // Help and version are answered without connecting to a display.
    if (CommandLine::answersWithoutWindow(argc, argv)) {
        QCoreApplication app(argc, argv);
        return answer(CommandLine::parse(app.arguments()));
    }
    StartupWarmup warmup;
    QApplication a(argc, argv);
    QApplication::setStyle(new IconStyle);
    QCoreApplication::setApplicationName(QStringLiteral("t3861"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.02"));
    // Parsed after the constructor, because QApplication takes out the options it knows itself,
    // such as -style, which parse() would reject as unknown.
    const CommandLine::Request request = CommandLine::parse(a.arguments());
    if (request.action != CommandLine::Request::Run)
        return answer(request);
    warmup.waitForFonts();
    Widget w;
    warmup.endAfterFirstPaintOf(&w);
    w.show();
    // The zero timer fires once exec() is running, after show(). The captured references stay
    // valid since both locals outlive the event loop.
    if (!request.file.isEmpty())
        QTimer::singleShot(0, &w, [&w, &request]() { w.openFile(request.file); });
    return a.exec();
}
