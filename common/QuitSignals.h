#pragma once

#include <functional>

// Ends a program through its own quit path when the system asks it to stop
// (SIGINT from Ctrl-C, SIGTERM from kill or a service manager), instead of
// the default action, which ends the process on the spot: threads cut off,
// peers never told, settings never written.
//
// The signal handler only writes a byte into a socket pair; a notifier on the
// other end runs the quit on the application's thread, from its event loop,
// where any Qt call is safe. A second signal of the same kind, while that
// quit is still running, ends the process at once.
namespace QuitSignals {

// Installs the handlers for SIGINT and SIGTERM; call once, after the
// application object exists. quit runs once, at the first signal; without
// it the event loop ends with 0. False when the handlers could not be set.
bool install(std::function<void()> quit = {});

} // namespace QuitSignals
