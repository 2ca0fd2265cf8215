import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the Keyboard tab: a switch and the key's letter.
Item {
    id: page

    property alias keySwitch: keySwitch
    property alias keyList: keyList

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10

        Switch {
            id: keySwitch

            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Key")
        }
        CustomComboBox {
            id: keyList

            Layout.alignment: Qt.AlignHCenter
            enabled: keySwitch.checked
        }
    }
}
