import QtQuick
import QtQuick.Controls

// The settings of one button, opened from the button's menu.
Dialog {
    id: dialog

    // The button's record, the board that shows it and the screen's Save
    // button, as the board sets them.
    property var buttonData: ({})
    property var buttonsBoard: null
    property var saveProject: null

    width: 400
    height: 300
    anchors.centerIn: parent
    modal: true
    title: qsTr("Button settings")
    standardButtons: Dialog.Close

    Label {
        text: dialog.buttonData.name || ""
    }
}
