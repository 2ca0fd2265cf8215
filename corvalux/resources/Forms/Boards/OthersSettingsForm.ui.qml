import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the settings of a macro or timeline button: one page.
Dialog {
    id: dialog

    property alias name: name
    property alias colorButton: colorButton
    property alias resetColor: resetColor
    property alias imagePreview: imagePreview
    property alias chooseImage: chooseImage
    property alias deleteImage: deleteImage
    property alias flash: flash
    property alias autoStart: autoStart
    property alias loopsCheck: loopsCheck
    property alias nbLoops: nbLoops
    property alias durationCheck: durationCheck
    property alias duration: duration

    title: "Button settings"
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: parent ? Math.min(parent.width * 0.95, 500) : 500
    height: parent ? Math.min(parent.height * 0.95, 600) : 600
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24

    Frame {
        anchors.fill: parent
        clip: true

        ScrollView {
            id: page

            anchors.fill: parent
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

                        Layout.preferredWidth: 250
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
                    CheckBox {
                        id: loopsCheck

                        text: qsTr("Number of loops")
                    }
                    SpinBox {
                        id: nbLoops

                        editable: true
                        from: 0
                        to: 99
                        enabled: loopsCheck.checked
                    }
                    CheckBox {
                        id: durationCheck

                        text: qsTr("Duration (sec.)")
                    }
                    TextField {
                        id: duration

                        Layout.preferredWidth: 100
                        horizontalAlignment: Text.AlignHCenter
                        selectByMouse: true
                        enabled: durationCheck.checked
                        validator: IntValidator {
                            bottom: 1
                            top: 3600
                        }
                    }
                }
            }
        }
    }
}
