import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the model chooser: the show's models on the left, the modes of
// the current model on the right, each under its label and add button.
Item {
    id: form

    property alias modelsList: modelsList
    property alias modesList: modesList
    property alias addModel: addModel
    property alias addMode: addMode

    // A list row: the name in bold. Left click makes it current; a right
    // click or a press-and-hold also asks for the list's menu.
    component NameRow: ItemDelegate {
        id: row

        required property int index
        required property string modelData
        property ListView view: ListView.view

        width: view ? view.width : 0
        highlighted: view && view.currentIndex === index
        text: modelData
        font.bold: true

        onClicked: view.currentIndex = index
        onPressAndHold: {
            view.currentIndex = index;
            view.menuAsked(index);
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: {
                row.view.currentIndex = row.index;
                row.view.menuAsked(row.index);
            }
        }
    }

    component NameList: ListView {
        signal menuAsked(int index)

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        focus: true
        currentIndex: -1
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        delegate: nameRow
    }

    Component {
        id: nameRow

        NameRow {
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1

            RowLayout {
                Layout.fillWidth: true

                Label {
                    Layout.fillWidth: true
                    text: qsTr("Models")
                    font.bold: true
                }

                RoundButton {
                    id: addModel

                    icon.source: "qrc:/GFX/Icons/add"
                }
            }

            Frame {
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 1

                NameList {
                    id: modelsList

                    anchors.fill: parent
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1

            RowLayout {
                Layout.fillWidth: true

                Label {
                    Layout.fillWidth: true
                    text: qsTr("Modes")
                    font.bold: true
                }

                RoundButton {
                    id: addMode

                    icon.source: "qrc:/GFX/Icons/add"
                }
            }

            Frame {
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 1

                NameList {
                    id: modesList

                    anchors.fill: parent
                }
            }
        }
    }
}
