import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The "Hardware" tab's layout: the addresses of up to three network
// interfaces, each with its settings button, and the port they talk on.
Item {
    id: form

    property alias interfaceIp1: interfaceIp1
    property alias settings1: settings1
    property alias interfaceIp2: interfaceIp2
    property alias settings2: settings2
    property alias interfaceIp3: interfaceIp3
    property alias settings3: settings3
    property alias autoDetectInterfaces: autoDetectInterfaces
    property alias port: port
    property alias resetParameters: resetParameters

    // An empty address field reads "..." (the mask's separators).
    function isEmptyAddress(text) {
        return text === "" || text === "...";
    }

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            x: Math.max(0, (scrollView.availableWidth - width) / 2)
            spacing: 10

            GridLayout {
                columns: 3
                columnSpacing: 10

                Label {
                    text: qsTr("Interface IP #1")
                }
                TextField {
                    id: interfaceIp1

                    Layout.preferredWidth: 200
                    inputMask: "999.999.999.999"
                    selectByMouse: true
                }
                ToolButton {
                    id: settings1

                    enabled: !form.isEmptyAddress(interfaceIp1.text)
                    icon.source: "qrc:/GFX/Icons/preferences"
                }

                Label {
                    text: qsTr("Interface IP #2")
                }
                TextField {
                    id: interfaceIp2

                    Layout.preferredWidth: 200
                    inputMask: "999.999.999.999"
                    selectByMouse: true
                }
                ToolButton {
                    id: settings2

                    enabled: !form.isEmptyAddress(interfaceIp2.text)
                    icon.source: "qrc:/GFX/Icons/preferences"
                }

                Label {
                    text: qsTr("Interface IP #3")
                }
                TextField {
                    id: interfaceIp3

                    Layout.preferredWidth: 200
                    inputMask: "999.999.999.999"
                    selectByMouse: true
                }
                ToolButton {
                    id: settings3

                    enabled: !form.isEmptyAddress(interfaceIp3.text)
                    icon.source: "qrc:/GFX/Icons/preferences"
                }

                Button {
                    id: autoDetectInterfaces

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: qsTr("Autodetect interfaces")
                }
            }

            GridLayout {
                columns: 2
                columnSpacing: 10

                Label {
                    text: qsTr("Communication port")
                }
                // A UDP port: a refused text gives way to the port in effect.
                TextField {
                    id: port

                    Layout.preferredWidth: 120
                    selectByMouse: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: IntValidator {
                        bottom: 1
                        top: 65535
                    }
                }

                Button {
                    id: resetParameters

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: qsTr("Reset parameters")
                }
            }
        }
    }
}
