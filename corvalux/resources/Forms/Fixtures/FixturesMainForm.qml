import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the patch screen: the patch list on the left, the current
// fixture's Settings and Pan Tilt settings tabs on the right.
Item {
    id: form

    // The rows shown, each a FixtureEntry with its band (see FixturesMain).
    property var rows: []

    property alias addButton: addButton
    property alias deleteButton: deleteButton
    property alias selectAllBox: selectAllBox
    property alias fixturesList: fixturesList
    property alias rightPane: rightPane
    property alias tabBar: tabBar
    property alias swipeView: swipeView
    property alias fixturesSettings: fixturesSettings
    property alias fixturesLimitations: fixturesLimitations
    property alias fixtureMenu: fixtureMenu
    property alias selectModelItem: selectModelItem
    property alias editProfileItem: editProfileItem
    property alias duplicateItem: duplicateItem
    property alias deleteItem: deleteItem

    // Row gestures, by row index.
    signal rowClicked(int index)
    signal rowDoubleClicked(int index)
    signal rowMenuRequested(int index)
    signal rowBoxToggled(int index, bool checked)

    ColumnLayout {
        id: leftPane

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: mainWindow.leftFormsPartWidth
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                Label {
                    Layout.leftMargin: 10
                    Layout.fillWidth: true
                    text: qsTr("Fixtures")
                    font.bold: true
                }
                ToolButton {
                    id: addButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/add"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Add fixture")
                }
                ToolButton {
                    id: deleteButton

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/delete"
                    enabled: form.rows.length > 0 && selectAllBox.checked
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Delete fixtures")
                }
            }
        }

        RowLayout {
            id: header

            Layout.fillWidth: true
            Layout.rightMargin: 10
            spacing: 4

            CheckBox {
                id: selectAllBox

                focusPolicy: Qt.NoFocus
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Name")
                font.bold: true
                color: Material.accent
            }
            Label {
                Layout.preferredWidth: 30
                text: qsTr("U")
                font.bold: true
                color: Material.accent
            }
            Label {
                Layout.preferredWidth: 30
                text: qsTr("DMX")
                font.bold: true
                color: Material.accent
            }
            Item {
                Layout.preferredWidth: 30
            }
        }

        ListView {
            id: fixturesList

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            model: form.rows
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            delegate: Item {
                id: row

                required property int index
                // Read from the rows themselves, so that a row built again
                // shows a select box changed since the list was filled.
                readonly property var entry: form.rows[index] || ({})
                readonly property bool banded: !!entry.band
                property alias selectBox: selectBox
                property alias bandLabel: bandLabel
                // The texts of the row: name, universe, first and last address.
                readonly property var texts: [nameLabel.text, universeLabel.text, firstLabel.text, lastLabel.text]
                // The colour alternating with the primary one in the band.
                readonly property color bandColor: entry.band === "gap" ? Material.accent : "#F44336"

                width: ListView.view.width
                height: content.height + (banded ? band.height : 0)

                Item {
                    id: band

                    width: parent.width
                    height: 20
                    visible: row.banded
                    clip: true

                    Row {
                        Repeater {
                            model: Math.ceil(band.width / 20)

                            Rectangle {
                                required property int index

                                width: 20
                                height: 20
                                color: index % 2 === 0 ? row.Material.primary : row.bandColor
                            }
                        }
                    }
                    Label {
                        id: bandLabel

                        anchors.centerIn: parent
                        text: row.entry.bandText
                        color: "#ffffff"
                        font.bold: true
                    }
                }

                Rectangle {
                    id: content

                    y: row.banded ? band.height : 0
                    width: parent.width
                    height: 40
                    color: row.ListView.isCurrentItem ? row.Material.listHighlightColor : "transparent"

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton)
                                form.rowMenuRequested(row.index);
                            else
                                form.rowClicked(row.index);
                        }
                        onDoubleClicked: mouse => {
                            if (mouse.button === Qt.LeftButton)
                                form.rowDoubleClicked(row.index);
                        }
                        onPressAndHold: form.rowMenuRequested(row.index)
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.rightMargin: 10
                        spacing: 4

                        CheckBox {
                            id: selectBox

                            focusPolicy: Qt.NoFocus
                            checked: row.entry.selected
                            onToggled: form.rowBoxToggled(row.index, checked)
                        }
                        Label {
                            id: nameLabel

                            Layout.fillWidth: true
                            text: row.entry.name
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            id: universeLabel

                            Layout.preferredWidth: 30
                            text: row.entry.universe > 1 ? String(row.entry.universe) : ""
                            font.bold: true
                        }
                        Label {
                            id: firstLabel

                            Layout.preferredWidth: 30
                            text: String(row.entry.firstAddress)
                            font.bold: true
                        }
                        Label {
                            id: lastLabel

                            Layout.preferredWidth: 30
                            text: String(row.entry.lastAddress)
                            font.bold: true
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: rightPane

        enabled: fixturesList.currentIndex >= 0
        anchors.left: leftPane.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        spacing: 0

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                focusPolicy: Qt.NoFocus
                text: qsTr("Settings")
            }
            TabButton {
                focusPolicy: Qt.NoFocus
                text: qsTr("Pan Tilt settings")
            }
        }

        StackLayout {
            id: swipeView

            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            FixturesSettings {
                id: fixturesSettings
            }
            FixturesLimitations {
                id: fixturesLimitations

                areaWidth: swipeView.width
                areaHeight: swipeView.height
            }
        }
    }

    AutoSizingMenu {
        id: fixtureMenu

        MenuItem {
            id: selectModelItem

            text: qsTr("Select model")
            icon.source: "qrc:/GFX/Fixtures/select_model"
        }
        MenuItem {
            id: editProfileItem

            text: qsTr("Edit profile")
            icon.source: "qrc:/GFX/Icons/edit"
            enabled: fixturesSettings.hasModel
        }
        MenuItem {
            id: duplicateItem

            text: qsTr("Duplicate")
            icon.source: "qrc:/GFX/Icons/copy"
            enabled: fixturesSettings.hasModel
        }
        MenuItem {
            id: deleteItem

            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
        }
    }
}
