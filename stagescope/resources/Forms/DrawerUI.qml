import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The drawer menu: the edit-mode switch and the entries that open the
// settings screens, the screen capture and the About box. It keeps no state
// of its own: the mode lives in sceneRoot.modeEdition, each screen's state
// in its own visible flag.
Drawer {
    id: drawer

    // The mode of a loaded scene; the switch follows it.
    function selectEdition(edition) {
        sceneRoot.modeEdition = edition;
    }

    // Every entry stays enabled whether the link is up or not.
    function modeConnecte(etat) {
    }

    function choose(name) {
        switch (name) {
        case "Stage":
            drawer.visible = false;
            rectscene.visible = !rectscene.visible;
            settings3d.visible = false;
            break;
        case "TrussCreator":
            drawer.visible = false;
            trussCreator.visible = true;
            settings3d.visible = false;
            break;
        case "3DParameters":
            settings3d.visible = true;
            trussCreator.visible = false;
            drawer.visible = false;
            break;
        case "Network":
            drawer.visible = false;
            ipsettingsUI.visible = true;
            break;
        case "Preferences":
            drawer.visible = false;
            preferencesUI.visible = true;
            break;
        case "Capture":
            // Taken once the tool bar and the add button are gone.
            buttonAddobj.visible = false;
            headertool.visible = false;
            drawer.visible = false;
            theScene.capturer();
            break;
        case "About":
            splashScreen.visible = true;
            break;
        }
    }

    x: 0
    y: 0
    width: 260
    height: theWin.height
    edge: Qt.LeftEdge
    opacity: 1

    // The mode, however it changed (the switch, a loaded scene), is applied
    // the same way.
    Connections {
        function onModeEditionChanged() {
            sceneRoot.changeMode(sceneRoot.modeEdition);
        }

        target: sceneRoot
    }

    ListView {
        id: menuList

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        section.property: "menu"
        section.criteria: ViewSection.FullString

        model: ListModel {
            ListElement {
                name: "Stage"
                title: qsTr("Stage settings")
                icon: "/GFX/stage_settings.svg"
                menu: qsTr("Edit mode")
            }

            ListElement {
                name: "TrussCreator"
                title: qsTr("Truss creator")
                icon: "/GFX/truss_creator.svg"
                menu: qsTr("Edit mode")
            }

            ListElement {
                name: "3DParameters"
                title: qsTr("3D parameters")
                icon: "qrc:/GFX/3D_parameters.svg"
                menu: qsTr("Settings")
            }

            ListElement {
                name: "Network"
                title: qsTr("Network settings")
                icon: "qrc:/GFX/communication.svg"
                menu: qsTr("Settings")
            }

            ListElement {
                name: "Preferences"
                title: qsTr("Preferences")
                icon: "qrc:/GFX/Preferences.svg"
                menu: qsTr("Settings")
            }

            ListElement {
                name: "Capture"
                title: qsTr("Screen capture")
                icon: "qrc:/GFX/screenshot.svg"
                menu: qsTr("Misc.")
            }

            ListElement {
                name: "About"
                title: qsTr("About")
                icon: "qrc:/GFX/about.svg"
                menu: qsTr("Misc.")
            }
        }

        section.delegate: Rectangle {
            required property string section

            width: ListView.view.width
            height: 40
            color: drawer.Material.primary

            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                padding: 10
                text: parent.section
                font.bold: true
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.section === qsTr("Edit mode")

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    source: "/GFX/edit.svg"
                    sourceSize: Qt.size(24, 24)
                }

                Switch {
                    id: editSwitch

                    objectName: "editSwitch"
                    height: 40
                    checked: sceneRoot.modeEdition
                    onToggled: {
                        sceneRoot.modeEdition = checked;
                        // A flip replaces the binding; the switch keeps
                        // following the mode after it.
                        checked = Qt.binding(() => sceneRoot.modeEdition);
                    }
                }
            }
        }

        delegate: ItemDelegate {
            required property var model

            objectName: "entry" + model.name
            width: ListView.view.width
            leftPadding: 5
            text: model.title
            font.bold: true
            icon.source: model.icon
            icon.width: 30
            icon.height: 30
            icon.color: "transparent"
            spacing: 10
            onClicked: drawer.choose(model.name)
        }
    }
}
