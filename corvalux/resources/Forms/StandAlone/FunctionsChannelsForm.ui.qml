import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the channels dialog of a stand-alone function: the patch's
// fixtures on the left, the chosen fixture's usable channels on the right.
Dialog {
    id: form

    property alias fixturesList: fixturesList
    property alias channelsList: channelsList
    // The fixtures in use by the function, by id.
    property var usedFixtures: ({})

    signal channelToggled(int row, bool checked, var box)

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: form.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Select fixtures channels")
    width: Math.min(mainWindow.width * 0.95, 600)
    height: Math.min(mainWindow.height * 0.95, 500)
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Close

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: 10

        Label {
            Layout.fillWidth: true
            text: qsTr("Fixtures")
            font.bold: true
            color: form.Material.accent
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Channels")
            font.bold: true
            color: form.Material.accent
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            padding: 2

            ListView {
                id: fixturesList

                anchors.fill: parent
                clip: true
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                ScrollBar.vertical: ScrollBar {
                }

                delegate: CustomItemDelegate {
                    width: ListView.view.width

                    contentItem: RowLayout {
                        spacing: 10

                        Image {
                            objectName: "fixtureLight"
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            sourceSize.width: 16
                            sourceSize.height: 16
                            source: form.usedFixtures[modelData.id] === true ? "qrc:/GFX/Icons/green_light" : ""
                        }
                        Label {
                            Layout.fillWidth: true
                            text: modelData.name
                            font.bold: true
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            padding: 2

            ListView {
                id: channelsList

                anchors.fill: parent
                clip: true
                ScrollBar.vertical: ScrollBar {
                }

                delegate: ItemDelegate {
                    width: ListView.view.width
                    hoverEnabled: false

                    contentItem: RowLayout {
                        spacing: 10

                        CheckBox {
                            id: channelBox

                            objectName: "channelBox"
                            focusPolicy: Qt.NoFocus
                            checked: modelData.checked
                            onToggled: form.channelToggled(index, checked, channelBox)
                        }
                        Label {
                            Layout.fillWidth: true
                            text: modelData.type
                            font.bold: true
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
