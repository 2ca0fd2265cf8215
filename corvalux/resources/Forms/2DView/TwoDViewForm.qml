import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the 2D plan: the tool bar above the plan area.
Item {
    id: form

    property alias fixturesArea: fixturesArea
    property alias fixturesAreaBackground: fixturesAreaBackground
    property alias mouseArea: mouseArea
    property alias group: group
    property alias groupLabel: groupLabel
    property alias canvas: canvas
    property alias lassoSel: lassoSel
    property alias flashBackGround: flashBackGround
    property alias backgroundImage: backgroundImage
    property alias toolBar: toolBar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            id: toolBar

            Layout.fillWidth: true
            enabled: mainWindow.currentModuleName !== "Boards"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10

                Label {
                    text: qsTr("Wire")
                }

                Switch {
                    id: lassoSel

                    focusPolicy: Qt.NoFocus
                }

                Label {
                    text: qsTr("Lasso")
                }

                ToolSeparator {
                }

                Label {
                    id: groupLabel

                    text: qsTr("Group")
                    enabled: group.enabled
                }

                ComboBox {
                    id: group

                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    enabled: mainWindow.currentModuleName === "Generator" && generatorMain.generatorFixtures.fixturesList.count === 0
                }
            }
        }

        Frame {
            id: fixturesArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            background: Rectangle {
                id: fixturesAreaBackground

                color: "transparent"
            }

            Image {
                id: backgroundImage

                anchors.fill: parent
                opacity: 0.2
                cache: false
                fillMode: Image.Stretch
            }

            Canvas {
                id: canvas

                anchors.fill: parent

                MouseArea {
                    id: mouseArea

                    anchors.fill: parent
                    // The state of the running gesture, in pixels.
                    property real memoX: 0
                    property real memoY: 0
                    property real pressedX: 0
                    property real pressedY: 0
                    property bool leftButtonDown: false
                    property var lassoRect: []
                    property var wirePath: []

                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                }
            }
        }
    }

    Timer {
        id: flashBackGround

        interval: 50
        repeat: false
        onTriggered: fixturesAreaBackground.color = "transparent"
    }
}
