// Lets the start-up benchmark time the real program with the real serial plugin up to its first
// painted main window. The program loads every plugin in its Lib folder and keeps those that
// offer a gauge interface; this one offers none, it only prints "painted" once the paint that
// the window's first update started is over, then quits, as the test gauge plugin does.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QtPlugin>
#include <cstdio>

class PaintWatch final : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.t3861.bench.PaintWatch")
public:
    explicit PaintWatch(QObject *parent = nullptr)
        : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints before its children, all within one update: what is queued now runs
        // once every child has painted too.
        if (event->type() == QEvent::Paint && watched->inherits("QMainWindow")) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), []() {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

#include "paintwatch.moc"
