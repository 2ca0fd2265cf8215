import QtQuick.Dialogs as Dialogs
import "qrc:/BaseControls"

// The platform's file dialog; callers decode the URLs they read.
Dialogs.FileDialog {
}
