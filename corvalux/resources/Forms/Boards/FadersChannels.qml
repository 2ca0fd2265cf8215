import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The fixture channels a DIMMER or CHANNEL fader drives. Loaded anew into
// the main window's dialog loader with the fader's id and the Save button;
// every tick is stored at once.
FadersChannelsForm {
    id: dialog

    property string itemId: ""
    property var saveProject: null

    function fixtureId() {
        const row = fixturesList.currentIndex;
        const fixtures = fixturesList.model;
        return fixtures && row >= 0 && row < fixtures.length ? fixtures[row].id : "";
    }

    function setUsed(id, used) {
        const map = Object.assign({}, usedFixtures);
        map[id] = used;
        usedFixtures = map;
    }

    function fillFixturesList() {
        const fixtures = boardsFormHandler.getFaderFixturesList(itemId);
        const map = {};
        for (const fixture of fixtures)
            map[fixture.id] = fixture.checked;
        usedFixtures = map;
        fixturesList.model = fixtures;
        fixturesList.currentIndex = fixtures.length > 0 ? 0 : -1;
        fillChannelsList();
    }

    // Emptied first, so that an identical list is still rebuilt.
    function fillChannelsList() {
        channelsList.model = [];
        const id = fixtureId();
        if (id !== "")
            channelsList.model = boardsFormHandler.getFaderChannelsList(itemId, id);
    }

    // The light is on at the first listed channel the handler says the
    // fader drives.
    function storedInUse(id) {
        const channels = channelsList.model || [];
        for (const channel of channels) {
            if (boardsFormHandler.getFaderFixtureChannel(itemId, id, channel.name))
                return true;
        }
        return false;
    }

    function toggleChannel(row, checked) {
        const id = fixtureId();
        const channels = channelsList.model;
        if (id === "" || !channels || row < 0 || row >= channels.length)
            return;
        boardsFormHandler.setFaderFixtureChannel(itemId, id, channels[row].name, checked);
        setUsed(id, false);
        setUsed(id, storedInUse(id));
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    onAboutToShow: fillFixturesList()
    onChannelToggled: (row, checked, box) => toggleChannel(row, checked)

    fixturesList.onCurrentIndexChanged: fillChannelsList()
}
