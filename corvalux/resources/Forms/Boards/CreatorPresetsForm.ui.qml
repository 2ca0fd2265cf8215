import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Presets" tab: a board of the presets of one channel of a group.
Item {
    id: form

    property alias scrollView: scrollView
    property alias groups: groups
    property alias channels: channels
    property alias levelsFrame: levelsFrame
    property alias levelsList: levelsList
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
                text: qsTr("Channel")
            }
            CustomComboBox {
                id: channels
            }

            Label {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                text: qsTr("Levels")
            }
            Frame {
                id: levelsFrame

                Layout.preferredWidth: 300
                Layout.preferredHeight: levelsList.contentHeight + topPadding + bottomPadding

                ListView {
                    id: levelsList

                    anchors.fill: parent
                    interactive: false
                    model: ListModel {
                    }
                }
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
