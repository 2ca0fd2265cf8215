import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of a button's scene page: zone, name, auto start and scene.
Item {
    id: form

    property alias zonesList: zonesList
    property alias nameField: nameField
    property alias autoStartBox: autoStartBox
    property alias sceneLabel: sceneLabel
    property alias chooseSceneButton: chooseSceneButton
    property alias deleteSceneButton: deleteSceneButton

    GridLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 10
        columns: 2
        columnSpacing: 20
        rowSpacing: 10

        Label {
            text: qsTr("Zone")
        }
        CustomComboBox {
            id: zonesList

            focusPolicy: Qt.NoFocus
        }

        Label {
            text: qsTr("Name")
        }
        TextField {
            id: nameField

            Layout.preferredWidth: 200
            selectByMouse: true
        }

        Label {
            text: qsTr("Auto start")
        }
        CheckBox {
            id: autoStartBox

            focusPolicy: Qt.NoFocus
        }

        Label {
            text: qsTr("Scene")
        }
        RowLayout {
            spacing: 10

            Label {
                id: sceneLabel

                Layout.maximumWidth: 250
                font.bold: true
                elide: Text.ElideLeft
            }
            Button {
                id: chooseSceneButton

                focusPolicy: Qt.NoFocus
                text: "..."
            }
            RoundButton {
                id: deleteSceneButton

                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/delete"
            }
        }
    }
}
