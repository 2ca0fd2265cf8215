import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import ImageItem 1.0
import GeneratorItems 1.0
import "qrc:/Forms/Misc"
import "qrc:/Forms"
import "qrc:/BaseControls"

// Layout of the effect generator screen: the tool bar, the channel row and
// the tabs on the left, the time scale, the curve and the level icons on
// the right.
Item {
    id: form

    property alias newButton: newButton
    property alias openButton: openButton
    property alias saveButton: saveButton
    // The project has changes that are not saved.
    property alias toBeSaved: saveButton.toBeSaved
    property alias durationField: durationField
    property alias durationLabel: durationLabel
    property alias playButton: playButton
    property alias stopButton: stopButton
    property alias channelRow: channelRow
    property alias channelSwitch: channelSwitch
    property alias channelIcon: channelIcon
    property alias channelsComboBox: channelsComboBox
    property alias tabBar: tabBar
    property alias fx: fx
    property alias fixtures: fixtures
    property alias swipeView: swipeView
    property alias generatorFX: generatorFX
    property alias generatorFixtures: generatorFixtures
    property alias rightColumn: rightColumn
    property alias generatorScale: generatorScale
    property alias scaleToolTip: scaleToolTip
    property alias curveArea: curveArea
    property alias generatorGraph: generatorGraph
    property alias graphToolTip: graphToolTip
    property alias dropArea: dropArea
    property alias levelsFrame: levelsFrame
    property alias levelsGrid: levelsGrid

    // Everything but New and Open waits for a project with fixtures.
    readonly property bool hasFixtures: generatorFixtures.fixturesList.count > 0
    readonly property int levelCellSize: 50

    RowLayout {
        anchors.fill: parent
        spacing: 5

        ColumnLayout {
            id: leftPane

            Layout.preferredWidth: mainWindow.leftFormsPartWidth
            Layout.maximumWidth: mainWindow.leftFormsPartWidth
            Layout.fillHeight: true
            Layout.topMargin: 5
            spacing: 2

            RowLayout {
                id: toolBar

                Layout.fillWidth: true
                spacing: 0

                ToolButton {
                    id: newButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/new"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("New")
                }
                ToolButton {
                    id: openButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/open"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Open")
                }
                ToolButton {
                    id: saveButton

                    // The project has changes that are not saved.
                    property bool toBeSaved: false

                    focusPolicy: Qt.NoFocus
                    enabled: form.hasFixtures
                    icon.source: "qrc:/GFX/Icons/save"
                    icon.color: toBeSaved ? "#ff0000" : openButton.icon.color
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Save")
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    enabled: form.hasFixtures

                    TextField {
                        id: durationField

                        anchors.centerIn: parent
                        width: 50
                        horizontalAlignment: TextInput.AlignHCenter
                        selectByMouse: true
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Duration")
                        validator: DoubleValidator {
                            bottom: 1
                            top: 999
                            decimals: 1
                            notation: DoubleValidator.StandardNotation
                        }
                    }
                }
                Label {
                    id: durationLabel

                    enabled: form.hasFixtures
                    text: qsTr("sec.")
                }
                ToolButton {
                    id: playButton

                    // True while playing: the button then offers pause.
                    property bool pause: false

                    focusPolicy: Qt.NoFocus
                    enabled: form.hasFixtures
                    icon.source: "qrc:/GFX/Icons/play"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Play/Pause")
                }
                ToolButton {
                    id: stopButton

                    focusPolicy: Qt.NoFocus
                    enabled: form.hasFixtures
                    icon.source: "qrc:/GFX/Icons/stop"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Stop")
                }
            }

            RowLayout {
                id: channelRow

                Layout.fillWidth: true
                enabled: form.hasFixtures

                StreamSwitch {
                    id: channelSwitch

                    focusPolicy: Qt.NoFocus
                }
                ImageItem {
                    id: channelIcon

                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                CustomComboBox {
                    id: channelsComboBox

                    Layout.fillWidth: true
                    sizeToContents: false
                    focusPolicy: Qt.NoFocus
                    textRole: "name"
                }
            }

            TabBar {
                id: tabBar

                Layout.fillWidth: true
                enabled: form.hasFixtures
                visible: !mainWindow.specialGeneratorOnly

                TabButton {
                    id: fx

                    focusPolicy: Qt.NoFocus
                    text: qsTr("Fx")
                }
                TabButton {
                    id: fixtures

                    focusPolicy: Qt.NoFocus
                    text: qsTr("Fixtures")
                }
            }

            // The pages slide inside this frame and never show beside it.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: swipeView.implicitWidth
                implicitHeight: swipeView.implicitHeight
                clip: true
                visible: !mainWindow.specialGeneratorOnly

                SwipeView {
                    id: swipeView

                    anchors.fill: parent
                    clip: true
                    interactive: false
                    enabled: form.hasFixtures
                    currentIndex: tabBar.currentIndex

                    GeneratorFX {
                        id: generatorFX
                    }
                    GeneratorFixtures {
                        id: generatorFixtures
                    }
                }
            }

            // Keeps the tool bar at the top in generator-only mode.
            Item {
                Layout.fillHeight: true
                visible: mainWindow.specialGeneratorOnly
            }
        }

        ColumnLayout {
            id: rightColumn

            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                id: scaleArea

                Layout.fillWidth: true
                Layout.preferredHeight: 40
                color: "#000000"

                GeneratorScale {
                    id: generatorScale

                    anchors.fill: parent
                }
                ToolTip {
                    id: scaleToolTip
                }
            }

            Rectangle {
                id: curveArea

                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#000000"

                GeneratorGraph {
                    id: generatorGraph

                    anchors.fill: parent
                }
                ToolTip {
                    id: graphToolTip
                }
                DropArea {
                    id: dropArea

                    anchors.fill: parent
                }
            }

            Frame {
                id: levelsFrame

                readonly property int columns: Math.max(1, Math.floor((rightColumn.width - 2 * padding) / form.levelCellSize))
                readonly property int rows: Math.ceil(levelsGrid.count / columns)
                readonly property int neededHeight: rows * form.levelCellSize + 2 * padding

                Layout.fillWidth: true
                Layout.preferredHeight: neededHeight
                padding: 4
                visible: levelsGrid.count > 0 && neededHeight < form.height / 4
                // Opaque: nothing of the panes beside it shows through.
                background: Rectangle {
                    color: levelsFrame.Material.backgroundColor
                    border.color: levelsFrame.Material.frameColor
                    radius: 2
                }

                GridView {
                    id: levelsGrid

                    anchors.fill: parent
                    interactive: false
                    cellWidth: form.levelCellSize
                    cellHeight: form.levelCellSize
                }
            }
        }
    }
}
