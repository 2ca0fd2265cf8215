import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Misc." tab: a centred column of labels and controls.
Item {
    id: form

    readonly property bool showVirtualKeyboardRow: ["android", "ios", "windows"].indexOf(Qt.platform.os) < 0
    readonly property bool iOS: Qt.platform.os === "ios"

    property alias language: language
    property alias theme: theme
    property alias adminPasswordEnable: adminPasswordEnable
    property alias adminPassword: adminPassword
    property alias adminPasswordConfirm: adminPasswordConfirm
    property alias showFullScreen: showFullScreen
    property alias showVirtualKeyboard: showVirtualKeyboard
    property alias showOnlyLive: showOnlyLive
    property alias hideBoardsEdit: hideBoardsEdit
    property alias extAppPassword: extAppPassword
    property alias midiClockEnable: midiClockEnable
    property alias midiClockDevice: midiClockDevice
    property alias midiClockDivisor: midiClockDivisor
    property alias scrollView: scrollView

    ScrollView {
        id: scrollView

        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        GridLayout {
            x: Math.max(0, (scrollView.availableWidth - width) / 2)
            columns: 2
            columnSpacing: 20
            rowSpacing: 6

            Label {
                text: qsTr("Language")
            }
            CustomComboBox {
                id: language

                model: ["English", "Français"]
            }

            Label {
                text: qsTr("Theme")
            }
            CustomComboBox {
                id: theme

                model: [qsTr("System"), qsTr("Dark"), qsTr("Light")]
            }

            Label {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 12
                text: qsTr("Preferences access")
            }
            Frame {
                GridLayout {
                    columns: 2
                    columnSpacing: 10

                    CheckBox {
                        id: adminPasswordEnable

                        Layout.columnSpan: 2
                        text: qsTr("Admin password")
                    }
                    Label {
                        enabled: adminPasswordEnable.checked
                        text: qsTr("Password")
                    }
                    TextField {
                        id: adminPassword

                        Layout.preferredWidth: 200
                        enabled: adminPasswordEnable.checked
                        echoMode: TextInput.PasswordEchoOnEdit
                        selectByMouse: true
                    }
                    Label {
                        enabled: adminPasswordEnable.checked
                        text: qsTr("Confirm password")
                    }
                    TextField {
                        id: adminPasswordConfirm

                        Layout.preferredWidth: 200
                        enabled: adminPasswordEnable.checked
                        echoMode: TextInput.PasswordEchoOnEdit
                        selectByMouse: true
                    }
                }
            }

            Label {
                enabled: !form.iOS
                text: qsTr("Full screen mode")
            }
            Switch {
                id: showFullScreen

                enabled: !form.iOS
            }

            Label {
                visible: form.showVirtualKeyboardRow
                text: qsTr("Virtual keyboard")
            }
            Switch {
                id: showVirtualKeyboard

                visible: form.showVirtualKeyboardRow
                enabled: !form.iOS
            }

            Label {
                text: qsTr("Access restricted to Live tabs")
            }
            Switch {
                id: showOnlyLive
            }

            Label {
                text: qsTr("Hide edit mode in Live")
            }
            Switch {
                id: hideBoardsEdit
            }

            Label {
                text: qsTr("Beat ext. app password")
            }
            TextField {
                id: extAppPassword

                Layout.preferredWidth: 200
                echoMode: TextInput.PasswordEchoOnEdit
                selectByMouse: true
            }

            Label {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 12
                text: qsTr("Midi clock to Beat")
            }
            Frame {
                GridLayout {
                    columns: 2
                    columnSpacing: 10

                    CheckBox {
                        id: midiClockEnable

                        Layout.columnSpan: 2
                        text: qsTr("Enable")
                    }
                    Label {
                        enabled: midiClockEnable.checked
                        text: qsTr("Device")
                    }
                    CustomComboBox {
                        id: midiClockDevice

                        enabled: midiClockEnable.checked
                        model: Array.from({
                                "length": 10
                            }, (value, index) => String(index + 1))
                    }
                    Label {
                        enabled: midiClockEnable.checked
                        text: qsTr("Divisor")
                    }
                    CustomComboBox {
                        id: midiClockDivisor

                        enabled: midiClockEnable.checked
                        model: Array.from({
                                "length": 100
                            }, (value, index) => String(index + 1))
                    }
                }
            }
        }
    }
}
