import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the settings dialog of one fader: name, colour, image, range
// and id. The behaviour lives in FadersSettings.qml.
Dialog {
    id: dialog

    property alias name: name
    property alias colour: colour
    property alias colourReset: colourReset
    property alias image: image
    property alias imageButton: imageButton
    property alias imageDelete: imageDelete
    property alias range: range
    // "id" can't name a property: the id field is `faderId`.
    property alias faderId: faderId
    // The image URL, empty when none.
    property string imageSource: ""
    // What the preview draws of imageSource: empty for a file that is
    // missing or beyond the pictures' bounds.
    property string previewSource: ""

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: dialog.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "Fader settings"
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: parent ? Math.min(parent.width * 0.95, 500) : 500
    height: parent ? Math.min(parent.height * 0.95, 500) : 500
    anchors.centerIn: parent
    modal: true
    focus: true

    Frame {
        anchors.fill: parent

        ScrollView {
            id: scrollView

            anchors.fill: parent
            clip: true
            contentWidth: availableWidth

            GridLayout {
                width: scrollView.availableWidth
                columns: 2
                columnSpacing: 10

                Label {
                    text: qsTr("Name")
                }
                TextField {
                    id: name

                    Layout.preferredWidth: 300
                    Layout.fillWidth: true
                    selectByMouse: true
                }

                Label {
                    text: qsTr("Color")
                }
                RowLayout {
                    Button {
                        id: colour

                        // The colour shown, taken on Ok.
                        property color value: "#888888"

                        Layout.preferredWidth: 80
                        background: Rectangle {
                            implicitHeight: 36
                            color: colour.value
                            radius: 2
                            border.width: 1
                            border.color: "#808080"
                        }
                    }
                    ToolButton {
                        id: colourReset

                        icon.source: "qrc:/GFX/Icons/reset"
                    }
                }

                Label {
                    text: qsTr("Image")
                }
                RowLayout {
                    Image {
                        id: image

                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        visible: dialog.previewSource !== ""
                        source: dialog.previewSource
                        sourceSize.width: 50
                        sourceSize.height: 50
                        fillMode: Image.PreserveAspectFit
                    }
                    Button {
                        id: imageButton

                        text: "..."
                    }
                    ToolButton {
                        id: imageDelete

                        icon.source: "qrc:/GFX/Icons/delete"
                    }
                }

                Label {
                    text: qsTr("Range")
                }
                CustomComboBox {
                    id: range

                    currentIndex: 2
                }

                Label {
                    text: qsTr("Fader id")
                }
                TextField {
                    id: faderId

                    Layout.preferredWidth: 300
                    Layout.fillWidth: true
                    selectByMouse: true
                }
            }
        }
    }
}
