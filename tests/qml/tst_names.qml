import QtQuick
import QtQuick.Controls
import QtTest
import Pictures
import "qrc:/TestHarness"

// A show whose every kind of name looks like markup, opened in the real main
// window: an image from a local web server, bold markup and an "&". Every
// screen draws the names as typed, fetches nothing and keeps running.
MainWindowCase {
    id: testCase

    name: "Names"

    property string webImage: ""
    property var names: ({})
    property string generatorProject: ""
    property string boardsProject: ""
    property string timeLineProject: ""
    property string firstShow: ""
    // What the running test opened.
    property var opened: null

    function hostile(word) {
        return word + " " + webImage + " <b>x</b> A & B";
    }

    // A name that becomes a file or folder name holds no "/": its picture is
    // a relative one (what made the lists crash) and its bold is not closed.
    function fileHostile(word) {
        return word + " \"A\" <img src=\"x.png\"> <b>x & 'C'";
    }

    function xml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }

    // The show's files, as a show someone sends holds them.
    function writeShow() {
        const folder = testSupport.userDataPath() + "/LightShows/" + names.show + "/";
        verify(testSupport.makeFolder(folder + "fixtures"), folder);
        verify(testSupport.makeFile(folder + "fixtures/" + names.model + ".xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    + "<Model brand=\"" + xml(names.brand) + "\" category=\"Test\">"
                                    + "<Mode name=\"" + xml(names.mode) + "\"><Channels>"
                                    + "<Channel name=\"" + xml(names.channel) + "\" path=\"beam/\">"
                                    + "<Level name=\"" + xml(names.levelFile) + "\" start=\"0\" end=\"255\"/>"
                                    + "</Channel><Channel name=\"dimmer\" path=\"beam/\"/>"
                                    + "</Channels></Mode></Model>\n"));
        verify(testSupport.makeFile(folder + "fixtures.xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures><Fixture>"
                                    + "<Address>1</Address><Universe>1</Universe><ArtNetIp></ArtNetIp>"
                                    + "<Name>" + xml(names.fixture) + "</Name>"
                                    + "<Model mode=\"" + xml(names.mode) + "\">" + xml(names.model) + "</Model>"
                                    + "<Id>101</Id><_2DView><PosX>10</PosX><PosY>10</PosY></_2DView>"
                                    + "</Fixture></Fixtures>\n"));
        verify(testSupport.makeFile(folder + "groups.xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group>"
                                    + "<Name>" + xml(names.group) + "</Name>"
                                    + "<Fixtures><Fixture id=\"101\"/></Fixtures></Group></Groups>\n"));
    }

    // The projects, made and saved by the real handlers under names of the
    // same kind.
    function writeProjects() {
        generatorFormHandler.newProject();
        generatorFormHandler.createSelectedFixtures(["101"]);
        generatorProject = names.generator;
        verify(generatorFormHandler.saveProject(generatorProject), generatorProject);

        boardsFormHandler.newProject();
        boardsFormHandler.renamePage(0, names.page);
        const buttons = boardsFormHandler.addBoard(0, 0);
        boardsFormHandler.renameBoard(0, buttons, names.board);
        const button = boardsFormHandler.addGeneratorButton(0, buttons, generatorProject);
        verify(button !== "");
        boardsFormHandler.setItemName(button, names.button);
        // Pictures of the show's own at first: the screens take only a
        // picture, and the web addresses are written into the file below.
        const pictures = testSupport.showPath() + "web/";
        verify(testSupport.makePicture(pictures + "button.png", 8, 8, "PNG"));
        verify(testSupport.makePicture(pictures + "fader.png", 8, 8, "PNG"));
        compare(boardsFormHandler.setItemImage(button, "file://" + pictures + "button.png"), PictureFile.Accepted);
        const faders = boardsFormHandler.addBoard(0, 1);
        boardsFormHandler.renameBoard(0, faders, names.board);
        const fader = boardsFormHandler.addChannelFader(0, faders);
        boardsFormHandler.setItemName(fader, names.fader);
        compare(boardsFormHandler.setItemImage(fader, "file://" + pictures + "fader.png"), PictureFile.Accepted);
        const colors = boardsFormHandler.addBoard(0, 2);
        boardsFormHandler.setBoardGroup(0, colors, names.group);
        boardsProject = names.boards;
        verify(boardsFormHandler.saveProject(boardsProject), boardsProject);
        // A show file that names its pictures by web addresses.
        const file = boardsFormHandler.getPathProjects() + boardsProject + ".xml";
        let text = testSupport.readFile(file);
        for (const picture of ["button.png", "fader.png"]) {
            verify(text.indexOf("<Image>web/" + picture + "</Image>") >= 0, picture);
            text = text.replace("<Image>web/" + picture + "</Image>",
                                "<Image>" + webImageUrl(picture) + "</Image>");
        }
        verify(testSupport.makeFile(file, text));
        testSupport.removeAll(pictures);

        timeLineFormHandler.newProject();
        timeLineFormHandler.setTrackName(0, names.track);
        timeLineProject = names.timeline;
        verify(timeLineFormHandler.saveProject(timeLineProject), timeLineProject);
    }

    function webImageUrl(file) {
        return webImage.replace(/^.*src="([^"]*)".*$/, "$1").replace("x.png", file);
    }

    function initTestCase() {
        const server = testSupport.serveHttp("x");
        verify(server !== "");
        webImage = "<img src=\"" + server.replace("/version", "/x.png") + "\">";
        names = {
            "show": fileHostile("Show"),
            "otherShow": fileHostile("Tour"),
            "fixture": hostile("Par"),
            "model": fileHostile("Model"),
            "brand": hostile("Acme"),
            "mode": hostile("Mode"),
            "channel": hostile("Colour"),
            "level": hostile("open"),
            "group": hostile("Front"),
            "generator": fileHostile("Chase"),
            "boards": fileHostile("Live"),
            "timeline": fileHostile("Song"),
            "page": hostile("Page"),
            "board": hostile("Board"),
            "button": hostile("Button"),
            "fader": hostile("Fader"),
            "track": hostile("Track")
        };
        // A level is named after its picture, in a folder of pictures; the
        // generator shows the part after the folder.
        names.levelFile = "beam/" + names.level;
        firstShow = appFormHandler.getLightShowName();
        writeShow();
        // Another show someone sent, not opened: listed with the others.
        verify(testSupport.makeFolder(testSupport.userDataPath() + "/LightShows/" + names.otherShow + "/fixtures"));
        appFormHandler.setLightShow(names.show);
        compare(appFormHandler.getLightShowName(), names.show);
        // As a change of show makes them, before the projects are written.
        for (const handler of [fixturesFormHandler, groupsFormHandler, generatorFormHandler, boardsFormHandler, timeLineFormHandler])
            handler.init();
        writeProjects();
        start({ "tab": 3, "menu": 3, "boardsLastProject": boardsProject });
    }

    function cleanupTestCase() {
        wait(200);
        compare(testSupport.httpConnections(), 0, "nothing was fetched for the whole test");
        stop();
        testSupport.clearSettings();
        appFormHandler.setLightShow(firstShow);
    }

    // The window lives for the whole file: what a test opened is closed.
    function tearDown() {
        if (opened && opened.visible) {
            opened.close();
            waitClosed(opened);
        }
        opened = null;
        if (win.dialogFormLoader.item)
            win.dialogFormLoader.source = "";
    }

    // Every text under root plain, the names shown exactly as they are,
    // and nothing asked of the web server.
    function checkShown(root, expected, where) {
        compare(testSupport.notPlainTexts(root), [], where + ": every text is plain");
        const shown = testSupport.shownTexts(root);
        for (const text of expected)
            verify(shown.indexOf(text) >= 0, where + ": " + text + " is drawn as typed; drawn: " + JSON.stringify(shown));
        compare(testSupport.httpConnections(), 0, where + ": nothing fetched");
    }

    function openLoaded(open) {
        open();
        const dialog = win.dialogFormLoader.item;
        verify(dialog, "a dialog is loaded");
        waitOpened(dialog);
        return dialog;
    }

    function openPopup(popup) {
        popup.open();
        waitOpened(popup);
        return popup;
    }

    function showModule(index) {
        clickEntry(index);
        return null;
    }

    function clickListRow(list, index) {
        list.positionViewAtIndex(index, ListView.Contain);
        const row = list.itemAtIndex(index);
        verify(row, "row " + index);
        waitForRendering(row);
        mouseClick(row, row.width / 2, row.height - 10);
    }

    // Hovers an item: its tool tip shows its name.
    function hover(item) {
        verify(item);
        waitForRendering(item);
        mouseMove(item, item.width / 2, item.height / 2);
        return null;
    }

    function boardsWaitRebuilt() {
        const main = win.boardsMain;
        tryVerify(() => !main.timerRefreshBoardsCall.running && !main.timerRefreshPageBoardsCall.running);
        tryVerify(() => main.boardsItems.length === 3);
        return main.boardsItems;
    }

    function openBoardDialog(open) {
        win.boardsMain.editProject.checked = true;
        const dialog = open(boardsWaitRebuilt());
        verify(dialog, "the board's dialog");
        waitOpened(dialog);
        return dialog;
    }

    function openTrackName() {
        const main = win.timeLineMain;
        main.trackClicked(0, 0);
        waitOpened(main.trackMenu);
        const entry = findChild(main.trackMenu, "trackName");
        verify(entry);
        mouseClick(entry);
        waitOpened(main.inputRequester);
        return main.inputRequester;
    }

    // Each place where names are shown, in the order a user would go
    // through them: how to get there (returning the popup it opened, if
    // any) and which names it shows.
    function test_screens_data() {
        return [
            { "tag": "start on the groups screen", "open": () => null, "names": ["show", "group"] },
            { "tag": "light-show list", "open": () => openLoaded(() => clickEntry(1)), "names": ["show", "otherShow"] },
            { "tag": "patch list", "open": () => {
                    showModule(2);
                    clickListRow(win.fixturesMain.fixturesList, 0);
                    return null;
                }, "names": ["show", "fixture", "brand", "model", "mode"] },
            { "tag": "model chooser", "open": () => openPopup(win.fixturesMain.fixturesFromShow),
              "names": ["model", "mode"] },
            { "tag": "profile", "open": () => {
                    const dialog = openLoaded(() => win.fixturesMain.editProfile());
                    clickListRow(dialog.fixturesChannels.channelsList, 0);
                    return dialog;
                }, "names": ["channel", "levelFile"] },
            { "tag": "groups", "open": () => showModule(3), "names": ["group"] },
            { "tag": "plan's fixture", "open": () => hover(win.twoDView.itemOf("101")), "names": ["fixture"] },
            { "tag": "plan's groups", "open": () => openPopup(win.twoDView.groupsComboBox.popup),
              "names": ["group"] },
            { "tag": "generator", "open": () => {
                    showModule(4);
                    win.generatorMain.projectOpen(names.generator);
                    return null;
                }, "names": ["fixture", "channel"], "title": "generator" },
            { "tag": "generator's channels", "open": () => openPopup(win.generatorMain.channelsComboBox.popup),
              "names": ["channel"] },
            { "tag": "generator's levels", "open": () => openPopup(win.generatorMain.generatorLevels),
              "names": ["level"] },
            { "tag": "generator's channel requester", "open": () => {
                    const requester = openPopup(win.generatorMain.channelsRequester);
                    openPopup(requester.comboBox.popup);
                    return requester;
                }, "names": ["channel"] },
            { "tag": "generator's projects", "open": () => {
                    win.generatorMain.openProject();
                    waitOpened(win.generatorMain.fileRequester);
                    return win.generatorMain.fileRequester;
                }, "names": ["generator"] },
            { "tag": "boards", "open": () => {
                    showModule(5);
                    boardsWaitRebuilt();
                    return null;
                }, "names": ["page", "board", "button", "fader", "group"], "title": "boards" },
            { "tag": "boards' second window", "open": () => {
                    win.boardsMain.showChildWindowToggled(true);
                    tryVerify(() => win.boardsMain.childWindow.visible);
                    // Its page is built once its busy popup has been drawn.
                    const child = win.boardsMain.boardsChild;
                    tryVerify(() => !child.refreshTimer.running && !child.busyPopup.visible);
                    return win.boardsMain.childWindow;
                }, "root": () => win.boardsMain.childWindow, "names": ["page", "board", "button", "fader", "group"] },
            { "tag": "page rename", "open": () => openPopup(win.boardsMain.renamePageRequester), "names": ["page"] },
            { "tag": "button settings", "open": () => openBoardDialog(boards => boards[0].openSettings(boardsFormHandler.getButtonsList(0, 0)[0])),
              "names": ["button"] },
            { "tag": "fader settings", "open": () => openBoardDialog(boards => boards[1].openSettings(boardsFormHandler.getFadersList(0, 1)[0])),
              "names": ["fader"] },
            { "tag": "fader channels", "open": () => openBoardDialog(boards => boards[1].openChannels(boardsFormHandler.getFadersList(0, 1)[0])),
              "names": ["fixture", "channel"] },
            { "tag": "board creator", "open": () => openLoaded(() => win.boardsMain.openBoardCreator()),
              "names": ["group"] },
            { "tag": "timeline", "open": () => {
                    showModule(6);
                    win.timeLineMain.projectOpen(names.timeline);
                    return null;
                }, "names": [], "title": "timeline" },
            { "tag": "track name", "open": openTrackName, "names": ["track"] },
            { "tag": "stand-alone", "open": () => showModule(7), "names": [] }
        ];
    }

    // A picture that a show file names by a web address is looked for as a
    // local file, a name of the show's folder (a ":" is part of a name): it
    // is missing, so the screens draw it as missing without opening it,
    // tell no problem and fetch nothing.
    function test_screens(data) {
        opened = data.open();
        wait(100);
        const expected = data.names.map(kind => names[kind]);
        if (data.title)
            expected.push(names.show + " - " + names[data.title]);
        checkShown(data.root ? data.root() : win, expected, data.tag);
        compare(testSupport.problems(), [], data.tag + ": no problem told");
        testSupport.clearProblems();
    }
}
