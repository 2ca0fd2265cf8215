import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import ImageItem 1.0
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The channels page of the profile dialog: it owns no data, every change goes
// at once to the handler's record of the mode and is reported by changed().
FixturesChannelsForm {
    id: fixturesChannelsForm

    property alias messageDeleteChannel: messageDeleteChannel
    property alias messageDeleteMatrix: messageDeleteMatrix
    property alias messageDeleteLevel: messageDeleteLevel
    property alias channelMenu: channelMenu
    property alias matrixMenu: matrixMenu
    property alias levelMenu: levelMenu
    property alias fixturesEditChannel: fixturesEditChannel
    property alias fixturesEditLevel: fixturesEditLevel
    property alias fixturesEditMatrix: fixturesEditMatrix

    signal changed

    // The handler's current channel and level follow the lists' rows, even
    // when a reload leaves the index as it was: the rows may be other
    // channels by then.
    function syncChannel() {
        fixturesFormHandler.setCurrentChannel(channelsList.currentIndex);
        levelsList.model = fixturesFormHandler.getLevelsList();
        levelsList.currentIndex = -1;
        syncLevel();
    }

    function syncLevel() {
        fixturesFormHandler.setCurrentLevel(levelsList.currentIndex);
    }

    function setChannelRow(row) {
        channelsList.currentIndex = row;
        syncChannel();
    }

    function setLevelRow(row) {
        levelsList.currentIndex = row;
        syncLevel();
    }

    function reloadChannels(row) {
        channelsList.model = fixturesFormHandler.getChannelsList();
        setChannelRow(row >= 0 && row < channelsList.count ? row : -1);
    }

    function reloadLevels(row) {
        levelsList.model = fixturesFormHandler.getLevelsList();
        setLevelRow(row >= 0 && row < levelsList.count ? row : -1);
    }

    function isMatrixRow(row) {
        const list = channelsList.model;
        return !!list && row >= 0 && row < list.length && list[row].matrixChannel;
    }

    // The new channel goes after the current row, or last when none is
    // current; either way it becomes the current row.
    function addNewChannel() {
        const row = channelsList.currentIndex;
        fixturesFormHandler.addChannel(row);
        channelsList.model = fixturesFormHandler.getChannelsList();
        setChannelRow(row >= 0 ? row + 1 : channelsList.count - 1);
        changed();
    }

    function cloneChannel() {
        const row = channelsList.currentIndex;
        if (row < 0)
            return;
        fixturesFormHandler.addChannel(row, true);
        reloadChannels(row + 1);
        changed();
    }

    function moveUp() {
        const row = channelsList.currentIndex;
        if (row <= 0)
            return;
        fixturesFormHandler.moveChannelUp(row);
        reloadChannels(row - 1);
        changed();
    }

    function moveDown() {
        const row = channelsList.currentIndex;
        if (row < 0 || row >= channelsList.count - 1)
            return;
        fixturesFormHandler.moveChannelDown(row);
        reloadChannels(row + 1);
        changed();
    }

    function deleteCurrentChannel() {
        fixturesFormHandler.deleteChannel(channelsList.currentIndex);
        reloadChannels(-1);
        changed();
    }

    function deleteAllMatrixChannels() {
        fixturesFormHandler.deleteMatrixChannels();
        reloadChannels(-1);
        changed();
    }

    function addNewLevel() {
        fixturesFormHandler.addLevel();
        reloadLevels(0);
        changed();
    }

    function deleteCurrentLevel() {
        fixturesFormHandler.deleteLevel(levelsList.currentIndex);
        reloadLevels(-1);
        changed();
    }

    // Opening the editors; they are declared over the whole fixtures screen.
    function editChannel() {
        if (channelsList.currentIndex >= 0 && !isMatrixRow(channelsList.currentIndex))
            fixturesEditChannel.open();
    }

    function editLevel() {
        if (levelsList.currentIndex >= 0)
            fixturesEditLevel.open();
    }

    function editMatrix() {
        fixturesEditMatrix.open();
    }

    Component.onCompleted: reloadChannels(-1)

    matrix.onClicked: editMatrix()
    addChannel.onClicked: addNewChannel()
    upChannel.onClicked: moveUp()
    downChannel.onClicked: moveDown()
    deleteChannel.onClicked: messageDeleteChannel.open()
    addLevel.onClicked: addNewLevel()
    deleteLevel.onClicked: messageDeleteLevel.open()

    channelsList.onCurrentIndexChanged: syncChannel()
    channelsList.delegate: CustomItemDelegate {
        id: channelRow

        required property int index
        required property var modelData

        width: ListView.view.width
        contentItem: RowLayout {
            enabled: !channelRow.modelData.matrixChannel

            ImageItem {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                // From the list the view holds: a picture copied into a delegate's
                // modelData is let go once the delegate is made, and shows nothing.
                image: channelsList.model[channelRow.index].icon
            }
            Label {
                Layout.preferredWidth: 40
                text: channelRow.modelData.index + 1
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                text: channelRow.modelData.type + (channelRow.modelData.head !== 0 ? "~" + channelRow.modelData.head : "")
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.preferredWidth: 60
                text: channelRow.modelData.address
                font.bold: true
            }
        }
        onDoubleClicked: channelRow.ListView.view.edit(channelRow.index)
        onPressAndHold: channelRow.ListView.view.menu(channelRow.index)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: channelRow.ListView.view.menu(channelRow.index)
        }
    }

    levelsList.onCurrentIndexChanged: syncLevel()
    levelsList.delegate: CustomItemDelegate {
        id: levelRow

        required property int index
        required property var modelData
        readonly property bool overlap: modelData.lowValue < modelData.oldValue + 1

        width: ListView.view.width
        topInset: 0
        contentItem: ColumnLayout {
            spacing: 0

            // A band striped red over the start of a level that begins at or
            // below the end of the level before it.
            Item {
                objectName: "overlapBand"
                visible: levelRow.overlap
                clip: true
                Layout.fillWidth: true
                Layout.preferredHeight: levelRow.overlap ? 20 : 0

                Row {
                    Repeater {
                        model: Math.floor(levelRow.width / 20) + 2

                        Rectangle {
                            required property int index

                            width: 20
                            height: 20
                            color: index % 2 === 0 ? "#F44336" : Material.primary
                        }
                    }
                }
                Label {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: (levelRow.modelData.oldValue - levelRow.modelData.lowValue + 1) + " " + qsTr("level(s) overlap")
                    font.bold: true
                }
            }
            RowLayout {
                Layout.fillWidth: true

                ImageItem {
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    // From the list the view holds: a picture copied into a delegate's
                    // modelData is let go once the delegate is made, and shows nothing.
                    image: levelsList.model[levelRow.index].icon
                }
                Label {
                    Layout.preferredWidth: 50
                    text: levelRow.modelData.lowValue
                    font.bold: true
                }
                Label {
                    Layout.preferredWidth: 50
                    text: levelRow.modelData.highValue
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    text: levelRow.modelData.file
                    font.bold: true
                    elide: Text.ElideRight
                }
            }
        }
        onDoubleClicked: levelRow.ListView.view.edit(levelRow.index)
        onPressAndHold: levelRow.ListView.view.menu(levelRow.index)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: levelRow.ListView.view.menu(levelRow.index)
        }
    }

    // The lists' own requests from their rows.
    Connections {
        target: fixturesChannelsForm.channelsList

        function onMenu(index) {
            fixturesChannelsForm.setChannelRow(index);
            if (fixturesChannelsForm.isMatrixRow(index))
                matrixMenu.popup();
            else
                channelMenu.popup();
        }

        function onEdit(index) {
            fixturesChannelsForm.setChannelRow(index);
            fixturesChannelsForm.editChannel();
        }
    }

    Connections {
        target: fixturesChannelsForm.levelsList

        function onMenu(index) {
            fixturesChannelsForm.setLevelRow(index);
            levelMenu.popup();
        }

        function onEdit(index) {
            fixturesChannelsForm.setLevelRow(index);
            fixturesChannelsForm.editLevel();
        }
    }

    FixturesEditChannel {
        id: fixturesEditChannel

        parent: fixturesMain
    }

    FixturesEditLevel {
        id: fixturesEditLevel

        parent: fixturesMain
    }

    FixturesEditMatrix {
        id: fixturesEditMatrix

        parent: fixturesMain
    }

    AutoSizingMenu {
        id: channelMenu

        MenuItem {
            text: "Edit"
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: fixturesChannelsForm.editChannel()
        }
        MenuItem {
            text: "Clone"
            icon.source: "qrc:/GFX/Icons/clone"
            onTriggered: fixturesChannelsForm.cloneChannel()
        }
        MenuItem {
            text: "Delete"
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: messageDeleteChannel.open()
        }
    }

    AutoSizingMenu {
        id: matrixMenu

        MenuItem {
            text: "Delete all matrix channels"
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: messageDeleteMatrix.open()
        }
    }

    AutoSizingMenu {
        id: levelMenu

        MenuItem {
            text: "Edit"
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: fixturesChannelsForm.editLevel()
        }
        MenuItem {
            text: "Delete"
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: messageDeleteLevel.open()
        }
    }

    MessageRequester {
        id: messageDeleteChannel

        title: "Warning"
        text: "Are you sure you want to delete this channel ?"
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesChannelsForm.deleteCurrentChannel()
    }

    MessageRequester {
        id: messageDeleteMatrix

        title: "Warning"
        text: "Are you sure you want to delete all matrix channels ?"
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesChannelsForm.deleteAllMatrixChannels()
    }

    MessageRequester {
        id: messageDeleteLevel

        title: "Warning"
        text: "Are you sure you want to delete this level ?"
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesChannelsForm.deleteCurrentLevel()
    }
}
