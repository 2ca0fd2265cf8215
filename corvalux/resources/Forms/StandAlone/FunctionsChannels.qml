import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The fixtures and channels a stand-alone function uses. Loaded into the main
// window's dialog loader with `interf`, `func` and `itemIndex` set before it
// opens; every tick is stored at once.
FunctionsChannelsForm {
    id: dialog

    property int interf: -1
    property string func: ""
    property int itemIndex: -1

    property alias messageOneFixture: messageOneFixture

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
        const fixtures = standAloneFormHandler.getFunctionFixturesList(interf, func, itemIndex);
        const map = {};
        for (const fixture of fixtures)
            map[fixture.id] = fixture.checked;
        usedFixtures = map;
        fixturesList.model = fixtures;
        fillChannelsList();
    }

    function fillChannelsList() {
        channelsList.model = [];
        const id = fixtureId();
        if (id !== "")
            channelsList.model = standAloneFormHandler.getFunctionChannelsList(interf, func, itemIndex, id);
    }

    // Whether the store holds channels of the fixture for this function.
    function storedInUse(id) {
        return standAloneFormHandler.getFunctionFixturesList(interf, func, itemIndex).some(fixture => fixture.checked && fixture.id === id);
    }

    // A follow spot follows one fixture only. The store is asked, not the
    // rows: a fixture scrolled out of view counts as well.
    function otherFixtureInUse(id) {
        return standAloneFormHandler.getFunctionFixturesList(interf, func, itemIndex).some(fixture => fixture.checked && fixture.id !== id);
    }

    function toggleChannel(row, checked, box) {
        const id = fixtureId();
        const channels = channelsList.model;
        if (id === "" || !channels || row < 0 || row >= channels.length)
            return;
        setUsed(id, false);
        if (func === "spot" && checked && otherFixtureInUse(id)) {
            box.checked = false;
            setUsed(id, storedInUse(id));
            messageOneFixture.open();
            return;
        }
        standAloneFormHandler.setFunctionFixtureChannel(interf, func, itemIndex, id, channels[row].name, checked);
        setUsed(id, storedInUse(id));
    }

    onAboutToShow: fillFixturesList()
    onChannelToggled: (row, checked, box) => toggleChannel(row, checked, box)

    fixturesList.onCurrentIndexChanged: fillChannelsList()

    MessageRequester {
        id: messageOneFixture

        objectName: "messageOneFixture"
        parent: dialog.contentItem
        title: qsTr("Message")
        text: qsTr("Only one fixture can be selected !")
    }
}
