#pragma once
// The Enter key of the screens moves the focus to the next control (a focused push button is
// pressed instead; grids keep their own keys).
class QKeyEvent;
class QWidget;

namespace kteclas {

// True when the key was Enter and it was handled.
bool enterComoTab(QWidget *screen, QKeyEvent *event);

} // namespace kteclas
