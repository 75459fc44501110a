// A second program for the job tests: a real window on the test gauge whose job the test kills
// or tries to open. "flood" measures 2,000 readings a second and prints the count that reached
// the item; "hold" takes ten readings, prints the job's path once it is on disk and waits.
#include "jobs/job.h"
#include "tests/device/gaugewindow.h"
#include "tests/jobs/jobtree.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    GaugeWindow window;
    window.gauge->setOpen(true);
    window.apply(QStringLiteral("opened"));
    window.apply(QStringLiteral("start"));
    Job *job = window.window->findChild<Job *>();
    int sent = 0;
    QTimer timer;
    if (mode == QLatin1String("flood")) {
        QObject::connect(&timer, &QTimer::timeout, [&]() {
            for (int i = 0; i < 20; ++i, ++sent)
                window.gauge->emitDisplay(JobTest::floodReading(sent));
            std::printf("%d\n", window.measureItem()->readings().size());
            std::fflush(stdout);
        });
        timer.start(10);
    } else if (mode == QLatin1String("hold")) {
        for (; sent < 10; ++sent)
            window.gauge->emitDisplay(JobTest::floodReading(sent));
        QObject::connect(&timer, &QTimer::timeout, [&]() {
            if (!job->isOnDisk() || !job->flush())
                return;
            timer.stop();
            std::printf("%s\n", qPrintable(job->path()));
            std::fflush(stdout);
        });
        timer.start(10);
    } else {
        std::fprintf(stderr, "usage: jobchild flood|hold\n");
        return 2;
    }
    return app.exec();
}
