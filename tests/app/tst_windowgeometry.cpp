// The check of a saved window geometry before the window restores it: what Qt saves for a window
// on the screen passes and restores; geometries larger than the screens, off them, cut or of
// another format are refused, and the window keeps its place.
#include "app/windowgeometry.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

QRect screens()
{
    return QGuiApplication::primaryScreen()->availableVirtualGeometry();
}

// A geometry in Qt's format (version 3): frame, normal geometry, screen, maximized, full screen,
// screen width, restored geometry.
QByteArray geometry(const QRect &frame, const QRect &normal, const QRect &restored,
    quint16 major = 3, quint32 magic = 0x1D9D0CB)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << magic << major << quint16(0) << frame << normal << qint32(0) << quint8(0) << quint8(0)
           << qint32(screens().width()) << restored;
    return bytes;
}

QByteArray geometry(const QRect &rect)
{
    return geometry(rect.adjusted(-2, -2, 2, 2), rect, rect);
}

} // namespace

class WindowGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptsWhatQtSaves_data();
    void acceptsWhatQtSaves();
    void refusesGeometriesThatDoNotFit_data();
    void refusesGeometriesThatDoNotFit();
};

void WindowGeometryTest::acceptsWhatQtSaves_data()
{
    QTest::addColumn<QRect>("rect");

    const QRect on = screens();
    QTest::newRow("inside the screens") << QRect(on.x() + 40, on.y() + 30, 320, 240);
    QTest::newRow("partly off the screens") << QRect(on.right() - 50, on.bottom() - 50, 320, 240);
    QTest::newRow("as large as the screens") << on;
}

void WindowGeometryTest::acceptsWhatQtSaves()
{
    QFETCH(QRect, rect);

    QLabel saved(QStringLiteral("window"));
    saved.show();
    QVERIFY(QTest::qWaitForWindowExposed(&saved));
    saved.setGeometry(rect);
    QCoreApplication::processEvents();
    const QByteArray bytes = saved.saveGeometry();
    QVERIFY(WindowGeometry::fits(bytes));

    QLabel restored(QStringLiteral("window"));
    QVERIFY(WindowGeometry::restore(&restored, bytes));
    // Qt may move a window that fills the screens below its frame; the size stays.
    QCOMPARE(restored.size(), saved.size());
}

void WindowGeometryTest::refusesGeometriesThatDoNotFit_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QRect on = screens();
    // Found by fuzz_settings: Qt made the window 497 x 16,777,215 pixels, and painting it asked
    // for an image of 30 GB.
    QTest::newRow("the geometry fuzz_settings found")
        << QByteArray::fromHex("01d9d0cb00030000ffffff9c00000000000003870000025bffffff9e0000000000"
                               "02000003850000025900000000000000000320ffffff9e00000002000003850000"
                               "0259");
    QTest::newRow("more than twice as tall as the screens")
        << geometry(QRect(on.x(), on.y(), 320, 2 * on.height() + 1));
    QTest::newRow("more than twice as wide as the screens")
        << geometry(QRect(on.x(), on.y(), 2 * on.width() + 1, 240));
    QTest::newRow("right of the screens") << geometry(QRect(on.right() + 10, on.y(), 320, 240));
    QTest::newRow("above the screens") << geometry(QRect(on.x(), on.y() - 400, 320, 240));
    const QRect inside(on.x() + 40, on.y() + 30, 320, 240);
    QTest::newRow("only the restored geometry too tall")
        << geometry(inside, inside, QRect(inside.x(), inside.y(), 320, 0x7fffff));
    QTest::newRow("a frame of negative size")
        << geometry(QRect(QPoint(100, 100), QPoint(50, 50)), inside, inside);
    // Found by fuzz_settings: QRect's width() overflows on it.
    QTest::newRow("a corner near the least integer")
        << geometry(QRect(QPoint(-2147483618, on.y()), QPoint(729, on.y() + 200)), inside, inside);
    QTest::newRow("cut before the restored geometry") << geometry(inside).left(54);
    QTest::newRow("another magic number") << geometry(inside, inside, inside, 3, 0x1D9D0CC);
    QTest::newRow("a newer version") << geometry(inside, inside, inside, 4);
    QTest::newRow("empty") << QByteArray();
}

void WindowGeometryTest::refusesGeometriesThatDoNotFit()
{
    QFETCH(QByteArray, bytes);

    QLabel window(QStringLiteral("window"));
    window.setGeometry(screens().x() + 10, screens().y() + 10, 200, 100);
    const QRect before = window.geometry();
    QVERIFY(!WindowGeometry::fits(bytes));
    QVERIFY(!WindowGeometry::restore(&window, bytes));
    QCOMPARE(window.geometry(), before);
}

QTEST_MAIN(WindowGeometryTest)
#include "tst_windowgeometry.moc"
