import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the light-show manager: the add button above the list of shows.
Dialog {
    id: form

    property alias addLightShow: addLightShow
    property alias lightShowsList: lightShowsList

    // The software renderer cannot draw the style's shadow.
    Material.elevation: form.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Manage lightshows")
    modal: true
    focus: true
    width: parent ? Math.min(parent.width * 0.95, 500) : 500
    height: parent ? Math.min(parent.height * 0.95, 600) : 600
    anchors.centerIn: parent
    standardButtons: Dialog.Ok | Dialog.Cancel

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: qsTr("Lightshows")
                font.bold: true
            }
            RoundButton {
                id: addLightShow

                icon.source: "qrc:/GFX/Icons/add"
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1

            ListView {
                id: lightShowsList

                // Asks for the show menu on a row.
                signal menu(int index)

                anchors.fill: parent
                clip: true
                focus: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                }
            }
        }
    }
}
