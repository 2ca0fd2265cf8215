import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Station" tab's layout. Texts that travel inside a "|"-separated
// message cannot hold "|".
Item {
    id: form

    property alias ssid: ssid
    property alias selectWifiNetwork: selectWifiNetwork
    property alias dhcp: dhcp
    property alias staticIp: staticIp
    property alias subnet: subnet
    property alias gateway: gateway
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

            Button {
                id: selectWifiNetwork

                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: qsTr("Select WIFI netword")
            }

            Label {
                text: qsTr("DHCP mode")
            }
            Switch {
                id: dhcp
            }

            Label {
                enabled: !dhcp.checked
                text: qsTr("Static IP")
            }
            TextField {
                id: staticIp

                Layout.preferredWidth: 200
                enabled: !dhcp.checked
                inputMask: "999.999.999.999"
                selectByMouse: true
            }

            Label {
                enabled: !dhcp.checked
                text: qsTr("Subnet mask")
            }
            TextField {
                id: subnet

                Layout.preferredWidth: 200
                enabled: !dhcp.checked
                inputMask: "999.999.999.999"
                selectByMouse: true
            }

            Label {
                enabled: !dhcp.checked
                text: qsTr("Gateway")
            }
            TextField {
                id: gateway

                Layout.preferredWidth: 200
                enabled: !dhcp.checked
                inputMask: "999.999.999.999"
                selectByMouse: true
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
