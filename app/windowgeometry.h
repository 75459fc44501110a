#ifndef WINDOWGEOMETRY_H
#define WINDOWGEOMETRY_H

#include <QByteArray>

class QWidget;

// The place and size a window saved with QWidget::saveGeometry(), checked before
// QWidget::restoreGeometry() takes it. Qt clamps a restored size only to 16,777,215 pixels: a
// few changed bytes made the window 497 × 16,777,215 pixels, and its first paint asked for an
// image of 30 GB.
namespace WindowGeometry {

// True when `geometry` reads whole as Qt reads it and each rectangle in it (the frame, the
// normal and the restored geometry) touches the screens and is at most twice their size (a
// maximized window's frame may pass the screen's edges by its border).
bool fits(const QByteArray &geometry);

// Restores a geometry that fits; returns whether the window took it.
bool restore(QWidget *window, const QByteArray &geometry);

} // namespace WindowGeometry

#endif // WINDOWGEOMETRY_H
