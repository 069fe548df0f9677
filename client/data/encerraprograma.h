#pragma once
// Ending the program on request (a failed login, a second copy, a missing server program):
// the event loop ends once the steps under way have run. Tests install their own handler.
#include <functional>

namespace kshutdown {

void shutDownProgram();
// True once the end was asked for.
bool shuttingDown();
// Replaces what shutDownProgram does besides setting the flag (null restores the default,
// which ends the event loop).
void setHandler(std::function<void()> handler);
// Clears the flag (tests).
void reset();

} // namespace kshutdown
