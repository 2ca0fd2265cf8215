import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// "WIFI Networks": the networks an interface sees.
Dialog {
    id: dialog

    property alias waitingNetworkList: waitingNetworkList
    property alias networks: networks
    property alias networksModel: networksModel
    property alias refresh: refresh

    signal networkClicked(int row)

    // The signal icon of a level in dBm.
    function signalIcon(level) {
        const value = Number(level);
        let bars = 4;
        if (value < -80)
            bars = 1;
        else if (value < -70)
            bars = 2;
        else if (value < -60)
            bars = 3;
        return "qrc:/GFX/Icons/wifi_signal_" + bars;
    }

    // The software renderer cannot draw the style's shadow.
    Material.elevation: dialog.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "WIFI Networks"
    modal: false
    width: parent ? Math.min(parent.width * 0.95, 600) : 600
    height: parent ? Math.min(parent.height * 0.95, 800) : 800
    anchors.centerIn: parent
    standardButtons: Dialog.Close

    ListModel {
        id: networksModel
    }

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            x: Math.max(0, (scrollView.availableWidth - width) / 2)
            spacing: 10

            Button {
                id: refresh

                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Refresh WIFI networks list")
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("WIFI networks")
            }

            Frame {
                id: frame

                readonly property int rowHeight: 48

                Layout.preferredWidth: 350
                Layout.preferredHeight: networks.count > 0 ? rowHeight * networks.count + 2 * padding : 0

                BusyIndicator {
                    id: waitingNetworkList

                    anchors.horizontalCenter: parent.horizontalCenter
                    running: false
                }

                ListView {
                    id: networks

                    anchors.fill: parent
                    clip: true
                    interactive: false
                    model: networksModel
                    ScrollBar.vertical: ScrollBar {
                    }

                    delegate: ItemDelegate {
                        id: row

                        width: networks.width
                        height: frame.rowHeight
                        padding: 4
                        highlighted: model.active
                        onClicked: dialog.networkClicked(index)

                        contentItem: RowLayout {
                            spacing: 0

                            Image {
                                objectName: "signal"
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                sourceSize.width: 40
                                sourceSize.height: 40
                                source: dialog.signalIcon(model.signal)
                            }
                            Label {
                                Layout.fillWidth: true
                                leftPadding: 10
                                text: model.ssid
                                elide: Text.ElideRight
                            }
                            Image {
                                objectName: "lock"
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                sourceSize.width: 20
                                sourceSize.height: 20
                                source: model.secured ? "qrc:/GFX/Icons/lock" : ""
                            }
                        }
                    }
                }
            }
        }
    }
}
