import QtQuick.Dialogs as Dialogs
import "qrc:/BaseControls"

// The platform's folder dialog; callers decode the URLs they read.
Dialogs.FolderDialog {
}
