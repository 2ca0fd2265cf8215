import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// Chooses the texture of one wall: the known wall textures, a preview of
// the chosen one, and a button that brings in an image of the user's own.
Dialog {
    id: textureLoader

    property string nameTex: ""
    // The wall: 0 floor, 1 roof, 2 left, 3 right, 4 back, 5 front.
    property int idplan: -1
    property alias liste: listTexture
    property alias openDialog: openDialog

    // The library's file first, then the show's own, else white.
    function getTexture() {
        if (nameTex === "")
            return "qrc:/fixtures/white.png";
        // A file beyond the pictures' bounds is drawn as missing.
        const library = theScene.sceneInfo.pathTexture + nameTex;
        if (theScene.isDrawablePicture(library))
            return String(theScene.fileUrl(library));
        const own = theScene.getPathSave() + "textures/walls/" + nameTex;
        if (theScene.isDrawablePicture(own))
            return String(theScene.fileUrl(own));
        return "qrc:/fixtures/white.png";
    }

    // The row of the chosen name, or none: a highlighted row is what Ok
    // gives the wall.
    function showChosenRow() {
        if (listTexture.currentIndex >= 0 && rowName(listTexture.currentIndex) === nameTex)
            return;
        let row = -1;
        for (let i = 0; nameTex !== "" && i < importTextures.rowCount(); ++i) {
            if (rowName(i) === nameTex) {
                row = i;
                break;
            }
        }
        listTexture.currentIndex = row;
    }

    function rowName(row) {
        return importTextures.data(importTextures.index(row, 0), Qt.UserRole + 1);
    }

    title: qsTr("Texture loader")
    width: 550
    height: 450
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    modal: false
    standardButtons: Dialog.Cancel | Dialog.Ok

    onAboutToShow: showChosenRow()

    // The stage box exists only from the first scene load on; the record
    // takes the name before that too.
    onAccepted: {
        theScene.sceneInfo.setChangeTexture(idplan, nameTex);
        if (sceneRoot.env && idplan >= 0 && idplan <= 5)
            sceneRoot.env.changeTexture(idplan, nameTex);
    }

    OpenDialog {
        id: openDialog

        liste: listTexture
    }

    GridLayout {
        id: grid

        anchors.fill: parent
        columns: 2
        rows: 2

        Label {
            id: labelTexture

            Layout.row: 0
            Layout.column: 0
            Layout.preferredHeight: 60
            Layout.fillWidth: true
            text: qsTr("Texture")
            verticalAlignment: Text.AlignVCenter
        }

        Item {
            Layout.row: 0
            Layout.column: 1
            Layout.preferredHeight: 60
            Layout.fillWidth: true

            RoundButton {
                id: addButton

                objectName: "addButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: parent.height - 20
                height: parent.height - 20
                padding: 0
                icon.source: "qrc:/GFX/add.svg"
                onClicked: openDialog.showDialog()
                background: Rectangle {
                    radius: width / 2
                    color: addButton.pressed ? "#aaaaaa" : "#dddddd"
                }
            }
        }

        // The two cells share the width evenly, whatever the size of the
        // picture on show.
        Rectangle {
            Layout.row: 1
            Layout.column: 0
            Layout.preferredWidth: (grid.width - grid.columnSpacing) / 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "transparent"
            border.color: "#888888"

            ListView {
                id: listTexture

                objectName: "listTexture"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: importTextures
                // No row looks chosen before one is.
                currentIndex: -1
                highlightMoveDuration: 0
                highlight: Rectangle {
                    width: listTexture.width
                    height: 50
                    color: textureLoader.Material.accent
                }

                delegate: Item {
                    required property int index
                    required property string type

                    width: listTexture.width
                    height: 50

                    Label {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        text: type
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onClicked: {
                            listTexture.currentIndex = index;
                            textureLoader.nameTex = type;
                        }
                    }
                }
            }
        }

        Image {
            id: preview

            objectName: "preview"
            Layout.row: 1
            Layout.column: 1
            Layout.preferredWidth: (grid.width - grid.columnSpacing) / 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            fillMode: Image.PreserveAspectFit
            source: textureLoader.getTexture()
        }
    }
}
