#pragma once

class QApplication;

// Keeps the toolkit's widget file dialog tidy where it stands in for the
// platform's own (the markup's file and folder dialogs open it, and give no
// hand on it). While a dialog shows, the completion list of its name field
// goes once the field is emptied (a typed folder entered with Enter left it
// on screen). When a dialog hides, however it closes:
// - the popups of its controls go with it (the name field's completion list
//   outlives Enter and would keep the keyboard and the mouse);
// - once the screen has read the choice, its name field and its list's
//   selection are emptied, so that the next opening starts with nothing typed
//   or picked on the folder it opens on;
// - the window it was opened from is made active again, also where no window
//   manager does that (a kiosk).
namespace FileDialogWatch {

// Watches every file dialog of the application from now on; call once, after
// the application object exists. The watch ends with the application.
void install(QApplication &application);

} // namespace FileDialogWatch
