import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The texture dialog: the library's textures then the show's, the preview
// of the chosen name, Ok on the record, and images brought in through the
// file dialog's accept handler, or refused with the reason.
StageCase {
    name: "Texture"

    SignalSpy {
        id: markSpy

        signalName: "settingsModified"
    }

    function loader() {
        return item("rectscene").textureLoader;
    }

    function part(name) {
        const found = findChild(loader().contentItem, name);
        verify(found, "the dialog holds " + name);
        return found;
    }

    function names() {
        let all = [];
        for (let i = 0; i < importTextures.rowCount(); ++i)
            all.push(importTextures.data(importTextures.index(i, 0), Qt.UserRole + 1));
        return all;
    }

    function openLoader(wall) {
        item("rectscene").open();
        const dialog = loader();
        dialog.idplan = wall;
        dialog.open();
        tryVerify(() => dialog.opened);
        drawn();
        return dialog;
    }

    // A click on the row of that name.
    function clickName(name) {
        const list = part("listTexture");
        const row = names().lastIndexOf(name);
        verify(row >= 0, "listed: " + name);
        list.positionViewAtIndex(row, ListView.Contain);
        const delegate = list.itemAtIndex(row);
        verify(delegate, "row " + row + " is drawn");
        mouseClick(delegate);
        compare(list.currentIndex, row);
        compare(loader().nameTex, name);
    }

    // An image brought in as the file dialog hands it over.
    function bringIn(name, width, height) {
        const address = stage.makeImage(name, width, height);
        verify(address !== "", "the picture " + name + " is made");
        loader().openDialog.fileChosen(address);
        return theScene.getPathSave() + "textures/walls/" + name;
    }

    function test_listAndPreview() {
        start();
        const library = ["brick.png", "concrete.png", "curtain.png", "wood.png"];
        compare(names(), library);
        const dialog = openLoader(4);
        const preview = part("preview");
        compare(preview.source, "qrc:/fixtures/white.png", "nothing chosen yet");
        // The show holds a "brick.png" of its own: the library's comes
        // first.
        bringIn("brick.png", 64, 64);
        bringIn("stage#1.png", 64, 64);
        compare(names(), library.concat(["brick.png", "stage#1.png"]));
        clickName("concrete.png");
        verify(String(preview.source).startsWith("file:"));
        verify(String(preview.source).endsWith("Stagescope/textures/walls/concrete.png"));
        tryCompare(preview, "status", Image.Ready);
        clickName("brick.png");
        verify(String(preview.source).endsWith("Stagescope/textures/walls/brick.png"));
        verify(String(preview.source).indexOf("Corvalux_II") < 0, "the library's brick");
        clickName("stage#1.png");
        verify(String(preview.source).startsWith("file:///"), "the show's picture by its absolute path");
        tryCompare(preview, "status", Image.Ready);
        keep("stagescope-texture-dialog");
        dialog.nameTex = "missing.png";
        compare(preview.source, "qrc:/fixtures/white.png");
    }

    // No row looks chosen while nothing is: Ok would give white. Once a
    // name is chosen its row is highlighted, at the next opening too, and
    // the picture on show takes no width from the list.
    function test_highlightFollowsTheChoice() {
        start();
        const dialog = openLoader(4);
        const list = part("listTexture");
        const preview = part("preview");
        compare(list.currentIndex, -1, "no row highlighted");
        verify(!list.highlightItem || !list.highlightItem.visible, "no highlight drawn");
        const halfWidth = list.width;
        verify(halfWidth > 200, "the list takes half the dialog: " + halfWidth);
        keep("stagescope-texture-nothing-chosen");

        clickName("wood.png");
        tryCompare(preview, "status", Image.Ready);
        drawn();
        fuzzyCompare(list.width, halfWidth, 1, "the list keeps its width beside the picture");
        fuzzyCompare(preview.width, list.width + 2, 2, "the picture has the other half");
        keep("stagescope-texture-wood-chosen");
        dialog.reject();
        tryVerify(() => !dialog.visible);

        // The row of the name kept from the last opening, also when the
        // list was refilled meanwhile.
        list.currentIndex = -1;
        openLoader(4);
        compare(list.currentIndex, names().indexOf("wood.png"));
        dialog.nameTex = "";
        dialog.reject();
        tryVerify(() => !dialog.visible);
        openLoader(4);
        compare(list.currentIndex, -1, "no name, no row");
        mouseClick(dialog.standardButton(Dialog.Ok));
        tryVerify(() => !dialog.visible);
        compare(theScene.sceneInfo.fondTexture, "");
    }

    function test_okWritesTheWall_data() {
        return [{
                "tag": "back wall, brick",
                "wall": 4,
                "name": "brick.png",
                "marks": 1
            }, {
                "tag": "floor, no name",
                "wall": 0,
                "name": "",
                "marks": 1
            }, {
                "tag": "no wall",
                "wall": -1,
                "name": "brick.png",
                "marks": 0
            }];
    }

    function test_okWritesTheWall(data) {
        start();
        const info = theScene.sceneInfo;
        const words = ["sol", "plafond", "gauche", "droite", "fond", "face"];
        const dialog = openLoader(data.wall);
        dialog.nameTex = data.name;
        markSpy.target = info;
        markSpy.clear();
        mouseClick(dialog.standardButton(Dialog.Ok));
        tryVerify(() => !dialog.visible);
        compare(markSpy.count, data.marks);
        for (let wall = 0; wall < 6; ++wall)
            compare(info[words[wall] + "Texture"], wall === data.wall ? data.name : "", words[wall]);
        if (data.wall === 4) {
            info.fondVisible = true;
            item("rectscene").close();
            tryVerify(() => !item("rectscene").visible);
            keep("stagescope-textured-back-wall");
        }
    }

    // Large pictures are stored at most 1024 pixels wide or high; a name
    // brought in twice is listed twice and its file replaced; the list
    // shows its end each time.
    function test_bringingImagesIn() {
        start();
        openLoader(2);
        const list = part("listTexture");
        const big = bringIn("big.png", 4000, 3000);
        compare(stage.imageSize(big), Qt.size(1024, 768));
        const small = bringIn("small.png", 800, 600);
        compare(stage.imageSize(small), Qt.size(800, 600));
        bringIn("tall.png", 1000, 2000);
        compare(stage.imageSize(theScene.getPathSave() + "textures/walls/tall.png"), Qt.size(512, 1024));
        const again = bringIn("small.png", 300, 200);
        compare(again, small);
        compare(stage.imageSize(small), Qt.size(300, 200), "the file is replaced");
        compare(names().slice(4), ["big.png", "small.png", "tall.png", "small.png"]);
        tryVerify(() => list.atYEnd, 2000, "the list shows its end");
        verify(list.contentHeight > list.height, "the list is longer than its frame");
    }

    // A file that is not taken changes nothing and is told, in the words
    // of the verdict on it. One window for all: the show that cannot store
    // comes last.
    function test_refusals() {
        const drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">";
        const cases = [
            { "tag": "a sound", "name": "sound.wav", "content": "RIFF$\u0001\u0000\u0000WAVEfmt ",
              "text": "The chosen file is not a picture: nothing was changed." },
            { "tag": "a drawing that names another file", "name": "other.svg",
              "content": drawing + "<use href=\"other.svg#shape\"/></svg>",
              "text": "The chosen file is not a picture: nothing was changed." },
            { "tag": "1 GiB of drawing", "name": "huge.svg", "content": drawing, "size": 1073741824,
              "text": "The chosen picture is too large: nothing was changed." },
            { "tag": "a show that cannot store it", "name": "good.png", "picture": true,
              "text": "The picture could not be stored in the show: nothing was changed." }
        ];
        start();
        openLoader(2);
        const before = names();
        const openDialog = loader().openDialog;
        for (const refused of cases) {
            let address = "";
            if (refused.picture) {
                verify(stage.breakSaveFolder());
                address = stage.makeImage(refused.name, 32, 32);
            } else {
                address = stage.makeFile(refused.name, refused.content, refused.size || 0);
            }
            verify(address !== "", refused.tag + ": the file is made");
            openDialog.fileChosen(address);
            tryVerify(() => openDialog.refusal.opened, 5000, refused.tag);
            compare(openDialog.refusal.text, refused.text, refused.tag);
            if (refused.picture)
                keep("stagescope-texture-refusal");
            compare(names(), before, refused.tag + ": nothing is listed");
            openDialog.refusal.close();
            tryVerify(() => !openDialog.refusal.visible, 5000, refused.tag);
        }
    }
}
