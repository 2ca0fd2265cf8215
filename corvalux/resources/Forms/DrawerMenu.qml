import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The drawer's list of modules and commands. Each module that produces DMX
// output carries a visualiser switch and a DMX switch; the boards and the
// timeline share the pair on their section band.
Item {
    id: drawerMenu

    property alias listView: listView
    property alias messageShutdown: messageShutdown
    readonly property int switchColumnWidth: 64
    readonly property var streamModules: ["Faders", "Fixtures", "Groups", "Generator", "Boards", "TimeLine"]

    // The module page of a drawer entry; -1 for the commands.
    function pageOf(index) {
        if (index === 0)
            return 1;
        return index >= 2 && index <= 7 ? index : -1;
    }

    function entryName(index) {
        return index >= 0 && index < entries.count ? entries.get(index).name : "";
    }

    function entryIcon(index) {
        return index >= 0 && index < entries.count ? entries.get(index).icon : "";
    }

    function entryEnabled(index) {
        return !settings.showOnlyLive || entries.get(index).onlyLiveOk;
    }

    // The name of the module page shown.
    function shownModule() {
        const page = stackLayout.children[stackLayout.currentIndex];
        return page ? page.name : "";
    }

    function isLiveModule(name) {
        return name === "Boards" || name === "TimeLine";
    }

    // A click on an entry.
    function activate(index) {
        if (!entryEnabled(index))
            return;
        switch (entryName(index)) {
        case "Lightshows":
            mainWindow.openLightShow();
            break;
        case "Preferences":
            mainWindow.openPreferences();
            break;
        case "About":
            mainWindow.openDialog("qrc:/Forms/About.qml");
            break;
        case "Quit":
            Qt.quit();
            break;
        case "Shutdown":
            messageShutdown.open();
            break;
        default:
            listView.currentIndex = index;
            stackLayout.currentIndex = pageOf(index);
            break;
        }
        drawer.close();
    }

    // The tool bar's switches follow the current entry.
    function applyCurrentEntry() {
        const name = entryName(listView.currentIndex);
        if (streamModules.indexOf(name) >= 0) {
            beamsSwitch.checked = appFormHandler.showBeams(name);
            stagescopeSwitch.enabled = true;
            stagescopeSwitch.checked = appFormHandler.stream3D(name);
            dmxSwitch.enabled = true;
            dmxSwitch.checked = appFormHandler.streamDMX(name);
        } else {
            beamsSwitch.checked = false;
            stagescopeSwitch.checked = false;
            stagescopeSwitch.enabled = false;
            dmxSwitch.checked = false;
            dmxSwitch.enabled = false;
        }
    }

    // Switching DMX output on with no interface warns; the output is switched
    // on all the same.
    function warnWithoutInterface(state) {
        if (state && appFormHandler.getInterfacesCount() === 0)
            messageNoDMXInterface.open();
    }

    function updateFadersScreen() {
        if (shownModule() === "Faders")
            fadersMain.updateFaders();
    }

    function row3DToggled(index, name, state) {
        appFormHandler.setStream3D(name, state);
        if (index === listView.currentIndex)
            stagescopeSwitch.checked = state;
    }

    function rowDMXToggled(index, name, state) {
        warnWithoutInterface(state);
        appFormHandler.setStreamDMX(name, state);
        updateFadersScreen();
        if (index === listView.currentIndex)
            dmxSwitch.checked = state;
    }

    function live3DToggled(state) {
        appFormHandler.stream3DLive = state;
        if (isLiveModule(shownModule()))
            stagescopeSwitch.checked = state;
    }

    function liveDMXToggled(state) {
        warnWithoutInterface(state);
        appFormHandler.streamDMXLive = state;
        updateFadersScreen();
        if (isLiveModule(shownModule()))
            dmxSwitch.checked = state;
    }

    // Ok of the shutdown question, replayed after each "not saved" No.
    function shutdownConfirmed() {
        if (!mainWindow.askForSaveAll(() => drawerMenu.shutdownConfirmed()))
            appFormHandler.shutDown();
    }

    ListModel {
        id: entries

        ListElement {
            name: "Faders"
            title: QT_TR_NOOP("Fader")
            icon: "qrc:/GFX/Icons/faders"
            menu: "DMX"
            threeD: true
            dmx: true
            onlyLiveOk: false
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "Lightshows"
            title: QT_TR_NOOP("Manage lightshows")
            icon: "qrc:/GFX/Icons/lightshow"
            menu: "Show"
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: true
            visibleOnMobile: true
        }
        ListElement {
            name: "Fixtures"
            title: QT_TR_NOOP("Fixtures")
            icon: "qrc:/GFX/Icons/fixtures"
            menu: "Setup"
            threeD: true
            dmx: true
            onlyLiveOk: false
            specialGeneratorOk: true
            visibleOnMobile: true
        }
        ListElement {
            name: "Groups"
            title: QT_TR_NOOP("Groups")
            icon: "qrc:/GFX/Icons/groups"
            menu: "Setup"
            threeD: true
            dmx: true
            onlyLiveOk: false
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "Generator"
            title: QT_TR_NOOP("Generator")
            icon: "qrc:/GFX/Icons/generator"
            menu: "Setup"
            threeD: true
            dmx: true
            onlyLiveOk: false
            specialGeneratorOk: true
            visibleOnMobile: true
        }
        ListElement {
            name: "Boards"
            title: QT_TR_NOOP("Boards")
            icon: "qrc:/GFX/Icons/buttons"
            menu: "Live"
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "TimeLine"
            title: QT_TR_NOOP("TimeLine")
            icon: "qrc:/GFX/Icons/timeline"
            menu: "Live"
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "StandAlone"
            title: QT_TR_NOOP("StandAlone")
            icon: "qrc:/GFX/Icons/standalone"
            menu: "StandAlone"
            threeD: false
            dmx: false
            onlyLiveOk: false
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "Preferences"
            title: QT_TR_NOOP("Preferences")
            icon: "qrc:/GFX/Icons/preferences"
            menu: "Misc."
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "About"
            title: QT_TR_NOOP("About")
            icon: "qrc:/GFX/Icons/about"
            menu: "Misc."
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "Quit"
            title: QT_TR_NOOP("Quit")
            icon: "qrc:/GFX/Icons/quit"
            menu: "Misc."
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: true
        }
        ListElement {
            name: "Shutdown"
            title: QT_TR_NOOP("Shutdown")
            icon: "qrc:/GFX/Icons/shutdown"
            menu: "Misc."
            threeD: false
            dmx: false
            onlyLiveOk: true
            specialGeneratorOk: false
            visibleOnMobile: false
        }
    }

    RowLayout {
        id: header

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 40
        spacing: 0

        Label {
            Layout.fillWidth: true
            leftPadding: 10
            text: qsTr("Module")
            font.bold: true
            color: Material.accent
        }
        Label {
            Layout.preferredWidth: drawerMenu.switchColumnWidth
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("3D")
            font.bold: true
            color: Material.accent
        }
        Label {
            Layout.preferredWidth: drawerMenu.switchColumnWidth
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("DMX")
            font.bold: true
            color: Material.accent
        }
    }

    ListView {
        id: listView

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true
        focus: true
        currentIndex: -1
        // Every row stays created, so the rows' switches keep their state
        // while the list scrolls.
        cacheBuffer: 10000
        model: entries

        ScrollIndicator.vertical: ScrollIndicator {
        }

        section.property: "menu"
        section.criteria: ViewSection.FullString
        section.delegate: Rectangle {
            id: band

            required property string section

            width: ListView.view.width
            height: mainWindow.specialGeneratorOnly ? 0 : 40
            visible: height > 0
            color: Material.primary

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    leftPadding: 10
                    text: band.section
                    font.bold: true
                }
                Item {
                    Layout.preferredWidth: drawerMenu.switchColumnWidth
                    Layout.fillHeight: true

                    StreamSwitch {
                        objectName: band.section === "Live" ? "live3DSwitch" : ""
                        anchors.centerIn: parent
                        visible: band.section === "Live"
                        focusPolicy: Qt.NoFocus
                        checked: appFormHandler.stream3DLive
                        onToggled: {
                            drawerMenu.live3DToggled(checked);
                            checked = Qt.binding(() => appFormHandler.stream3DLive);
                        }
                    }
                }
                Item {
                    Layout.preferredWidth: drawerMenu.switchColumnWidth
                    Layout.fillHeight: true

                    StreamSwitch {
                        objectName: band.section === "Live" ? "liveDMXSwitch" : ""
                        anchors.centerIn: parent
                        visible: band.section === "Live"
                        focusPolicy: Qt.NoFocus
                        checked: appFormHandler.streamDMXLive
                        onToggled: {
                            drawerMenu.liveDMXToggled(checked);
                            checked = Qt.binding(() => appFormHandler.streamDMXLive);
                        }
                    }
                }
            }
        }

        delegate: ItemDelegate {
            id: row

            required property int index
            required property var model
            readonly property string name: model.name
            readonly property bool threeD: model.threeD
            readonly property bool dmx: model.dmx
            property alias switch3D: switch3D
            property alias switchDMX: switchDMX
            readonly property bool shown: mainWindow.specialGeneratorOnly ? model.specialGeneratorOk : (!mainWindow.mobileDevice || model.visibleOnMobile)

            objectName: "entry_" + name
            width: ListView.view.width
            height: shown ? implicitHeight : 0
            visible: shown
            leftPadding: 10
            rightPadding: 0
            highlighted: ListView.isCurrentItem
            enabled: !settings.showOnlyLive || model.onlyLiveOk
            focusPolicy: Qt.NoFocus
            onClicked: drawerMenu.activate(index)

            contentItem: RowLayout {
                spacing: 0

                Image {
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    source: row.model.icon
                    sourceSize.width: 30
                    sourceSize.height: 30
                    opacity: row.enabled ? 1 : 0.35
                }
                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    text: qsTr(row.model.title)
                    font.bold: true
                    elide: Text.ElideRight
                    color: row.enabled ? row.Material.foreground : row.Material.hintTextColor
                }
                Item {
                    Layout.preferredWidth: drawerMenu.switchColumnWidth
                    Layout.preferredHeight: switch3D.implicitHeight

                    StreamSwitch {
                        id: switch3D

                        anchors.centerIn: parent
                        visible: row.threeD
                        focusPolicy: Qt.NoFocus
                        checked: row.threeD && appFormHandler.stream3D(row.name)
                        onToggled: drawerMenu.row3DToggled(row.index, row.name, checked)
                    }
                }
                Item {
                    Layout.preferredWidth: drawerMenu.switchColumnWidth
                    Layout.preferredHeight: switchDMX.implicitHeight

                    StreamSwitch {
                        id: switchDMX

                        anchors.centerIn: parent
                        visible: row.dmx
                        focusPolicy: Qt.NoFocus
                        checked: row.dmx && appFormHandler.streamDMX(row.name)
                        onToggled: drawerMenu.rowDMXToggled(row.index, row.name, checked)
                    }
                }
            }
        }

        onCurrentIndexChanged: drawerMenu.applyCurrentEntry()
    }

    MessageRequester {
        id: messageShutdown

        parent: stackLayout
        title: qsTr("Shutdown computer")
        text: qsTr("Are you sure you want to <b>completely shutdown the computer now</b> ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: drawerMenu.shutdownConfirmed()
    }
}
