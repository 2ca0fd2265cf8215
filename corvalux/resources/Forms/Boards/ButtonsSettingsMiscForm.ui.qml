import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the "Misc." page of a button's settings.
ScrollView {
    id: page

    property alias name: name
    property alias colorButton: colorButton
    property alias resetColor: resetColor
    property alias imagePreview: imagePreview
    property alias chooseImage: chooseImage
    property alias deleteImage: deleteImage
    property alias priority: priority
    property alias flash: flash
    property alias autoStart: autoStart
    property alias htp: htp
    property alias relative: relative
    property alias fadeIn: fadeIn
    property alias fadeOut: fadeOut
    property alias faderSlider: faderSlider
    property alias speedSlider: speedSlider

    contentWidth: availableWidth
    clip: true

    Item {
        implicitWidth: page.availableWidth
        implicitHeight: grid.implicitHeight + 20

        GridLayout {
            id: grid

            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            columns: 2
            columnSpacing: 10

            Label {
                text: qsTr("Name")
            }
            TextField {
                id: name

                Layout.preferredWidth: 300
                selectByMouse: true
            }
            Label {
                text: qsTr("Color")
            }
            RowLayout {
                Button {
                    id: colorButton

                    property color color: "transparent"

                    Layout.preferredWidth: 60
                    background: Rectangle {
                        color: colorButton.color
                        border.color: "grey"
                    }
                }
                ToolButton {
                    id: resetColor

                    icon.source: "qrc:/GFX/Icons/reset"
                }
            }
            Label {
                text: qsTr("Image")
            }
            RowLayout {
                Image {
                    id: imagePreview

                    Layout.preferredWidth: 50
                    Layout.preferredHeight: 50
                    sourceSize.width: 50
                    sourceSize.height: 50
                    fillMode: Image.PreserveAspectFit
                    visible: source.toString() !== ""
                }
                Button {
                    id: chooseImage

                    text: "..."
                }
                ToolButton {
                    id: deleteImage

                    icon.source: "qrc:/GFX/Icons/delete"
                }
            }
            Label {
                text: qsTr("Priority")
            }
            CustomComboBox {
                id: priority

                model: [qsTr("Normal"), qsTr("Low"), qsTr("High")]
            }
            Label {
                text: qsTr("Flash")
            }
            CheckBox {
                id: flash
            }
            Label {
                text: qsTr("Auto start")
            }
            CheckBox {
                id: autoStart
            }
            Label {
                text: qsTr("HTP")
            }
            CheckBox {
                id: htp
            }
            Label {
                text: qsTr("Relative")
            }
            CheckBox {
                id: relative
            }
            Label {
                text: qsTr("Fade In")
            }
            CheckBox {
                id: fadeIn
            }
            Label {
                text: qsTr("Fade Out")
            }
            CheckBox {
                id: fadeOut
            }
            Label {
                text: qsTr("Fader slider")
            }
            CheckBox {
                id: faderSlider
            }
            Label {
                text: qsTr("Speed slider")
            }
            CheckBox {
                id: speedSlider
            }
        }
    }
}
