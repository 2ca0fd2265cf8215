import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The stage settings dialog: sizes read back from their shown texts in
// metres or feet, the repeat boxes' limits, wall visibility and texture
// menu, brightness, and the values of a show loaded after the dialog.
StageCase {
    name: "Stage"

    SignalSpy {
        id: roofSpy

        signalName: "plafondVisibleChanged"
    }

    SignalSpy {
        id: markSpy

        signalName: "settingsModified"
    }

    function part(name) {
        const found = findChild(item("rectscene").contentItem, name);
        verify(found, "the dialog holds " + name);
        return found;
    }

    function openStage() {
        const dialog = item("rectscene");
        dialog.open();
        tryVerify(() => dialog.opened);
        drawn();
        return dialog;
    }

    function typeInto(field, text) {
        field.forceActiveFocus();
        field.selectAll();
        for (const letter of text)
            keyClick(letter);
        keyClick(Qt.Key_Return);
    }

    function menuEntry(text) {
        const menu = item("rectscene").textureMenu;
        tryVerify(() => menu.opened);
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).text === text)
                return menu.itemAt(i);
        }
        fail("the menu offers " + text);
    }

    function test_sizes_data() {
        return [{
                "tag": "feet: 8 m shown as 26.25 stores 8.001 m",
                "feet": true,
                "size": Qt.vector3d(8, 6, 7),
                "shown": ["26.25", "19.69", "22.97"],
                "stored": Qt.vector3d(8.001, 6.0015, 7.0012)
            }, {
                "tag": "metres: 8.004 m stores 8.00",
                "size": Qt.vector3d(8.004, 6, 7),
                "shown": ["8.00", "6.00", "7.00"],
                "stored": Qt.vector3d(8, 6, 7)
            }, {
                "tag": "metres: 3,5 typed",
                "size": Qt.vector3d(12, 6, 7),
                "typed": "3,5",
                "stored": Qt.vector3d(3.5, 6, 7)
            }, {
                "tag": "feet: 3,5 typed",
                "feet": true,
                "size": Qt.vector3d(12, 6, 7),
                "typed": "3,5",
                "stored": Qt.vector3d(1.0668, 6.0015, 7.0012)
            }];
    }

    function test_sizes(data) {
        start();
        const info = theScene.sceneInfo;
        info.size = data.size;
        openStage();
        if (data.feet) {
            mouseClick(part("unitSwitch"));
            verify(!info.uniteMetrique);
            // Only the shown lengths change.
            compare(info.size, data.size);
        }
        const fields = [part("fieldWidth"), part("fieldHeight"), part("fieldDepth")];
        if (data.shown)
            compare(fields.map(field => field.text), data.shown);
        typeInto(fields[0], data.typed === undefined ? fields[0].text : data.typed);
        fuzzyVector(info.size, data.stored, 1e-4, "stored size");
        // The fields show what was stored, and follow it.
        compare(fields[0].text, (data.stored.x * (data.feet ? 3.28084 : 1)).toFixed(2));
        info.size = Qt.vector3d(10, 5, 4);
        compare(fields[2].text, (4 * (data.feet ? 3.28084 : 1)).toFixed(2));
    }

    // A repeat shows with two decimals; typed text is held to the shown
    // limits, and the arrows step by one within them.
    function test_repeatBoxes() {
        start();
        const info = theScene.sceneInfo;
        openStage();
        const box = part("repeatX1");
        compare(box.displayText, "1.00");
        typeInto(box.contentItem, "3");
        compare(box.displayText, "3.00");
        fuzzyCompare(info.plafondU, 3, 1e-6);
        compare(info.plafondV, 1, "the other repeat stays");
        typeInto(box.contentItem, "150");
        compare(box.value, 300, "150 is refused");
        fuzzyCompare(info.plafondU, 3, 1e-6);
        tryCompare(box.contentItem, "text", "3.00");
        mouseClick(box.up.indicator);
        compare(box.displayText, "4.00");
        fuzzyCompare(info.plafondU, 4, 1e-6);
        typeInto(box.contentItem, "20");
        mouseClick(box.up.indicator);
        compare(box.displayText, "20.00");
        typeInto(box.contentItem, "1");
        mouseClick(box.down.indicator);
        compare(box.displayText, "1.00");
        fuzzyCompare(info.plafondU, 1, 1e-6);
        const other = part("repeatY0");
        typeInto(other.contentItem, "2.5");
        fuzzyCompare(info.solV, 2.5, 1e-6);
        // "," is a decimal point too, whatever the locale's own.
        typeInto(other.contentItem, "3,5");
        fuzzyCompare(info.solV, 3.5, 1e-6);
        compare(other.displayText, Number(3.5).toLocaleString(Qt.locale(), 'f', 2));
    }

    // Each click on the roof's box writes the flag once.
    function test_roofVisibility() {
        start();
        const info = theScene.sceneInfo;
        openStage();
        const box = part("visible1");
        verify(!box.checked);
        roofSpy.target = info;
        roofSpy.clear();
        mouseClick(box);
        verify(info.plafondVisible);
        compare(roofSpy.count, 1);
        mouseClick(box);
        verify(!info.plafondVisible);
        compare(roofSpy.count, 2);
        verify(part("visible0").checked, "the floor shows");
    }

    function test_brightness() {
        start();
        openStage();
        const slider = part("brightness");
        compare(slider.value, 0.5);
        mouseClick(slider, slider.leftPadding + slider.availableWidth * 0.8, slider.height / 2);
        verify(slider.value > 0.7 && slider.value < 0.9, "the slider moved: " + slider.value);
        fuzzyCompare(theScene.sceneInfo.intensity, slider.value, 1e-6);
        fuzzyCompare(theScene.getAmbient(), slider.value, 1e-6);
    }

    // "Delete" counts as a change even where there was no texture; "Load"
    // opens the texture dialog for the wall.
    function test_textureMenu() {
        start();
        const info = theScene.sceneInfo;
        const dialog = openStage();
        markSpy.target = info;
        markSpy.clear();
        mouseClick(part("texture1"), 20, 10, Qt.RightButton);
        keep("stagescope-stage-texture-menu");
        mouseClick(menuEntry("Delete"));
        compare(info.plafondTexture, "");
        compare(markSpy.count, 1, "the settings are marked modified");
        tryVerify(() => !dialog.textureMenu.visible);
        mouseClick(part("texture2"), 20, 10);
        mouseClick(menuEntry("Load"));
        const loader = dialog.textureLoader;
        tryVerify(() => loader.opened);
        compare(loader.idplan, 2);
    }

    // The dialog exists before any show: a show loaded later shows its own
    // brightness, walls and repeats.
    function test_showLoadedAfterTheDialog() {
        start();
        const info = theScene.sceneInfo;
        const dialog = openStage();
        theScene.setAmbient(0.8);
        info.plafondVisible = true;
        info.fondU = 4;
        verify(theScene.save());
        verify(stage.changeShowWithSameStage("Second"));
        tryVerify(() => theScene.getNameShow() === "  Second", 5000, "the second show is loaded");
        fuzzyCompare(info.intensity, 0.8, 1e-6);
        fuzzyCompare(part("brightness").value, 0.8, 1e-6);
        verify(part("visible1").checked, "the roof shows");
        compare(part("repeatX4").displayText, "4.00");
        compare(part("repeatY4").displayText, "1.00");
        keep("stagescope-stage-dialog-600");
        win.height = 900;
        tryCompare(dialog, "height", 628);
        keep("stagescope-stage-dialog-900");
    }
}
