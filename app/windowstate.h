#ifndef WINDOWSTATE_H
#define WINDOWSTATE_H

#include <QByteArray>

class QMainWindow;

// The layout a window saved with QMainWindow::saveState(), checked before
// QMainWindow::restoreState() reads it. Qt trusts the counts inside: one changed count makes it
// loop for minutes, and a dock area number past the four areas makes it write outside them.
namespace WindowState {

// True when `state` reads whole as Qt reads it, every count fits the bytes that follow and the
// layout it describes fits `window`: its own tool bars, each at most once, a floating one on the
// screens and no larger than they are, and no more nesting than its dock widgets make.
bool fits(const QByteArray &state, const QMainWindow *window, int version = 0);

// Restores a state that fits; returns whether the window took it.
bool restore(QMainWindow *window, const QByteArray &state, int version = 0);

} // namespace WindowState

#endif // WINDOWSTATE_H
