import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ImageItem 1.0
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the channel editor: folder, icon, name and head on the left, the
// folder's icons on the right.
RowLayout {
    id: form

    property alias channelDir: channelDir
    property alias icon: icon
    property alias name: name
    property alias head: head
    property alias channelIconsList: channelIconsList

    Frame {
        Layout.fillHeight: true
        Layout.preferredWidth: 300

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth

            GridLayout {
                width: parent.width
                columns: 2

                ComboBox {
                    id: channelDir

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    textRole: "name"
                    displayText: currentIndex >= 0 && model && currentIndex < model.length ? model[currentIndex].name : ""
                    delegate: ItemDelegate {
                        id: dirEntry

                        required property int index
                        required property var modelData

                        width: channelDir.width
                        highlighted: channelDir.currentIndex === index
                        contentItem: RowLayout {
                            ImageItem {
                                objectName: "folderIcon"
                                Layout.preferredWidth: 32
                                Layout.preferredHeight: 32
                                // From the list the view holds: a picture copied into a delegate's
                                // modelData is let go once the delegate is made, and shows nothing.
                                image: channelDir.model[dirEntry.index].icon
                            }
                            Label {
                                Layout.fillWidth: true
                                text: dirEntry.modelData.name
                                font.bold: true
                            }
                        }
                    }
                }

                Label {
                    text: qsTr("Icon")
                }
                ImageItem {
                    id: icon

                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }

                Label {
                    text: qsTr("Name")
                }
                TextField {
                    id: name

                    Layout.fillWidth: true
                    selectByMouse: true
                }

                Label {
                    text: qsTr("Head")
                }
                CustomComboBox {
                    id: head

                    Layout.fillWidth: true
                    model: [qsTr("All")].concat(Array.from({
                                "length": 20
                            }, (_, i) => String(i + 1)))
                }
            }
        }
    }

    Frame {
        Layout.fillWidth: true
        Layout.fillHeight: true

        GridView {
            id: channelIconsList

            anchors.fill: parent
            cellWidth: 140
            cellHeight: 60
            clip: true
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {
            }
        }
    }
}
