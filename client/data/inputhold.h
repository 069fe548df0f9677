#pragma once
// The user's input while a call of the main thread waits: none of it acts then, so that no
// screen is entered again in the middle of what it is doing. Clicks are dropped (a second save,
// say), but one: the one whose press started the call, by moving the focus out of a field whose
// check asks the server. That press reaches its widget only once the check is over; the click
// then completes, its release held until then, so that the button acts once on what the check
// found. Keys are kept: once the call and the code that made it are over, they are typed in their
// order where the focus is then, as they would be in a program whose call blocks its thread.
// When the check did not let the user go on (it put the focus back in its field, or a window
// such as its message took the focus), nothing of that click acts and the keys are dropped.
#include <memory>

class QObject;

namespace remote {

// Holds the user's input off while it lives; made around each call of the main thread,
// before the call counts as in progress. Main thread only.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    std::unique_ptr<QObject> m_swallower;
};

} // namespace remote
