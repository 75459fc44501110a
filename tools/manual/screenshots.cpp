// Takes the screenshots of the user manual: the real main window, fed a short live measurement
// and a download through the test gauge plugin's signals, grabbed without a display.
#include "app/widget.h"
#include "device/dmmdata.h"
#include "tests/testplugin/testgaugecontrol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFont>
#include <QInputDialog>
#include <QPainter>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {
const QDateTime startTime(QDate(2024, 5, 14), QTime(9, 30, 0));

DmmData *reading(int index, double um, const QString &unit = QStringLiteral("\u03bcm"))
{
    auto *data = new DmmData;
    data->setTime(startTime.addSecs(3 * index));
    data->setValueUm(um);
    data->setValueMil(um / 25.4);
    data->setTextUm(QString::number(um, 'f', 1));
    data->setTextMil(QString::number(um / 25.4, 'f', 2));
    data->setUnit(unit);
    data->setBasis(QStringLiteral("Fe"));
    return data;
}

// Coating thicknesses around a target, the same on every run.
QList<double> thicknesses(int count, double target, double spread, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<double> values;
    for (int i = 0; i < count; ++i) {
        const double noise = (random.generateDouble() + random.generateDouble() - 1.0) * spread;
        values << std::round((target + noise + 15 * std::sin(i / 4.0)) * 10) / 10;
    }
    return values;
}

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window with `popup` (a menu or dialog in front of it) painted where it stands.
QImage composed(QWidget &window, QWidget *popup)
{
    QImage image = window.grab().toImage();
    if (popup) {
        QPainter painter(&image);
        const QPoint at = window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at, popup->grab());
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRect(at, popup->size()).adjusted(0, 0, -1, -1));
    }
    return image;
}

