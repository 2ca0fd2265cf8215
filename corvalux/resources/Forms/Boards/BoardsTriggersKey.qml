import QtQuick
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The Keyboard tab: the letter key that presses the item, written at once.
BoardsTriggersKeyForm {
    id: keyPage

    property string itemId: ""
    property var saveProject: null

    // A key change (the opener's board shows the key, so it is reloaded).
    signal keyEdited

    // The item's key: 0 for none; a key outside "A" to "Z" shows no letter.
    function show(key) {
        keySwitch.checked = key !== 0;
        if (key !== 0)
            keyList.currentIndex = key >= 65 && key <= 90 ? key - 65 : -1;
    }

    function storeKey(code) {
        boardsFormHandler.setButtonKey(itemId, code);
        keyEdited();
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    // The first letter stands until another is chosen.
    function switchToggled() {
        if (keySwitch.checked && keyList.currentIndex < 0)
            keyList.currentIndex = 0;
        storeKey(keySwitch.checked ? 65 + keyList.currentIndex : 0);
    }

    function letterChosen(index) {
        storeKey(65 + index);
    }

    Component.onCompleted: {
        const letters = [];
        for (let code = 65; code <= 90; ++code)
            letters.push(String.fromCharCode(code));
        keyList.model = letters;
        keyList.currentIndex = 0;
    }

    // The software renderer cannot draw the knob's shadow, and the knob is
    // drawn through it: no shadow there.
    Binding {
        target: keySwitch.indicator ? keySwitch.indicator.Material : null
        property: "elevation"
        value: 0
        when: keySwitch.GraphicsInfo.api === GraphicsInfo.Software
    }

    keySwitch.onToggled: switchToggled()
    keyList.onActivated: index => letterChosen(index)
}
