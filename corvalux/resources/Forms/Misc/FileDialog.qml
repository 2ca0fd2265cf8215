import QtQuick.Dialogs as Dialogs

// The platform's file dialog; callers decode the URLs they read.
Dialogs.FileDialog {
}
