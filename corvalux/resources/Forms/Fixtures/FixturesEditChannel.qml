import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ImageItem 1.0
import "qrc:/BaseControls"

// The editor of the current channel: type word, icon folder, icon and head.
// It reloads everything at each opening and writes only on Ok.
Dialog {
    id: fixturesEditChannel

    property alias form: form

    // The channel's icon folder, or the folder shown for a channel without one.
    function load() {
        const c = fixturesFormHandler.getChannelData();
        form.name.text = c.type;
        form.head.currentIndex = c.head;
        form.icon.image = c.icon;
        const dirs = fixturesFormHandler.getChannelDirList();
        form.channelDir.model = dirs;
        const found = dirs.findIndex(entry => entry.name === c.dir);
        form.channelDir.currentIndex = found >= 0 ? found : (dirs.length > 0 ? 0 : -1);
        const folder = c.dir !== "" ? c.dir : currentDir();
        showIcons(folder);
        form.channelIconsList.currentIndex = form.channelIconsList.model.findIndex(entry => entry.type === c.type);
    }

    function currentDir() {
        const dirs = form.channelDir.model;
        const row = form.channelDir.currentIndex;
        return dirs && row >= 0 && row < dirs.length ? dirs[row].name : "";
    }

    function showIcons(folder) {
        form.channelIconsList.model = fixturesFormHandler.getChannelIconsList(folder);
        form.channelIconsList.currentIndex = -1;
    }

    function chooseCell(index) {
        const cell = form.channelIconsList.model[index];
        form.channelIconsList.currentIndex = index;
        form.name.text = cell.type;
        form.icon.image = cell.icon;
    }

    function save() {
        fixturesFormHandler.setChannelData(form.name.text, currentDir(), form.head.currentIndex);
        const list = fixturesChannelsForm.channelsList;
        const row = list.currentIndex;
        fixturesChannelsForm.reloadChannels(row);
        list.positionViewAtIndex(row, ListView.Contain);
        fixturesChannelsForm.changed();
    }

    title: "Edit fixture channel"
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: parent ? Math.min(parent.width * 0.95, 1024) : 1024
    height: parent ? Math.min(parent.height * 0.95, 768) : 768
    anchors.centerIn: parent
    modal: true
    focus: true
    clip: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: load()
    onAccepted: save()

    Component.onCompleted: {
        // Without a folder in the library no folder can be named to the
        // handler: Ok waits for one.
        const ok = standardButton(Dialog.Ok);
        if (ok)
            ok.enabled = Qt.binding(() => form.channelDir.count > 0);
    }

    FixturesEditChannelForm {
        id: form

        anchors.fill: parent
        channelDir.onActivated: fixturesEditChannel.showIcons(fixturesEditChannel.currentDir())
        channelIconsList.delegate: Item {
            id: cell

            required property int index
            required property var modelData

            width: 140
            height: 60

            ItemDelegate {
                anchors.fill: parent
                anchors.margins: 5
                highlighted: cell.GridView.isCurrentItem
                onClicked: fixturesEditChannel.chooseCell(cell.index)
                onDoubleClicked: fixturesEditChannel.accept()
                onPressAndHold: {
                    fixturesEditChannel.chooseCell(cell.index);
                    fixturesEditChannel.accept();
                }

                ImageItem {
                    objectName: "cellIcon"
                    x: 0
                    y: 0
                    width: 32
                    height: 32
                    // From the list the view holds: a picture copied into a delegate's
                    // modelData is let go once the delegate is made, and shows nothing.
                    image: form.channelIconsList.model[cell.index].icon
                }
                Label {
                    anchors.fill: parent
                    leftPadding: 36
                    text: cell.modelData.type
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
