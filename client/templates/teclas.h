#pragma once
// The keys every screen shares: Enter moves the focus to the next control as Tab does (a
// focused push button is pressed instead; grids keep their own keys), Esc closes the screen.
#include <functional>

class QKeyEvent;
class QWidget;

namespace kkeys {

// True when the key was Enter and it was handled.
bool enterAsTab(QWidget *screen, QKeyEvent *event);
// Enter as above; Esc runs `fecha` (when given). True when the key was handled.
bool handleKey(QWidget *screen, QKeyEvent *event, const std::function<void()> &fecha);

} // namespace kkeys
