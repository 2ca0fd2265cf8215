import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the live boards screen: the tool bar, the pages and the tempo
// pane on the left, the collapse button, the boards grid on the right.
Item {
    id: form

    property alias itemsBoards: itemsBoards
    property alias newProject: newProject
    property alias openProject: openProject
    property alias saveProject: saveProject
    property alias editProject: editProject
    property alias showChildWindow: showChildWindow
    property alias pagesList: pagesList
    property alias addPage: addPage
    property alias addBoard: addBoard
    property alias leftPane: leftPane
    property alias collapseButton: collapseButton
    property alias bpm: bpm
    property alias bpmImage: bpmImage
    property alias beatImage: beatImage
    property alias bpmButton: bpmButton
    property alias beatButton: beatButton
    property alias bpmMenu: bpmMenu
    property alias beatMenu: beatMenu
    property alias bpmMouseArea: bpmMouseArea
    property alias beatMouseArea: beatMouseArea
    property alias abletonLink: abletonLink
    // The project has changes that are not saved (the Save button's flag).
    property alias toBeSaved: saveProject.toBeSaved
    readonly property real leftPaneWidth: leftPane.Layout.preferredWidth

    // The board items of the main grid, in board order.
    property var boardsItems: []
    property int maxBoardsInLine: 4

    // The software renderer cannot draw the style's shadows, and the panes'
    // and buttons' backgrounds are drawn through them: none there.
    readonly property bool softwareRendering: form.GraphicsInfo.api === GraphicsInfo.Software
    readonly property int paneElevation: softwareRendering ? 0 : 10

    // A page row asks for the page menu (menu button, right click or hold).
    signal pageMenuRequested(int index)

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: leftPane

            Layout.preferredWidth: mainWindow.leftFormsPartWidth
            Layout.maximumWidth: mainWindow.leftFormsPartWidth
            Layout.fillHeight: true
            Layout.topMargin: 5
            clip: true
            spacing: 2

            Behavior on Layout.preferredWidth  {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                ToolButton {
                    id: newProject

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/new"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("New")
                }
                ToolButton {
                    id: openProject

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/open"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Open")
                }
                ToolButton {
                    id: saveProject

                    // The project has changes that are not saved.
                    property bool toBeSaved: false

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/save"
                    icon.color: toBeSaved ? "#ff0000" : openProject.icon.color
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Save")
                }
                Item {
                    Layout.fillWidth: true
                }
                Switch {
                    id: editProject

                    focusPolicy: Qt.NoFocus
                    visible: !settings.hideBoardsEdit
                    text: qsTr("Edit")
                    icon.source: "qrc:/GFX/Icons/edit"
                }
                ToolButton {
                    id: showChildWindow

                    focusPolicy: Qt.NoFocus
                    visible: !mainWindow.mobileDevice
                    checkable: true
                    icon.source: "qrc:/GFX/Icons/buttons"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Child window")
                }
            }

            Pane {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Material.elevation: form.paneElevation
                padding: 0

                ListView {
                    id: pagesList

                    anchors.fill: parent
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
                        id: pageRow

                        required property int index
                        required property string modelData

                        width: ListView.view.width
                        focusPolicy: Qt.NoFocus
                        highlighted: ListView.isCurrentItem
                        text: modelData
                        font.bold: true
                        padding: 5
                        onClicked: pagesList.currentIndex = index
                        onPressAndHold: {
                            if (editProject.checked)
                                form.pageMenuRequested(index);
                        }

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                            onClicked: {
                                if (editProject.checked)
                                    form.pageMenuRequested(pageRow.index);
                            }
                        }
                        ToolButton {
                            objectName: "pageMenuButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: editProject.checked
                            focusPolicy: Qt.NoFocus
                            icon.source: "qrc:/GFX/Icons/menu"
                            onClicked: form.pageMenuRequested(pageRow.index)
                        }
                    }
                }

                RoundButton {
                    id: addPage

                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    visible: editProject.checked
                    icon.source: "qrc:/GFX/Icons/add"
                }
            }

            Pane {
                Layout.fillWidth: true
                Material.elevation: form.paneElevation

                GridLayout {
                    anchors.fill: parent
                    columns: 3

                    Label {
                        text: qsTr("BPM")
                    }
                    TextField {
                        id: bpm

                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 110
                        Layout.preferredHeight: 90
                        text: "130"
                        horizontalAlignment: TextInput.AlignHCenter
                        selectByMouse: true

                        Image {
                            id: bpmImage

                            property int counter: 0

                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.top: parent.top
                            anchors.topMargin: 5
                            source: "qrc:/GFX/Live/bpm_1"
                        }
                        Button {
                            id: abletonLink

                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: -5
                            height: 30
                            checkable: true
                            focusPolicy: Qt.NoFocus
                            font.pointSize: 8
                            text: qsTr("Ableton Link")
                        }
                    }
                    Button {
                        id: bpmButton

                        Layout.preferredWidth: 100
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/GFX/Live/bpm_default"

                        MouseArea {
                            id: bpmMouseArea

                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                        }
                        ToolButton {
                            id: bpmMenu

                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            padding: 0
                            visible: editProject.checked
                            focusPolicy: Qt.NoFocus
                            icon.source: "qrc:/GFX/Icons/menu"
                        }
                    }

                    Label {
                        text: qsTr("Beat")
                    }
                    Frame {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: beatImage.implicitWidth + leftPadding + rightPadding
                        implicitHeight: beatImage.implicitHeight + topPadding + bottomPadding

                        Image {
                            id: beatImage

                            property int counter: 0

                            anchors.centerIn: parent
                            source: "qrc:/GFX/Live/bpm_1"
                        }
                    }
                    Button {
                        id: beatButton

                        Layout.preferredWidth: 100
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/GFX/Live/bpm_default"

                        MouseArea {
                            id: beatMouseArea

                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                        }
                        ToolButton {
                            id: beatMenu

                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            padding: 0
                            visible: editProject.checked
                            focusPolicy: Qt.NoFocus
                            icon.source: "qrc:/GFX/Icons/menu"
                        }
                    }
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

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The page's boards share the whole pane, each filling its cell:
            // a board is played where it is, never scrolled to.
            GridLayout {
                id: itemsBoards

                anchors.fill: parent
                columns: Math.max(1, form.maxBoardsInLine)
            }

            RoundButton {
                id: addBoard

                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                highlighted: true
                focusPolicy: Qt.NoFocus
                visible: editProject.checked && form.boardsItems.length === 0
                icon.source: "qrc:/GFX/Icons/add"
            }
        }
    }

    Binding {
        target: addPage.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
    Binding {
        target: addBoard.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
    Binding {
        target: bpmButton.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
    Binding {
        target: beatButton.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
    Binding {
        target: abletonLink.background.layer
        property: "enabled"
        value: false
        when: form.softwareRendering
    }
}
