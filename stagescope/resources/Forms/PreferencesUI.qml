import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The preferences dialog: theme, language and the stay-on-top window, each
// applied at once.
Dialog {
    id: preferences

    // The stored stay-on-top flag, set by the window at each scene load.
    property var ontop: 0

    title: qsTr("Preferences")
    anchors.centerIn: Overlay.overlay
    width: 340
    height: 340
    standardButtons: Dialog.Ok
    visible: false

    component RowLabel: Label {
        Layout.preferredWidth: 100
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 5
        columns: 2
        rows: 3
        rowSpacing: 10
        columnSpacing: 10

        RowLabel {
            text: qsTr("Theme")
        }

        ComboBox {
            objectName: "themeCombo"
            Layout.fillWidth: true
            model: ["System", "Dark", "Light"]
            displayText: theScene.theme
            onActivated: {
                theWin.changeModeTheme(currentText);
                theScene.setTheme(currentText);
            }
        }

        RowLabel {
            text: qsTr("Language")
        }

        ComboBox {
            objectName: "languageCombo"
            Layout.fillWidth: true
            model: ["English", "Français"]
            displayText: theScene.language
            onActivated: {
                theScene.changeLangue(currentText);
                theScene.setLanguage(currentText);
            }
        }

        RowLabel {
            text: qsTr("Top most")
        }

        Switch {
            objectName: "topMostSwitch"
            Layout.fillWidth: true
            checked: preferences.ontop == true
            onToggled: {
                theWin.setAlwaysOnTop(checked);
                theScene.sceneInfo.setModified(true);
            }
        }
    }
}
