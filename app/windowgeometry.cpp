// Reads a saved window geometry the way QWidget::restoreGeometry() does, without applying it.
#include "app/windowgeometry.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

const quint32 MagicNumber = 0x1D9D0CB;
// A higher major version is refused, since its fields may be laid out in a way fits() does not
// know.
const quint16 NewestMajorVersion = 3;

// In 64 bits: QRect's own width() and intersects() overflow on the corners a damaged file holds.
bool rectFits(const QRect &rect, const QRect &screens)
{
    // QRect's corners are inclusive: left 0 and right 99 give 100. Corners at both ends of int
    // give 4,294,967,296, which only 64 bits hold.
    const qint64 width = qint64(rect.right()) - rect.left() + 1;
    const qint64 height = qint64(rect.bottom()) - rect.top() + 1;
    // With screens spanning x 0 to 1919, a width up to 3840 passes if left is at most 1919 and
    // right at least 0.
    return width > 0 && height > 0 && width <= 2 * qint64(screens.width())
        && height <= 2 * qint64(screens.height()) && rect.left() <= screens.right()
        && rect.right() >= screens.left() && rect.top() <= screens.bottom()
        && rect.bottom() >= screens.top();
}

} // namespace

namespace WindowGeometry {

bool fits(const QByteArray &geometry)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QDataStream stream(geometry);
    // QWidget writes its geometry in the Qt 4.0 stream format, so the reader must use the same.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    qint32 screenNumber = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    // A read past the end yields zeros and sets the stream's status, so short data needs no test
    // per field; the status is checked once at the end.
    stream >> magic >> major >> minor >> frame >> normal >> screenNumber >> maximized >> fullScreen;
    if (magic != MagicNumber || major > NewestMajorVersion)
        return false;
    // Before major version 3 there is no restored rectangle; the normal one stands in and passes
    // the same test.
    QRect restored = normal;
    if (major > 1) {
        // Read only to move the stream on to the rectangle that follows.
        qint32 screenWidth = 0;
        stream >> screenWidth;
    }
    if (major > 2)
        stream >> restored;
    const QRect screens = screen->availableVirtualGeometry();
    return stream.status() == QDataStream::Ok && rectFits(frame, screens)
        && rectFits(normal, screens) && rectFits(restored, screens);
}

bool restore(QWidget *window, const QByteArray &geometry)
{
    // The short circuit keeps restoreGeometry() from running on data that failed the check.
    return fits(geometry) && window->restoreGeometry(geometry);
}

} // namespace WindowGeometry
