import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"

// Stands in for the main window: it declares the ids and functions that the
// screens reach by name, records every call of those functions, and creates
// the screen under test inside its own scope so the names resolve as in the
// program. Screens and dialogs are created with create().
Item {
    id: mainWindow

    // Window properties the screens read.
    // (The file-browser stand-in configuration replaces appFormHandler by an
    // object with the file methods alone, hence the fallbacks.)
    property string softwareName: appFormHandler.softwareName || ""
    property int maxUniverses: typeof appFormHandler.maxUniverses === "function"
                               ? appFormHandler.maxUniverses() : 10
    property int leftFormsPartWidth: 340
    property bool mobileDevice: false
    property bool specialGeneratorOnly: typeof appFormHandler.specialGeneratorOnly === "function"
                                        && appFormHandler.specialGeneratorOnly()
    property int visibility: 2
    property alias titleLabel: titleLabel
    property alias beamsSwitch: beamsSwitch
    property alias stagescopeSwitch: stagescopeSwitch
    property alias dmxSwitch: dmxSwitch
    property alias contentItem: content
    property alias stackLayout: stackLayout
    property alias drawerMenu: drawerMenu
    property alias busyIndicatorPopup: busyIndicatorPopup
    property alias settings: settings

    // Every call of a stand-in function: { "name": ..., "args": [...] }.
    property var calls: []
    // What askForSaveAll answers.
    property bool askForSaveAllAnswer: false
    // The names of the pages (and of the 2D plan, "TwoDView") whose init()
    // ran, in call order.
    property var initOrder: []

    function record(name, args) {
        const list = calls.slice();
        list.push({ "name": name, "args": Array.prototype.slice.call(args) });
        calls = list;
    }

    function callsOf(name) {
        return calls.filter(call => call.name === name);
    }

    function clearCalls() {
        calls = [];
    }

    function gestKeys(event) {
        record("gestKeys", [event.key, event.modifiers]);
    }

    function setTitleLabel() {
        record("setTitleLabel", arguments);
    }

    function askForSaveAll(from) {
        record("askForSaveAll", [from]);
        return askForSaveAllAnswer;
    }

    function openLightShow() {
        record("openLightShow", arguments);
    }

    function openPreferences(skipPasswd) {
        record("openPreferences", [skipPasswd === true]);
    }

    function setFocusToCurrentModule() {
        record("setFocusToCurrentModule", arguments);
    }

    function saveScreenLayout() {
        record("saveScreenLayout", arguments);
    }

    // Creates the component at url (a "qrc:/Forms/..." screen or dialog)
    // inside the window, in this scope. Fails loudly when it cannot.
    function create(url, properties) {
        const component = Qt.createComponent(url);
        if (component.status !== Component.Ready) {
            console.warn("Cannot create " + url + ": " + component.errorString());
            return null;
        }
        const object = component.createObject(content, properties || {});
        if (!object)
            console.warn("Cannot create " + url);
        return object;
    }

    width: 1024
    height: 600

    Component.onCompleted: {
        for (const page of [background, fadersMain, fixturesMain, groupsMain, twoDView,
                            generatorMain, boardsMain, timeLineMain, standAloneMain])
            page.initCalled.connect(name => initOrder = initOrder.concat([name]));
    }

    Rectangle {
        anchors.fill: parent
        color: mainWindow.Material.backgroundColor
    }

    // The tool bar's controls that screens read and set.
    RowLayout {
        id: toolBar

        visible: false

        Label {
            id: titleLabel
        }
        Switch {
            id: beamsSwitch
        }
        Switch {
            id: stagescopeSwitch
        }
        Switch {
            id: dmxSwitch
        }
    }

    Item {
        id: content

        anchors.fill: parent

        StackLayout {
            id: stackLayout

            anchors.fill: parent
            currentIndex: 0

            PageStandIn {
                id: background
                name: "BackGround"
            }
            PageStandIn {
                id: fadersMain
                name: "Faders"
            }
            PageStandIn {
                id: fixturesMain
                name: "Fixtures"
            }
            PageStandIn {
                id: groupsMain
                name: "Groups"
            }
            PageStandIn {
                id: generatorMain
                name: "Generator"
            }
            PageStandIn {
                id: boardsMain
                name: "Boards"
            }
            PageStandIn {
                id: timeLineMain
                name: "TimeLine"
            }
            PageStandIn {
                id: standAloneMain
                name: "StandAlone"
            }
        }

        Loader {
            id: dialogFormLoader
        }

        Drawer {
            id: drawer

            width: 300
            height: mainWindow.height

            Item {
                id: drawerMenu

                property alias listView: drawerList

                anchors.fill: parent

                ListView {
                    id: drawerList

                    anchors.fill: parent
                    currentIndex: -1
                }
            }
        }

        // The program's own: the screens hand it the work it must wait for.
        BusyIndicatorPopup {
            id: busyIndicatorPopup
        }

        Popup {
            id: _2dview

            x: mainWindow.leftFormsPartWidth
            width: mainWindow.width - mainWindow.leftFormsPartWidth
            height: mainWindow.height

            PageStandIn {
                id: twoDView

                name: "TwoDView"
                anchors.fill: parent
            }
        }

        MessageRequester {
            id: messageNoDMXInterface

            title: qsTr("Warning")
            text: qsTr("No DMX interface found")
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
        property string extAppPassword: ""
        property bool midiClock: false
        property int midiClockDevice: 0
        property int midiClockDivisor: 24
        property bool twoDView_lassoSel: false
        property bool twoDView_lock: false
        property real twoDView_sizeDivider: 1
        property string boardsLastProject: ""
    }
}
