#pragma once

class QCoreApplication;

// Lets the mouse wheel scroll what lies in a popup over a modal popup: a
// page, a list or a drop-down list opened over a modal dialog.
//
// Qt Quick Controls 6.4 checks every wheel event of a window against its
// popups before any item sees it, asking each open popup from the top
// whether the event is blocked. A modal popup blocks an event that is not
// over its own content, and the check does not stop at the popup the
// pointer is over: a modal dialog beneath a popup takes the wheel meant for
// that popup, and nothing in it scrolls. Once installed, a wheel event over
// a popup that nothing covers at that point, with a modal popup beneath it,
// goes to the window's items as any other wheel event does; the popup keeps
// it from what lies under it.
//
// What it stands in for, in Qt 6.4 (Debian 12's 6.4.2): the wheel handling of
// the window overlay of Qt Quick Controls (QQuickOverlay), which lets a modal
// popup lower in the stack block a wheel event over a popup above it. At an
// upgrade, check without this filter that the wheel scrolls a drop-down list
// opened over a modal dialog (the base controls' wheel tests cover it), and
// remove the filter once the Qt in use gives the wheel to the popup on top
// itself.
namespace PopupWheel {

// Call once, after the application object exists; it covers every window.
void install(QCoreApplication &application);

} // namespace PopupWheel
