import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ImageItem 1.0
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the level editor: the range across the top, the level's folder,
// icon, name and flags on the left, the folder's icons on the right.
ColumnLayout {
    id: form

    property alias lowValue: lowValue
    property alias highValue: highValue
    property alias rangeSlider: rangeSlider
    property alias fixed: fixed
    property alias levelDir: levelDir
    property alias icon: icon
    property alias name: name
    property alias shakeLabel: shakeLabel
    property alias shake: shake
    property alias highlite: highlite
    property alias levelIconsList: levelIconsList
    // A DMX value 0 .. 255: an integer validator would let "300" be typed.
    readonly property var dmxValue: /[0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5]/

    Frame {
        Layout.fillWidth: true

        RowLayout {
            anchors.fill: parent

            Label {
                text: qsTr("Min / Max")
            }
            TextField {
                id: lowValue

                Layout.preferredWidth: 60
                horizontalAlignment: Text.AlignHCenter
                validator: RegularExpressionValidator {
                    regularExpression: form.dmxValue
                }
            }
            RangeSlider {
                id: rangeSlider

                Layout.fillWidth: true
                from: 0
                to: 255
            }
            TextField {
                id: highValue

                Layout.preferredWidth: 60
                horizontalAlignment: Text.AlignHCenter
                validator: RegularExpressionValidator {
                    regularExpression: form.dmxValue
                }
            }
            CheckBox {
                id: fixed

                text: qsTr("fixed")
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Frame {
            Layout.fillHeight: true
            Layout.preferredWidth: 300

            ScrollView {
                anchors.fill: parent
                contentWidth: availableWidth

                GridLayout {
                    width: parent.width
                    columns: 2

                    CustomComboBox {
                        id: levelDir

                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                    }

                    Label {
                        text: qsTr("Icon")
                    }
                    ImageItem {
                        id: icon

                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                    }

                    Label {
                        text: qsTr("Name")
                    }
                    TextField {
                        id: name

                        Layout.fillWidth: true
                        selectByMouse: true
                    }

                    Label {
                        id: shakeLabel

                        text: qsTr("Shake")
                    }
                    CheckBox {
                        id: shake
                    }

                    Label {
                        text: qsTr("Highlite")
                    }
                    CheckBox {
                        id: highlite
                    }
                }
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridView {
                id: levelIconsList

                anchors.fill: parent
                cellWidth: 140
                cellHeight: 60
                clip: true
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {
                }
            }
        }
    }
}
