import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import ImageItem 1.0
import GeneratorItems 1.0
import TimeLineItems 1.0
import "qrc:/Forms"
import "qrc:/Forms/Misc"
import "qrc:/Forms/Faders"
import "qrc:/Forms/Fixtures"
import "qrc:/Forms/Groups"
import "qrc:/Forms/Generator"
import "qrc:/Forms/Boards"
import "qrc:/Forms/TimeLine"
import "qrc:/Forms/StandAlone"
import "qrc:/Forms/2DView"
import "qrc:/Forms/Misc/md5.js" as Digest
import "qrc:/BaseControls"

// The one window of Corvalux: the tool bar, the drawer of modules, the stack
// of module screens, the 2D plan popup, the dialog loader and the user's
// settings. Screens reach the objects declared here by their ids.
ApplicationWindow {
    id: mainWindow

    readonly property string softwareName: appFormHandler.softwareName
    // Read once, when the window is created.
    readonly property int maxUniverses: appFormHandler.maxUniverses()
    readonly property int leftFormsPartWidth: 340
    readonly property bool mobileDevice: Qt.platform.os === "android" || Qt.platform.os === "ios"
    readonly property bool specialGeneratorOnly: appFormHandler.specialGeneratorOnly()
    property alias titleLabel: titleLabel
    // The name of the page shown (see moduleName()).
    readonly property string currentModuleName: {
        const page = stackLayout.children[stackLayout.currentIndex];
        return page ? page.name : "";
    }
    // The page of the maker's web site about the DMX interfaces lies below it.
    readonly property string makerWebSite: "https://www.orvane.example"
    // The maker's support pages that the About box links to.
    readonly property string makerForumPage: makerWebSite + "/forum"
    readonly property string makerManualPage: "https://download.orvane.example/user_guide.pdf"
    // The download page of each brand; "" is the general one.
    readonly property var makerDownloadPages: ({
            "Brellica": makerWebSite + "/download/brellica",
            "Marvendo": makerWebSite + "/download/marvendo",
            "Tallisk": makerWebSite + "/download/tallisk",
            "": makerWebSite + "/download"
        })

    // The parts of the window, by name, for whoever holds the window itself.
    property alias stackLayout: stackLayout
    property alias drawer: drawer
    property alias drawerMenu: drawerMenu
    property alias dialogFormLoader: dialogFormLoader
    property alias busyIndicatorPopup: busyIndicatorPopup
    property alias twoDViewPopup: _2dview
    property alias twoDView: twoDView
    property alias twoDViewButton: twoDViewButton
    property alias settings: settings
    property alias beamsSwitch: beamsSwitch
    property alias stagescopeSwitch: stagescopeSwitch
    property alias dmxSwitch: dmxSwitch
    property alias moduleIcon: moduleIcon
    property alias moduleNameLabel: moduleNameLabel
    property alias messageNoDMXInterface: messageNoDMXInterface
    property alias messageSureToQuit: messageSureToQuit
    property alias messageStopStandAlone: messageStopStandAlone
    property alias inputAdminPassword: inputAdminPassword
    property alias backgroundPage: background
    property alias fadersMain: fadersMain
    property alias fixturesMain: fixturesMain
    property alias groupsMain: groupsMain
    property alias generatorMain: generatorMain
    property alias boardsMain: boardsMain
    property alias timeLineMain: timeLineMain
    property alias standAloneMain: standAloneMain

    // True as soon as one screen has opened its "not saved" question; that
    // question's No marks its project and runs `from` again. A value still
    // being typed counts: it is committed before the screens are asked.
    function askForSaveAll(from) {
        commitFieldEdit();
        return generatorMain.askForSave(from) || boardsMain.askForSave(from) || timeLineMain.askForSave(from);
    }

    // A field edited without Return takes its text only as it loses the
    // keys, as when the user clicks elsewhere: the field holding them gives
    // them up now, so that its screen sees the edit (and marks its project)
    // before anything asks whether there is work to save.
    function commitFieldEdit() {
        const item = activeFocusItem;
        if (item && typeof item.editingFinished === "function")
            item.focus = false;
    }

    // The name of the page shown, read from the stack itself: handlers that
    // run as the page changes may come before the property follows.
    function moduleName() {
        const page = stackLayout.children[stackLayout.currentIndex];
        return page ? page.name : "";
    }

    function setTitleLabel() {
        let title = appFormHandler.getLightShowName();
        let project = "";
        const handlers = {
            "Generator": generatorFormHandler,
            "Boards": boardsFormHandler,
            "TimeLine": timeLineFormHandler
        };
        const handler = handlers[moduleName()];
        if (handler) {
            if (typeof handler.getProjectPath === "function")
                project = handler.getProjectPath();
            if (project === "")
                project = qsTr("New project");
        }
        if (project !== "")
            title += " - " + project;
        titleLabel.text = title;
    }

    function setFocusToCurrentModule() {
        const page = stackLayout.children[stackLayout.currentIndex];
        if (page)
            page.forceActiveFocus();
    }

    // After a popup of the window closes, the keys go back to the 2D plan
    // while it is open, else to the module shown.
    function restoreFocus() {
        // A dialog of the loader still open keeps the keys (the drawer may
        // finish closing after it opened).
        const dialog = dialogFormLoader.item;
        if (dialog && dialog.visible)
            dialog.forceActiveFocus();
        else if (_2dview.shown)
            _2dview.forceActiveFocus();
        else
            setFocusToCurrentModule();
    }

    // Drawer entry first: the pages read the tool-bar switches it sets while
    // they are being shown.
    function switchModule(entry, page) {
        drawerMenu.listView.currentIndex = entry;
        stackLayout.currentIndex = page;
    }

    // The screens forward their key presses here (the event, or a key code).
    function gestKeys(event) {
        // While a stand-alone upload or erase runs, or waits to start, no
        // key starts anything.
        if (settings.showOnlyLive || standAloneMain.busy)
            return;
        const key = typeof event === "object" && event !== null ? event.key : event;
        switch (key) {
        case Qt.Key_Back:
            Qt.quit();
            break;
        case Qt.Key_F2:
            switchModule(0, 1);
            break;
        case Qt.Key_F3:
            openLightShow();
            break;
        case Qt.Key_F4:
        case Qt.Key_F5:
        case Qt.Key_F6:
        case Qt.Key_F7:
        case Qt.Key_F8:
        case Qt.Key_F9:
            switchModule(key - Qt.Key_F4 + 2, key - Qt.Key_F4 + 2);
            break;
        case Qt.Key_F11:
            openPreferences();
            break;
        case Qt.Key_F12:
            openDialog("qrc:/Forms/About.qml");
            break;
        default:
            break;
        }
    }

    // Each opening creates the dialog afresh, replacing the one loaded before;
    // `properties` are set on it before it opens. Null when it cannot load.
    function openDialog(source, properties) {
        dialogFormLoader.source = "";
        dialogFormLoader.source = source;
        const dialog = dialogFormLoader.item;
        if (!dialog)
            return null;
        dialog.parent = dialogFormLoader.parent;
        for (const key in properties)
            dialog[key] = properties[key];
        dialog.open();
        return dialog;
    }

    function openLightShow() {
        // The show stays while a stand-alone upload or erase runs, or waits
        // to start.
        if (standAloneMain.busy)
            return;
        if (askForSaveAll(() => mainWindow.openLightShow()))
            return;
        openDialog("qrc:/Forms/LightShows.qml");
    }

    function openPreferences(skipPasswd) {
        if (skipPasswd === true || settings.adminPassword === "")
            openDialog("qrc:/Forms/Preferences/PreferencesMain.qml");
        else
            inputAdminPassword.open();
    }

    function saveScreenLayout() {
        settings.desktopAvailableWidth = Screen.desktopAvailableWidth;
        settings.desktopAvailableHeight = Screen.desktopAvailableHeight;
    }

    // A position stored under another screen layout is not used.
    function ensureValidWindowPosition() {
        if (settings.desktopAvailableWidth === Screen.desktopAvailableWidth && settings.desktopAvailableHeight === Screen.desktopAvailableHeight) {
            x = settings.window_x;
            y = settings.window_y;
        } else {
            x = Screen.width / 2 - width / 2;
            y = Screen.height / 2 - height / 2;
        }
    }

    function saveWindowState() {
        settings.window_visibility = visibility;
        if (visibility === Window.Windowed) {
            settings.window_x = x;
            settings.window_y = y;
            settings.window_width = width;
            settings.window_height = height;
        }
        saveScreenLayout();
    }

    // The drawer entry the stored `menu` may highlight: a module entry of the
    // page shown (in live-only mode, any module entry); nothing otherwise.
    function restoredEntry(page) {
        const entry = settings.menu;
        const entryPage = drawerMenu.pageOf(entry);
        if (entryPage < 0)
            return -1;
        return settings.showOnlyLive || entryPage === page ? entry : -1;
    }

    width: 1024
    height: 600
    minimumWidth: 320
    minimumHeight: 200
    visible: true
    title: softwareName

    Component.onCompleted: {
        // Every handler the screens rely on; a missing one is a broken start-up.
        const handlers = {
            "appFormHandler": typeof appFormHandler,
            "fadersFormHandler": typeof fadersFormHandler,
            "fixturesFormHandler": typeof fixturesFormHandler,
            "groupsFormHandler": typeof groupsFormHandler,
            "twoDViewFormHandler": typeof twoDViewFormHandler,
            "generatorFormHandler": typeof generatorFormHandler,
            "boardsFormHandler": typeof boardsFormHandler,
            "timeLineFormHandler": typeof timeLineFormHandler,
            "standAloneFormHandler": typeof standAloneFormHandler
        };
        for (const name in handlers) {
            if (handlers[name] !== "object") {
                console.error("Missing handler: " + name);
                Qt.exit(-1);
                return;
            }
        }
        console.debug("*** onCompleted : " + Qt.platform.os + " - " + appFormHandler.getArchitectureName() + " ***");
        width = settings.window_width;
        height = settings.window_height;
        ensureValidWindowPosition();
        const state = settings.window_visibility;
        // A damaged store never starts the program hidden.
        visibility = state >= Window.Windowed && state <= Window.FullScreen ? state : Window.Windowed;
        if (settings.theme === 0)
            Material.theme = Material.System;
        else if (settings.theme === 1)
            Material.theme = Material.Dark;
        else if (settings.theme === 2)
            Material.theme = Material.Light;
        const storedPage = settings.tab >= 0 && settings.tab <= 7 ? settings.tab : 0;
        const page = settings.showOnlyLive ? 5 : storedPage;
        drawerMenu.listView.currentIndex = restoredEntry(page);
        stackLayout.currentIndex = page;
        openDialog("qrc:/Forms/About.qml");
        setFocusToCurrentModule();
    }

    Component.onDestruction: console.debug("*** onDestruction ***")

    onClosing: close => {
        console.debug("*** onClosing ***");
        // An upload or erase under way is named first: stopping it leaves
        // the interface's memory incomplete.
        if (standAloneFormHandler.busy && !messageStopStandAlone.ok) {
            messageStopStandAlone.erasing = standAloneFormHandler.erasing;
            messageStopStandAlone.open();
            close.accepted = false;
            return;
        }
        if (appFormHandler.getInterfacesCount() !== 0 && !messageSureToQuit.ok) {
            messageSureToQuit.open();
            close.accepted = false;
            return;
        }
        // The fixture profile writes its model only as it closes: an open
        // one is closed first (an edit in one of its fields committed), so
        // that its save runs before the program ends.
        const dialog = dialogFormLoader.item;
        if (dialog && dialog.visible && dialog.savesAsItCloses === true) {
            commitFieldEdit();
            dialog.close();
        }
        if (askForSaveAll(() => mainWindow.close()))
            close.accepted = false;
        saveWindowState();
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/burger"
                onClicked: drawer.open()
            }
            Image {
                id: moduleIcon

                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                source: drawerMenu.entryIcon(drawerMenu.listView.currentIndex)
                sourceSize.width: 30
                sourceSize.height: 30
            }
            Label {
                id: moduleNameLabel

                Layout.leftMargin: 5
                Layout.rightMargin: 5
                text: mainWindow.currentModuleName
                font.bold: true
            }
            Label {
                id: titleLabel

                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.bold: true
            }
            StreamSwitch {
                id: beamsSwitch

                focusPolicy: Qt.NoFocus
                text: qsTr("Beams")
                enabled: ["Fixtures", "Groups", "Generator"].indexOf(mainWindow.currentModuleName) >= 0
                ToolTip {
                    visible: beamsSwitch.hovered && beamsSwitch.enabled
                    text: qsTr("Only when") + " " + mainWindow.currentModuleName + " " + qsTr("is open")
                }
                onToggled: stackLayout.children[stackLayout.currentIndex].showBeams()
            }
            StreamSwitch {
                id: stagescopeSwitch

                focusPolicy: Qt.NoFocus
                text: qsTr("Stagescope")
                onToggled: {
                    appFormHandler.setStream3D(mainWindow.moduleName(), checked);
                    const row = drawerMenu.listView.currentItem;
                    if (!drawerMenu.isLiveModule(mainWindow.moduleName()) && row && row.threeD)
                        row.switch3D.checked = checked;
                }
            }
            Image {
                objectName: "stagescopeDot"
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                source: appFormHandler.stagescopeConnected === true ? "qrc:/GFX/Icons/dot" : ""
                sourceSize.width: 16
                sourceSize.height: 16
            }
            StreamSwitch {
                id: dmxSwitch

                focusPolicy: Qt.NoFocus
                text: qsTr("DMX")
                onToggled: {
                    if (checked && appFormHandler.getInterfacesCount() === 0)
                        messageNoDMXInterface.open();
                    appFormHandler.setStreamDMX(mainWindow.moduleName(), checked);
                    const row = drawerMenu.listView.currentItem;
                    if (!drawerMenu.isLiveModule(mainWindow.moduleName()) && row && row.dmx)
                        row.switchDMX.checked = checked;
                }
            }
            Image {
                objectName: "dmxDot"
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                source: appFormHandler.dmxConnected ? "qrc:/GFX/Icons/dot" : ""
                sourceSize.width: 16
                sourceSize.height: 16
            }
            ToolButton {
                id: twoDViewButton

                // Whether the plan was open when the press began: a press
                // outside the plan closes it before the click arrives.
                property bool planWasOpen: false

                Layout.preferredWidth: 100
                focusPolicy: Qt.NoFocus
                enabled: mainWindow.currentModuleName === "Fixtures" || mainWindow.currentModuleName === "Generator"
                font.bold: true
                font.capitalization: Font.Capitalize
                text: _2dview.visible ? "" : qsTr("2DView")
                icon.source: _2dview.visible ? "qrc:/GFX/Icons/right_arrow" : ""
                onPressed: planWasOpen = _2dview.visible
                onClicked: {
                    if (planWasOpen)
                        _2dview.close();
                    else
                        _2dview.open();
                }
            }
        }
    }

    StackLayout {
        id: stackLayout

        anchors.fill: parent
        currentIndex: 0

        Component.onCompleted: mainWindow.setTitleLabel()

        onCurrentIndexChanged: {
            settings.tab = currentIndex;
            mainWindow.setTitleLabel();
            // A screen that opened the 2D plan as it was shown leaves the
            // keys to the plan.
            if (!_2dview.shown)
                mainWindow.setFocusToCurrentModule();
        }

        Background {
            id: background
        }
        FadersMain {
            id: fadersMain
        }
        FixturesMain {
            id: fixturesMain
        }
        GroupsMain {
            id: groupsMain
        }
        GeneratorMain {
            id: generatorMain
        }
        BoardsMain {
            id: boardsMain
        }
        TimeLineMain {
            id: timeLineMain
        }
        StandAloneMain {
            id: standAloneMain
        }
    }

    Drawer {
        id: drawer

        width: 300
        height: mainWindow.height

        onClosed: mainWindow.restoreFocus()

        // The style draws the drawer through its shadow, which the software
        // renderer cannot draw: a plain panel with its edge line.
        background: Rectangle {
            color: drawer.Material.dialogColor

            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: drawer.Material.dividerColor
            }
        }

        DrawerMenu {
            id: drawerMenu

            anchors.fill: parent
        }
    }

    Connections {
        target: drawerMenu.listView

        function onCurrentIndexChanged() {
            settings.menu = drawerMenu.listView.currentIndex;
        }
    }

    Popup {
        id: _2dview

        // Open or opening: set as soon as it is asked to open, cleared as
        // soon as it is asked to close (the slide takes a while).
        property bool shown: false

        x: parent.width - width
        y: 0
        width: parent.width - mainWindow.leftFormsPartWidth - 15
        height: parent.height
        padding: 0
        modal: false
        focus: true
        // On the groups screen the plan is part of the screen: only code
        // closes it there. Escape never closes it.
        closePolicy: mainWindow.currentModuleName === "Groups" ? Popup.NoAutoClose : Popup.CloseOnPressOutside

        enter: Transition {
            NumberAnimation {
                property: "x"
                from: _2dview.parent.width
                to: _2dview.parent.width - _2dview.width
                duration: 250
            }
        }
        exit: Transition {
            NumberAnimation {
                property: "x"
                to: _2dview.parent.width
                duration: 250
            }
        }

        background: Rectangle {
            color: _2dview.Material.dialogColor
            opacity: 0.9
        }

        onAboutToShow: shown = true
        onAboutToHide: shown = false
        onClosed: twoDView.requestItem = null

        TwoDView {
            id: twoDView

            anchors.fill: parent
        }
    }

    Loader {
        id: dialogFormLoader

        parent: mainWindow.contentItem.parent
    }

    Connections {
        target: dialogFormLoader.item
        ignoreUnknownSignals: true

        function onClosed() {
            mainWindow.restoreFocus();
        }
    }

    BusyIndicatorPopup {
        id: busyIndicatorPopup
    }

    MessageRequester {
        id: messageNoDMXInterface

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("No DMX interface was detected.\nWould you like to learn more about our DMX interfaces?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: Qt.openUrlExternally(mainWindow.makerWebSite + "/dmx-interfaces")
        onClosed: mainWindow.restoreFocus()
    }

    MessageRequester {
        id: messageSureToQuit

        // Set by Yes: later close requests no longer ask.
        property bool ok: false

        title: qsTr("Warning")
        text: qsTr("Are you sure you want to quit ?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            ok = true;
            Qt.quit();
        }
        onRejected: ok = false
        onClosed: mainWindow.restoreFocus()
    }

    // Closing the window while an upload or erase runs. Yes quits: the
    // driver is closed with the program, which ends the transfer where it
    // is. No lets it run to its end; the window stays until closed again.
    // The question goes when the work it names ends, as its result shows:
    // closing the window again asks as it does when nothing runs.
    MessageRequester {
        id: messageStopStandAlone

        // Set by Yes: the quit that follows does not ask again.
        property bool ok: false
        // What runs, set as the question opens.
        property bool erasing: false
        // Closed by the end of the work, or answered after it: what shows
        // then (the result, the usual question) keeps the keys.
        property bool overtaken: false

        plainText: true
        title: qsTr("Warning")
        text: erasing ? qsTr("The interface's memory is being erased. Quitting now stops the erase and leaves the interface's memory incomplete.\nQuit all the same?") : qsTr("The data is being uploaded into the interface. Quitting now stops the upload and leaves the interface's memory incomplete.\nQuit all the same?")
        height: 280
        standardButtons: Dialog.Yes | Dialog.No
        onAboutToShow: overtaken = false
        onAccepted: {
            // A Yes that comes once the work has ended stops nothing: the
            // window's close is asked as usual.
            if (!standAloneFormHandler.busy) {
                overtaken = true;
                mainWindow.close();
                return;
            }
            ok = true;
            // The general question is answered by this one.
            messageSureToQuit.ok = true;
            Qt.quit();
        }
        onClosed: {
            if (overtaken)
                overtaken = false;
            else
                mainWindow.restoreFocus();
        }

        Connections {
            function onBusyChanged() {
                if (!standAloneFormHandler.busy && messageStopStandAlone.visible) {
                    messageStopStandAlone.overtaken = true;
                    messageStopStandAlone.close();
                }
            }

            target: standAloneFormHandler
        }
    }

    InputRequester {
        id: inputAdminPassword

        parent: stackLayout
        title: qsTr("Admin password")
        text: qsTr("Please enter admin password")
        textField.echoMode: TextInput.PasswordEchoOnEdit
        onAccepted: {
            if (Digest.md5(string) === settings.adminPassword)
                mainWindow.openPreferences(true);
        }
        onClosed: {
            if (!dialogFormLoader.item || !dialogFormLoader.item.visible)
                mainWindow.restoreFocus();
        }
    }

    Settings {
        id: settings

        property int window_x: 0
        property int window_y: 0
        property int window_width: 1024
        property int window_height: 600
        property int window_visibility: 2
        property int desktopAvailableWidth: 0
        property int desktopAvailableHeight: 0
        property int tab: 0
        property int menu: -1
        property string lastImagePath: ""
        property string lastMediaPath: ""
        property string language: Qt.locale().name.substring(0, 2)
        property int theme: 0
        property string adminPassword: ""
        property bool showVirtualKeyboard: false
        property bool showOnlyLive: false
        property bool hideBoardsEdit: false
        property bool midiClock: false
        property int midiClockDevice: 0
        property int midiClockDivisor: 24
        property bool twoDView_lassoSel: false
        property bool twoDView_lock: false
        property real twoDView_sizeDivider: 1
        property string boardsLastProject: ""

        // The application handler holds these; a stored value that differs
        // from the default reaches it while the store is read.
        onMidiClockChanged: appFormHandler.setMidiClock(midiClock)
        onMidiClockDeviceChanged: appFormHandler.setMidiClockDevice(midiClockDevice)
        onMidiClockDivisorChanged: appFormHandler.setMidiClockDivisor(midiClockDivisor)
    }
}
