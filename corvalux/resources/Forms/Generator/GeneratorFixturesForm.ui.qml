import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the Fixtures tab: the project's fixtures in their order.
Item {
    id: form

    property alias headerCheckBox: headerCheckBox
    property alias addRemoveButton: addRemoveButton
    property alias fixturesList: fixturesList

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header

            Layout.fillWidth: true

            CheckBox {
                id: headerCheckBox

                focusPolicy: Qt.NoFocus
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Name")
                font.bold: true
                color: form.Material.accent
            }
            Button {
                id: addRemoveButton

                focusPolicy: Qt.NoFocus
                text: "+ / -"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Add/Remove fixtures")
            }
        }

        ListView {
            id: fixturesList

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {
            }
        }
    }
}
