// A window's paints paced to one per frame: a flood of updates paints a few times, the last
// update is always painted.
#include "app/framepacer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

namespace {
const int FrameMs = 25;

class CountingWidget final : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    int shown = -1; // the state the last paint showed
    int state = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), state % 2 ? Qt::black : Qt::white);
        shown = state;
        ++paints;
    }
};
} // namespace

class TestFramePacer : public QObject
{
    Q_OBJECT
private slots:
    void floodPaintsOncePerFrame_data();
    void floodPaintsOncePerFrame();
};

void TestFramePacer::floodPaintsOncePerFrame_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("paced") << true;
    QTest::newRow("not paced") << false;
}

void TestFramePacer::floodPaintsOncePerFrame()
{
    QFETCH(bool, paced);
    QWidget window;
    window.resize(200, 100);
    auto *view = new CountingWidget(&window);
    view->resize(100, 50);
    if (paced)
        new FramePacer(&window, FrameMs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(view->paints > 0);

    // A change and an event loop turn, over and over, as readings arrive one by one.
    const int before = view->paints;
    int turns = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10 * FrameMs) {
        ++view->state;
        view->update();
        QCoreApplication::processEvents();
        ++turns;
    }
    const qint64 elapsed = clock.elapsed();
    QTRY_COMPARE(view->shown, view->state);
    const int paints = view->paints - before;
    const int mostPaced = int(elapsed / FrameMs) + 2;
    if (paced) {
        QVERIFY2(paints <= mostPaced, qPrintable(QStringLiteral("%1 paints").arg(paints)));
    } else if (turns > 4 * mostPaced) {
        // Without the pacer every turn paints: the count above is a real bound.
        QVERIFY2(paints > mostPaced, qPrintable(QStringLiteral("%1 paints").arg(paints)));
    }
}

QTEST_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
