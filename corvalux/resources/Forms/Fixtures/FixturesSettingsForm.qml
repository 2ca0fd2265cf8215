import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the Settings tab of the patch screen: the current fixture's
// name, address, universe and node address, its model, and duplication.
ScrollView {
    id: form

    property alias fixtureName: fixtureName
    property alias fixtureAddress: fixtureAddress
    property alias fixtureUniverse: fixtureUniverse
    property alias fixtureArtnetIp: fixtureArtnetIp
    property alias brandValue: brandValue
    property alias modelValue: modelValue
    property alias modeValue: modeValue
    property alias modifiedValue: modifiedValue
    property alias selectModelButton: selectModelButton
    property alias duplicateButton: duplicateButton

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: form.availableWidth
        spacing: 10

        GridLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            columns: 2
            columnSpacing: 20

            Label {
                text: qsTr("Name")
            }
            TextField {
                id: fixtureName

                Layout.preferredWidth: 200
                selectByMouse: true
            }
            Label {
                text: qsTr("DMX address")
            }
            TextField {
                id: fixtureAddress

                Layout.preferredWidth: 200
                horizontalAlignment: TextInput.AlignHCenter
                selectByMouse: true
                validator: IntValidator {
                    bottom: 1
                    top: 512
                }
            }
            Label {
                text: qsTr("Universe")
            }
            ComboBox {
                id: fixtureUniverse

                Layout.preferredWidth: 200
                model: mainWindow.maxUniverses
                displayText: currentIndex >= 0 ? String(currentIndex + 1) : ""
                delegate: ItemDelegate {
                    width: fixtureUniverse.width
                    text: String(index + 1)
                    highlighted: fixtureUniverse.highlightedIndex === index
                }
            }
            Label {
                text: qsTr("Artnet IP")
            }
            TextField {
                id: fixtureArtnetIp

                Layout.preferredWidth: 200
                selectByMouse: true
            }
        }

        Frame {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 360

            GridLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                columns: 2
                columnSpacing: 20

                Label {
                    text: qsTr("Brand")
                }
                Label {
                    id: brandValue

                    Layout.fillWidth: true
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    text: qsTr("Model")
                }
                Label {
                    id: modelValue

                    Layout.fillWidth: true
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    text: qsTr("Mode")
                }
                Label {
                    id: modeValue

                    Layout.fillWidth: true
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    text: qsTr("Modified")
                }
                Label {
                    id: modifiedValue

                    Layout.fillWidth: true
                    font.bold: true
                }
                Button {
                    id: selectModelButton

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: qsTr("Select model")
                }
            }
        }

        Button {
            id: duplicateButton

            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Duplicate")
        }
    }
}
