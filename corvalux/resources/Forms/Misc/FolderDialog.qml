import QtQuick.Dialogs as Dialogs

// The platform's folder dialog; callers decode the URLs they read.
Dialogs.FolderDialog {
}
