#ifndef PICTURECHECK_H
#define PICTURECHECK_H

// Checks on what a chart widget drew: the expected drawing is painted the same way onto a blank
// picture of the same size and compared pixel by pixel where it left ink.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QtDebug>
#include <functional>

namespace PictureCheck {

// A font every test machine has, in pixels so that the screen resolution does not matter.
inline QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// What the widget shows now, painted afresh.
inline QImage shot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when `paint`, run on a white picture of the same size with the test font, leaves ink
// and `picture` holds exactly the same pixels wherever it does.
inline bool drawnAt(const QImage &picture, const std::function<void(QPainter &)> &paint)
{
    QPixmap canvas(picture.size());
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(testFont());
    paint(painter);
    painter.end();
    const QImage expected = canvas.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            if (want == white)
                continue;
            ++inked;
            if (picture.pixel(x, y) != want) {
                qWarning("pixel (%d, %d) is #%06x, expected #%06x", x, y,
                    picture.pixel(x, y) & 0xffffff, want & 0xffffff);
                return false;
            }
        }
    }
    return inked > 0;
}

// `text` drawn with `flags` in `box`, in `color`.
inline bool textAt(const QImage &picture, const QString &text, const QRect &box,
    int flags = Qt::AlignCenter, const QColor &color = Qt::black)
{
    return drawnAt(picture, [&](QPainter &painter) {
        painter.setPen(color);
        painter.drawText(box, flags, text);
    });
}

inline bool blank(const QImage &picture, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

inline bool isBlack(const QImage &picture, int x, int y)
{
    return picture.pixel(x, y) == qRgb(0, 0, 0);
}

inline int textWidth(const QString &text)
{
    return QFontMetrics(testFont()).horizontalAdvance(text);
}

inline int textHeight()
{
    return QFontMetrics(testFont()).height();
}

} // namespace PictureCheck

#endif // PICTURECHECK_H