// A dialog on its own, with a thin frame as the desktop would draw it.
QImage framed(QWidget *dialog)
{
    QImage image = dialog->grab().toImage();
    QPainter painter(&image);
    painter.setPen(Qt::darkGray);
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// Runs `inside` once the modal dialog or menu that `open` starts is up.
void whileOpen(const std::function<void()> &open, const std::function<void(QWidget *)> &inside)
{
    QTimer::singleShot(200, [inside] {
        QWidget *front = QApplication::activePopupWidget();
        if (!front)
            front = QApplication::activeModalWidget();
        inside(front);
    });
    open();
}

class Shots
{
public:
    Shots(Widget &window, const QDir &folder)
        : window(window)
        , folder(folder)
    { }

    bool save(const QString &name, const QImage &image)
    {
        const QString path = folder.filePath(name);
        const bool saved = image.save(path);
        std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
        ok = ok && saved;
        return saved;
    }

    void tab(const QString &name, int index)
    {
        window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(index);
        settle();
        save(name, composed(window, nullptr));
    }

    Widget &window;
    QDir folder;
    bool ok = true;
};

QAction *action(Widget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The resources live in a static library: register them before the window uses them.
    Q_INIT_RESOURCE(widget);
    // The offscreen platform's default font is larger than a desktop's.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    if (argc != 2) {
        std::fprintf(stderr, "usage: manualscreenshots <folder for the pictures>\n");
        return 2;
    }
    TestGaugeControl *gauge = testGauge();
    if (!gauge) {
        std::fprintf(stderr, "manualscreenshots: no test gauge plugin in %s/Lib\n",
            qPrintable(QCoreApplication::applicationDirPath()));
        return 1;
    }

    Widget window;
    window.show();
    // Whatever options.xml says, the pictures show the window as it first opens.
    window.resize(1000, 600);
    settle();
    Shots shots(window, QDir(QString::fromLocal8Bit(argv[1])));
    shots.save(QStringLiteral("start.png"), composed(window, nullptr));

    // Connected, measuring into Measure1.
    gauge->setOpen(true);
    gauge->emitOpened();
    action(window, "actionStart")->trigger();
    const QList<double> first = thicknesses(24, 310, 40, 7);
    for (int i = 0; i < first.size(); ++i)
        gauge->emitDisplay(reading(i, first[i]));

    // A second item, named in the New dialog, then measured into.
    QTimer::singleShot(200, [] {
        if (auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            input->setTextValue(QStringLiteral("Girder 2"));
            input->accept();
        }
    });
    action(window, "actionItemNew")->trigger();
    action(window, "actionStart")->trigger();
    const QList<double> second = thicknesses(60, 420, 150, 11);
    for (int i = 0; i < second.size(); ++i)
        gauge->emitDisplay(reading(100 + i, second[i]));
    settle();

    shots.tab(QStringLiteral("histogram.png"), 1);
    shots.tab(QStringLiteral("chart.png"), 2);
    shots.tab(QStringLiteral("table.png"), 0);

    // An inspection of Girder 2: the settings dialog, one reading excluded from the panel, the
    // panel and the histogram with its limits.
    whileOpen([&window] { action(window, "actionInspection")->trigger(); },
        [&shots](QWidget *dialog) {
            if (!dialog)
                return;
            dialog->findChild<QComboBox *>(QStringLiteral("inspectionStandard"))
                ->setCurrentIndex(2);
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("inspectionNominal"))->setValue(350);
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("inspectionMaximum"))->setValue(700);
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("inspectionArea"))->setValue(25);
            dialog->findChild<QComboBox *>(QStringLiteral("inspectionRoughness"))
                ->setCurrentIndex(2);
            dialog->findChild<QAbstractButton *>(QStringLiteral("inspectionAutomaticClasses"))
                ->setChecked(true);
            settle();
            shots.save(QStringLiteral("inspection-dialog.png"), framed(dialog));
            qobject_cast<QDialog *>(dialog)->accept();
        });
    window.findChild<QSpinBox *>(QStringLiteral("inspectionExcludeNumber"))->setValue(7);
    whileOpen(
        [&window] {
            window.findChild<QAbstractButton *>(QStringLiteral("inspectionExclude"))->click();
        },
        [](QWidget *dialog) {
            if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
                input->setTextValue(QStringLiteral("Repeated spot reading"));
                input->accept();
            }
        });
    shots.tab(QStringLiteral("inspection.png"), 3);
    shots.tab(QStringLiteral("inspection-histogram.png"), 1);
    window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(0);

    // The item tree's context menu on the active item.
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("tvItems"));
    whileOpen(
        [tree] {
            const QRect node = tree->visualRect(tree->currentIndex());
            const QPoint local = node.center();
            QContextMenuEvent event(
                QContextMenuEvent::Mouse, local, tree->viewport()->mapToGlobal(local));
            QApplication::sendEvent(tree, &event);
        },
        [&shots, &window](QWidget *menu) {
            shots.save(QStringLiteral("item-menu.png"), composed(window, menu));
            if (menu)
                menu->close();
        });

    // The export dialog with the PDF report chosen.
    whileOpen([&window] { action(window, "actionExport")->trigger(); },
        [&shots, &window](QWidget *dialog) {
            if (!dialog)
                return;
            if (auto *pdf = dialog->findChild<QAbstractButton *>(QStringLiteral("rbPdf")))
                pdf->click();
            settle();
            shots.save(QStringLiteral("export.png"), framed(dialog));
            qobject_cast<QDialog *>(dialog)->reject();
        });

    // A download under way.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    const QList<double> stored = thicknesses(80, 250, 60, 13);
    whileOpen([&window] { action(window, "actionItemDownload")->trigger(); },
        [&](QWidget *dialog) {
            for (int i = 0; i < 48; ++i) {
                gauge->emitDisplayStore(reading(200 + i, stored[i]));
                gauge->emitStoreNum(stored.size(), i + 1);
            }
            settle();
            shots.save(QStringLiteral("download.png"), composed(window, dialog));
            for (int i = 48; i < stored.size(); ++i) {
                gauge->emitDisplayStore(reading(200 + i, stored[i]));
                gauge->emitStoreNum(stored.size(), i + 1);
            }
        });

    window.hide();
    return shots.ok ? 0 : 1;
}
