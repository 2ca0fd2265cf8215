import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the "Duration" page: three exclusive ways for a button to end.
ScrollView {
    id: page

    property alias loopContinuously: loopContinuously
    property alias loopNumber: loopNumber
    property alias durationRadio: durationRadio
    property alias nbLoops: nbLoops
    property alias duration: duration

    contentWidth: availableWidth
    clip: true

    ButtonGroup {
        buttons: [loopContinuously, loopNumber, durationRadio]
    }

    Item {
        implicitWidth: page.availableWidth
        implicitHeight: grid.implicitHeight + 20

        GridLayout {
            id: grid

            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            columns: 2
            columnSpacing: 10

            RadioButton {
                id: loopContinuously

                Layout.columnSpan: 2
                text: qsTr("Loop continuously (no chase play)")
            }
            RadioButton {
                id: loopNumber

                text: qsTr("Number of loops")
            }
            SpinBox {
                id: nbLoops

                editable: true
                from: 0
                to: 99
                value: 0
                enabled: loopNumber.checked
            }
            RadioButton {
                id: durationRadio

                text: qsTr("Duration (sec.)")
            }
            TextField {
                id: duration

                Layout.preferredWidth: 100
                horizontalAlignment: Text.AlignHCenter
                selectByMouse: true
                enabled: durationRadio.checked
                validator: IntValidator {
                    bottom: 1
                    top: 3600
                }
            }
        }
    }
}
