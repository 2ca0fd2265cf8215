import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The layout shared by the "Midi In" and "Midi Out" tabs: a tool bar with
// add and delete, then the list of configured slots. Row r shows slot r.
Item {
    id: form

    property string title
    // The device types offered, by stored index.
    property var typeNames: []
    // The ports the device boxes offer ("*** None ***" first).
    property var availableDevices: []
    property alias slotsList: slotsList
    property alias slotsModel: slotsModel
    property alias addButton: addButton
    property alias deleteButton: deleteButton

    signal deviceChosen(int row, string name)
    signal typeChosen(int row, int type)

    ListModel {
        id: slotsModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    text: form.title
                    font.bold: true
                }
                ToolButton {
                    id: addButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/add"
                }
                ToolButton {
                    id: deleteButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/delete"
                }
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: slotsList

                anchors.fill: parent
                clip: true
                currentIndex: -1
                model: slotsModel
                ScrollBar.vertical: ScrollBar {
                }

                // Lined up with the rows: their padding, and the combo boxes'
                // text inset for the last two titles.
                header: RowLayout {
                    x: 2
                    width: slotsList.width - 4
                    spacing: 0

                    Repeater {
                        model: [["#", 30], [qsTr("Status"), 50], [qsTr("Device name"), -1], [qsTr("Device type"), 200]]

                        Label {
                            Layout.preferredWidth: modelData[1] > 0 ? modelData[1] : -1
                            Layout.fillWidth: modelData[1] < 0
                            Layout.bottomMargin: 4
                            horizontalAlignment: modelData[1] === 50 || modelData[1] === 30 ? Text.AlignHCenter : Text.AlignLeft
                            leftPadding: index >= 2 ? 12 : 0
                            text: modelData[0]
                            font.bold: true
                            color: Material.accent
                        }
                    }
                }

                delegate: CustomItemDelegate {
                    id: row

                    // The slot as the list call gave it ("slot" is its number).
                    readonly property int slot: model.slot
                    readonly property bool status: model.status
                    readonly property string deviceName: model.name
                    readonly property int deviceType: model.type

                    width: slotsList.width
                    padding: 2

                    contentItem: RowLayout {
                        spacing: 0

                        Label {
                            Layout.preferredWidth: 30
                            horizontalAlignment: Text.AlignHCenter
                            text: row.slot + 1
                            font.bold: true
                        }
                        Item {
                            Layout.preferredWidth: 50
                            Layout.fillHeight: true

                            Image {
                                objectName: "status"
                                anchors.centerIn: parent
                                width: 20
                                height: 20
                                sourceSize.width: 20
                                sourceSize.height: 20
                                source: row.status ? "qrc:/GFX/Icons/yes" : "qrc:/GFX/Icons/no"
                            }
                        }
                        ComboBox {
                            objectName: "device"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            font.bold: true
                            model: form.availableDevices
                            // The stored name, also for a port not present now.
                            displayText: row.deviceName
                            currentIndex: form.availableDevices.indexOf(row.deviceName)
                            onActivated: entry => form.deviceChosen(row.slot, textAt(entry))
                        }
                        ComboBox {
                            objectName: "type"
                            Layout.preferredWidth: 200
                            font.bold: true
                            model: form.typeNames
                            currentIndex: row.deviceType
                            onActivated: entry => form.typeChosen(row.slot, entry)
                        }
                    }
                }
            }
        }
    }
}
