import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the faders screen: the tool bar and the universe list on the
// left, the strip of channel columns on the right.
Item {
    id: form

    property alias reset: reset
    property alias showDmxOutput: showDmxOutput
    property alias universesList: universesList
    property alias flickable: flickable
    property alias sliders: sliders
    property alias repeater: repeater

    // The software renderer cannot draw the style's shadow.
    readonly property int paneElevation: form.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 10

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 5

        Pane {
            id: leftPanel

            Layout.fillHeight: true
            Layout.preferredWidth: 170
            Material.elevation: form.paneElevation
            padding: 0

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ToolBar {
                    Layout.fillWidth: true

                    RowLayout {
                        anchors.fill: parent
                        spacing: 0

                        ToolButton {
                            id: reset

                            icon.source: "qrc:/GFX/Icons/reset"
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Reset")
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Switch {
                            id: showDmxOutput

                            text: qsTr("DMX")
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Show DMX output")
                        }
                    }
                }

                ListView {
                    id: universesList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    currentIndex: 0
                    boundsBehavior: Flickable.StopAtBounds
                    headerPositioning: ListView.OverlayHeader
                    ScrollBar.vertical: ScrollBar {
                    }

                    header: Label {
                        z: 2
                        width: universesList.width
                        height: 40
                        text: qsTr("Universe")
                        font.bold: true
                        color: universesList.Material.accentColor
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        background: Rectangle {
                            color: universesList.Material.backgroundColor
                        }
                    }
                }
            }
        }

        Pane {
            id: rightPanel

            Layout.fillWidth: true
            Layout.fillHeight: true
            Material.elevation: form.paneElevation
            padding: 5

            // A plain row of items: the strip is wider than the largest
            // texture a renderer can hold.
            Flickable {
                id: flickable

                anchors.fill: parent
                clip: true
                contentWidth: sliders.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.horizontal: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }

                Row {
                    id: sliders

                    height: flickable.height
                    spacing: 5

                    Repeater {
                        id: repeater

                        model: 512
                    }
                }
            }
        }
    }
}
