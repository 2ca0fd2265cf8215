import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms"
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the stand-alone memory screen: the interface tool bar, the
// "Buttons" and "Functions" tabs. The rows report what the operator does
// through the signals below; StandAloneMain.qml acts on them.
Item {
    id: form

    property alias interfaceIcon: interfaceIcon
    property alias interfacesList: interfacesList
    property alias uploadButton: uploadButton
    property alias eraseButton: eraseButton
    property alias tabBar: tabBar
    property alias buttonsTab: buttonsTab
    property alias functionsTab: functionsTab
    property alias buttonsPage: buttonsPage
    property alias buttonsList: buttonsList
    property alias sceneTabBar: sceneTabBar
    property alias sceneTab: sceneTab
    property alias calendarTab: calendarTab
    property alias standAloneScenes: standAloneScenes
    property alias functionsList: functionsList

    // The colour of each zone; any other zone is black.
    readonly property var zoneColors: ["black", "#ff6b00", "#00a7fd", "#9d00ff", "#007300", "#800345", "#38157e", "#0a3f54", "#5d4b14"]

    signal functionToggled(int row, bool checked)
    signal functionNameEdited(int row, string name)
    signal functionEditClicked(int row)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 10

                Label {
                    text: qsTr("Interface")
                    font.bold: true
                }
                Image {
                    id: interfaceIcon

                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    sourceSize.width: 32
                    sourceSize.height: 32
                    fillMode: Image.PreserveAspectFit
                }
                ComboBox {
                    id: interfacesList

                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    textRole: "name"

                    delegate: ItemDelegate {
                        width: interfacesList.width
                        highlighted: interfacesList.highlightedIndex === index

                        contentItem: RowLayout {
                            spacing: 10

                            Image {
                                Layout.preferredWidth: 32
                                Layout.preferredHeight: 32
                                sourceSize.width: 32
                                sourceSize.height: 32
                                source: "qrc:/GFX/StandAlone/" + modelData.iconPath + ".png"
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
                Button {
                    id: uploadButton

                    focusPolicy: Qt.NoFocus
                    text: qsTr("Upload standalone data")
                }
                Button {
                    id: eraseButton

                    focusPolicy: Qt.NoFocus
                    text: qsTr("Erase standalone data")
                }
            }
        }

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                id: buttonsTab

                focusPolicy: Qt.NoFocus
                text: qsTr("Buttons")
            }
            TabButton {
                id: functionsTab

                focusPolicy: Qt.NoFocus
                text: qsTr("Functions")
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            RowLayout {
                id: buttonsPage

                spacing: 10

                // Both columns grow alike from the same preferred width: the
                // list takes half the page.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    Layout.margins: 10

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        Layout.rightMargin: 20

                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Button")
                            font.bold: true
                            color: form.Material.accent
                        }
                        Label {
                            text: qsTr("Zone")
                            font.bold: true
                            color: form.Material.accent
                        }
                    }

                    Frame {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        padding: 2

                        ListView {
                            id: buttonsList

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

                                    Label {
                                        objectName: "buttonLabel"
                                        Layout.preferredWidth: 30
                                        text: model.label
                                        font.bold: true
                                    }
                                    Label {
                                        objectName: "buttonName"
                                        Layout.fillWidth: true
                                        text: model.name
                                        font.bold: true
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        objectName: "zoneColor"
                                        Layout.preferredWidth: 32
                                        Layout.preferredHeight: 32
                                        color: model.zone >= 1 && model.zone <= 8 ? form.zoneColors[model.zone] : "black"
                                    }
                                    Label {
                                        objectName: "zoneNumber"
                                        Layout.preferredWidth: 30
                                        text: model.zone === 0 ? "" : model.zone
                                        font.bold: true
                                        horizontalAlignment: Text.AlignHCenter
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    Layout.margins: 10

                    TabBar {
                        id: sceneTabBar

                        Layout.fillWidth: true

                        TabButton {
                            id: sceneTab

                            focusPolicy: Qt.NoFocus
                            text: qsTr("Scene")
                        }
                        TabButton {
                            id: calendarTab

                            focusPolicy: Qt.NoFocus
                            text: qsTr("Calendar")
                            enabled: false
                        }
                    }

                    StandAloneScenes {
                        id: standAloneScenes

                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
            }

            Item {
                ListView {
                    id: functionsList

                    width: Math.min(500, form.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.topMargin: 10
                    clip: true
                    ScrollBar.vertical: ScrollBar {
                    }

                    delegate: ItemDelegate {
                        width: ListView.view.width
                        leftPadding: 4
                        rightPadding: 4
                        hoverEnabled: false

                        contentItem: RowLayout {
                            spacing: 6

                            // Drawn plainly: the software renderer cannot
                            // paint the style's handle.
                            StreamSwitch {
                                objectName: "functionSwitch"
                                checked: modelData.enabled
                                onToggled: form.functionToggled(index, checked)
                            }
                            Label {
                                objectName: "functionText"
                                Layout.fillWidth: true
                                text: modelData.text
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                text: qsTr("Name")
                            }
                            TextField {
                                objectName: "functionName"
                                Layout.preferredWidth: 150
                                selectByMouse: true
                                text: modelData.name
                                onEditingFinished: form.functionNameEdited(index, text)
                            }
                            // Its room is kept on the rows without it, so the rows line up.
                            Item {
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44

                                RoundButton {
                                    objectName: "functionEdit"
                                    anchors.fill: parent
                                    focusPolicy: Qt.NoFocus
                                    icon.source: "qrc:/GFX/Icons/edit"
                                    visible: modelData.func !== "speed"
                                    onClicked: form.functionEditClicked(index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
