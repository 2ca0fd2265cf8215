import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Master dimmer faders" tab: a faders board of one dimmer fader per
// chosen group.
Item {
    id: form

    property alias scrollView: scrollView
    property alias groupsFrame: groupsFrame
    property alias groupsList: groupsList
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
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                text: qsTr("Groups")
            }
            Frame {
                id: groupsFrame

                Layout.preferredWidth: 300
                Layout.preferredHeight: groupsList.contentHeight + topPadding + bottomPadding

                ListView {
                    id: groupsList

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
