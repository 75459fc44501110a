// The yardstick of the start-up benchmark: a bare QMainWindow of the program's size, shown and
// painted once. Prints "painted" once the paint of its first update is over, then quits, as the
// test gauge plugin does for the real program.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {
class FirstPaintWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits("QMainWindow")) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), []() {
                std::printf("painted\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.installEventFilter(new FirstPaintWatch(&app));
    QMainWindow window;
    window.resize(1000, 600);
    window.show();
    return app.exec();
}
