import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the child window's content: its own pages list and Close on
// the left, the collapse button, its boards grid on the right.
Item {
    id: form

    property alias itemsBoards: itemsBoards
    property alias pagesList: pagesList
    property alias close: close
    property alias leftPane: leftPane
    property alias collapseButton: collapseButton
    readonly property real leftPaneWidth: leftPane.Layout.preferredWidth

    // The software renderer cannot draw the style's shadows, and the panes'
    // and buttons' backgrounds are drawn through them: none there.
    readonly property bool softwareRendering: form.GraphicsInfo.api === GraphicsInfo.Software

    // The board items of its grid, in board order.
    property var boardsItems: []
    property int maxBoardsInLine: 4

    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 0

        Pane {
            id: leftPane

            Layout.preferredWidth: mainWindow.leftFormsPartWidth
            Layout.maximumWidth: mainWindow.leftFormsPartWidth
            Layout.fillHeight: true
            Material.elevation: form.softwareRendering ? 0 : 10
            clip: true

            Behavior on Layout.preferredWidth  {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }

            ColumnLayout {
                anchors.fill: parent

                ListView {
                    id: pagesList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    headerPositioning: ListView.OverlayHeader
                    ScrollBar.vertical: ScrollBar {
                    }

                    header: Label {
                        width: ListView.view.width
                        z: 2
                        padding: 5
                        text: qsTr("Pages")
                        font.bold: true
                        color: Material.accent
                        background: Rectangle {
                            color: Material.backgroundColor
                        }
                    }
                    delegate: ItemDelegate {
                        required property int index
                        required property string modelData

                        width: ListView.view.width
                        focusPolicy: Qt.NoFocus
                        highlighted: ListView.isCurrentItem
                        text: modelData
                        font.bold: true
                        padding: 5
                        onClicked: pagesList.currentIndex = index
                    }
                }
                Button {
                    id: close

                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    text: qsTr("Close")
                }
            }
        }

        ToolButton {
            id: collapseButton

            readonly property bool opened: leftPane.Layout.preferredWidth > 0

            Layout.preferredWidth: 15
            Layout.preferredHeight: 100
            padding: 0
            focusPolicy: Qt.NoFocus
            icon.source: opened ? "qrc:/GFX/Icons/triangle_left" : "qrc:/GFX/Icons/triangle_right"
        }

        // The boards share the whole pane, each filling its cell.
        GridLayout {
            id: itemsBoards

            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: Math.max(1, form.maxBoardsInLine)
        }
    }

    Binding {
        target: close.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
}
