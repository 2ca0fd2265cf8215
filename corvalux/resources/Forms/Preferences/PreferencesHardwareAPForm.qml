import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Access point" tab's layout. Texts that travel inside a "|"-separated
// message cannot hold "|".
Item {
    id: form

    property alias ssid: ssid
    property alias password: password
    property alias channel: channel
    property alias power: power
    property alias ieeeStandard: ieeeStandard
    property alias port: port
    property alias guestPW: guestPW
    property alias buttonsStateAtBoot: buttonsStateAtBoot
    property alias lowResolution: lowResolution
    property alias sendToInterface: sendToInterface

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        GridLayout {
            x: Math.max(0, (scrollView.availableWidth - width) / 2)
            columns: 2
            columnSpacing: 20

            Label {
                text: qsTr("Wifi SSID")
            }
            TextField {
                id: ssid

                Layout.preferredWidth: 200
                selectByMouse: true
                validator: RegularExpressionValidator {
                    regularExpression: /[^|]*/
                }
            }

            Label {
                text: qsTr("Wifi password")
            }
            TextField {
                id: password

                Layout.preferredWidth: 200
                selectByMouse: true
                echoMode: TextInput.PasswordEchoOnEdit
                validator: RegularExpressionValidator {
                    regularExpression: /[^|]*/
                }
            }

            Label {
                text: qsTr("Wifi channel")
            }
            CustomComboBox {
                id: channel

                model: Array.from({
                        "length": 13
                    }, (value, index) => String(index + 1))
            }

            Label {
                text: qsTr("Wifi reduced power")
            }
            Switch {
                id: power
            }

            Label {
                text: qsTr("IEEE standard")
            }
            // Only the standards the interfaces offer; the other indexes stay
            // empty and take no room.
            CustomComboBox {
                id: ieeeStandard

                model: ["", "", "802.11b", "802.11b/g", "", "", "802.11b/g/n"]
            }

            Label {
                text: qsTr("UDP port")
            }
            TextField {
                id: port

                Layout.preferredWidth: 120
                selectByMouse: true
                validator: RegularExpressionValidator {
                    regularExpression: /[^|]*/
                }
            }

            Button {
                id: guestPW

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Set guest password")
            }

            Label {
                Layout.columnSpan: 2
                text: qsTr("Buttons state at boot")
            }
            CustomComboBox {
                id: buttonsStateAtBoot

                Layout.columnSpan: 2
                model: [qsTr("Run auto-start scenes"), qsTr("Run last played scenes")]
            }

            Label {
                text: qsTr("Low resolution")
            }
            Switch {
                id: lowResolution
            }

            Item {
                Layout.columnSpan: 2
                Layout.preferredHeight: 20
            }

            Button {
                id: sendToInterface

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Send to interface")
            }
        }
    }
}
