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
//
// What it stands in for, in Qt 6.4 (Debian 12's 6.4.2): Qt.labs.platform's
// FileDialog and FolderDialog, with no native dialog to use, show Qt Widgets'
// QFileDialog, one object kept between openings. In 6.4 that dialog
// - leaves the QCompleter popup of its name field on screen when a typed
//   folder is entered with Enter (the field is emptied, the popup is not
//   hidden), and when the dialog itself hides (the popup is a window of its
//   own, not a child of the dialog);
// - keeps the name typed and the entry picked for its next opening;
// - gives the activation back to no window when it closes, where no window
//   manager does.
// At an upgrade, check each of these without the watch (the main window's
// and the file dialogs' tests cover them) and remove the watch once the Qt in
// use does all of them itself.
namespace FileDialogWatch {

// Watches every file dialog of the application from now on; call once, after
// the application object exists. The watch ends with the application.
void install(QApplication &application);

} // namespace FileDialogWatch
