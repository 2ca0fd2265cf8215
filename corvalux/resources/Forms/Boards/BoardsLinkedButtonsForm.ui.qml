import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the list of an item's linked items.
Dialog {
    id: dialog

    property alias helpText: helpText
    property alias deleteButton: deleteButton
    property alias linkedList: linkedList

    title: qsTr("Linked buttons")
    standardButtons: Dialog.Close
    width: parent ? Math.min(parent.width * 0.95, 400) : 400
    height: parent ? Math.min(parent.height * 0.95, 500) : 500
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    clip: true
    focus: true

    ColumnLayout {
        anchors.fill: parent

        Label {
            id: helpText

            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            visible: linkedList.count === 0
            text: qsTr("To add buttons:\n- click on the chosen buttons to select them\n- select the menu \"Add selected buttons\"")
        }
        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: qsTr("Buttons")
            }
            RoundButton {
                id: deleteButton

                icon.source: "qrc:/GFX/Icons/delete"
                enabled: linkedList.currentIndex >= 0
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: linkedList

                anchors.fill: parent
                clip: true
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {
                }
                delegate: CustomItemDelegate {
                    width: ListView.view.width
                    text: modelData
                    font.bold: true
                }
            }
        }
    }
}
