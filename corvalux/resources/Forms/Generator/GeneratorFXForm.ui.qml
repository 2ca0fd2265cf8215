import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the Fx tab: the current channel's settings.
ScrollView {
    id: form

    property alias typeLabel: typeLabel
    property alias typeComboBox: typeComboBox
    property alias shiftSlider: shiftSlider
    property alias subGroupsComboBox: subGroupsComboBox
    property alias mirrorCheckBox: mirrorCheckBox

    contentWidth: availableWidth
    clip: true

    GridLayout {
        width: form.availableWidth
        columns: 2
        columnSpacing: 10

        Label {
            id: typeLabel

            Layout.leftMargin: 5
            text: qsTr("Type")
        }
        CustomComboBox {
            id: typeComboBox

            Layout.fillWidth: true
            sizeToContents: false
            focusPolicy: Qt.NoFocus
            visible: typeLabel.visible
            model: [qsTr("Standard curve"), qsTr("Floating points")]
        }

        Label {
            Layout.leftMargin: 5
            text: qsTr("Shift")
        }
        Slider {
            id: shiftSlider

            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
        }

        Label {
            Layout.leftMargin: 5
            text: qsTr("Sub-groups")
        }
        CustomComboBox {
            id: subGroupsComboBox

            Layout.fillWidth: true
            sizeToContents: false
            focusPolicy: Qt.NoFocus
            model: [qsTr("None"), qsTr("2 points"), qsTr("3 points"), qsTr("4 points"), qsTr("5 points"), qsTr("6 points"), qsTr("2 by 2"), qsTr("3 by 3")]
        }

        Label {
            Layout.leftMargin: 5
            text: qsTr("Mirror")
        }
        CheckBox {
            id: mirrorCheckBox

            focusPolicy: Qt.NoFocus
        }
    }
}
