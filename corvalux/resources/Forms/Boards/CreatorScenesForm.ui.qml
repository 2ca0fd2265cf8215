import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Scenes" tab: a board of effect buttons of one family for a group.
Item {
    id: form

    property alias scrollView: scrollView
    property alias groups: groups
    property alias channelsFrame: channelsFrame
    property alias channels: channels
    property alias shutter: shutter
    property alias dimmer: dimmer
    property alias iris: iris
    property alias boardName: boardName
    property alias generate: generate
    property alias message: message

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        GridLayout {
            x: Math.max(0, (scrollView.availableWidth - width) / 2)
            columns: 2
            columnSpacing: 20
            rowSpacing: 6

            Label {
                text: qsTr("Group")
            }
            CustomComboBox {
                id: groups
            }

            Label {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                text: qsTr("Channels")
            }
            Frame {
                id: channelsFrame

                Layout.preferredWidth: 300
                Layout.preferredHeight: channels.contentHeight + topPadding + bottomPadding

                ListView {
                    id: channels

                    anchors.fill: parent
                    interactive: false
                    model: [qsTr("pan / tilt"), qsTr("shutter"), qsTr("red / green / blue")]
                }
            }

            Label {
                text: qsTr("Shutter on")
            }
            Switch {
                id: shutter
            }

            Label {
                text: qsTr("Dimmer 100%")
            }
            Switch {
                id: dimmer
            }

            Label {
                text: qsTr("Iris open")
            }
            Switch {
                id: iris
            }

            Label {
                text: qsTr("Board name")
            }
            TextField {
                id: boardName

                Layout.fillWidth: true
                Layout.minimumWidth: 300
                selectByMouse: true
            }

            Button {
                id: generate

                // The software renderer cannot draw the style's shadow, and
                // the background is drawn through it: no shadow there.
                background.layer.enabled: generate.enabled && GraphicsInfo.api !== GraphicsInfo.Software
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Generate board")
            }
        }
    }

    MessageRequester {
        id: message

        // Centred in the window, above the creator.
        parent: Overlay.overlay
        title: qsTr("Message")
    }
}
