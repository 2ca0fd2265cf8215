import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick3D
import "qrc:/BaseControls"

// The object import dialog: a category and a model of the object library,
// the model turning in a small preview with its number of faces, and OK
// places a new decor object at the stage origin.
Dialog {
    id: importer

    // The preview's component, freed at every close.
    property var theViewer: null
    property int nbTri: 0

    // The model chosen, as "category/model.obj"; empty without one.
    function chosenModel() {
        if (comboObj.count === 0 || comboObj.currentIndex < 0)
            return "";
        return comboCat.currentText + "/" + comboObj.currentText;
    }

    function showChosenModel() {
        const pathobj = chosenModel();
        if (pathobj === "")
            view.removePreview();
        else
            view.addObject(pathobj);
    }

    function addChosenObject() {
        if (chosenModel() === "")
            return;
        const cat = comboCat.currentText;
        const obj = comboObj.currentText;
        const path = theScene.getPathObjet() + cat + "/" + obj;
        const texture = theScene.getTexture(path);
        const base = obj.replace(".obj", "");
        const name = base + sceneRoot.generateNameId(base);
        const shortPath = (cat + "/" + obj).replace(".obj", "");
        sceneRoot.addObject(true, sceneRoot.instances.length, shortPath, name, path, Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(1, 1, 1, 1), texture);
        sceneRoot.deselectAsTheButton();
        theScene.setObjectsModified(true);
        view.removePreview();
        view.visible = false;
    }

    title: qsTr("Object import")
    width: 450
    height: 430
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    standardButtons: Dialog.Ok | Dialog.Cancel

    onOpened: {
        if (!view.visible)
            buildLater.restart();
    }
    onAccepted: addChosenObject()
    onRejected: {
        if (view.theObject)
            view.theObject.activateAnim(false);
    }
    // The build waits no longer once closing has begun: the closing
    // transition can outlast its delay on a busy machine.
    onAboutToHide: buildLater.stop()
    // Whatever closed the dialog; a build still to come would turn a
    // preview nobody sees and leave the next opening without one.
    onClosed: {
        buildLater.stop();
        view.visible = false;
        if (view.theObject)
            view.theObject.activateAnim(false);
        if (theViewer) {
            theViewer.destroy();
            theViewer = null;
        }
    }

    Timer {
        id: buildLater

        interval: 500
        onTriggered: {
            view.visible = true;
            importer.showChosenModel();
        }
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        rows: 4
        rowSpacing: 10

        Label {
            Layout.row: 0
            Layout.column: 0
            text: qsTr("Category")
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
        }

        ComboBox {
            id: comboCat

            objectName: "comboCat"
            Layout.row: 0
            Layout.column: 1
            Layout.fillWidth: true
            model: categories
            textRole: "type"
            currentIndex: 0
            onActivated: index => {
                theScene.changeCategory(index);
                comboObj.currentIndex = 0;
                importer.showChosenModel();
            }
        }

        Label {
            Layout.row: 1
            Layout.column: 0
            text: qsTr("Objects")
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
        }

        ComboBox {
            id: comboObj

            objectName: "comboObj"
            Layout.row: 1
            Layout.column: 1
            Layout.fillWidth: true
            model: importObjets
            textRole: "type"
            currentIndex: 0
            onActivated: importer.showChosenModel()
        }

        Label {
            Layout.row: 2
            Layout.column: 0
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            text: qsTr("View")
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
        }

        Label {
            id: faceCount

            objectName: "faceCount"
            Layout.row: 3
            Layout.column: 0
            Layout.preferredHeight: 30
            Layout.alignment: Qt.AlignBottom
            text: qsTr("Face number") + " " + importer.nbTri
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
        }

        View3D {
            id: view

            property var theObject: null

            // pathobj: the category, "/" and the model's file name.
            function addObject(pathobj) {
                const path = theScene.getPathObjet() + pathobj;
                const texture = theScene.getTexture(path);
                removePreview();
                if (importer.theViewer)
                    importer.theViewer.destroy();
                importer.theViewer = Qt.createComponent("ObjectStagescopeer.qml");
                theObject = importer.theViewer.createObject(previewScene, {
                        "path": path,
                        "texname": texture
                    });
                if (importer.visible)
                    theObject.activateAnim(true);
                importer.nbTri = theObject.nbTriangle;
            }

            function removePreview() {
                if (theObject) {
                    theObject.destroy();
                    theObject = null;
                }
                importer.nbTri = 0;
            }

            objectName: "view"
            Layout.row: 2
            Layout.column: 1
            Layout.rowSpan: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: false
            renderMode: View3D.Offscreen
            camera: previewCamera
            environment: SceneEnvironment {
                clearColor: "#303030"
                backgroundMode: SceneEnvironment.Color
            }

            Node {
                id: previewScene
            }

            PointLight {
                position: Qt.vector3d(0, 30, 50)
                quadraticFade: 0
                brightness: 0.5
            }

            PerspectiveCamera {
                id: previewCamera

                readonly property real distance: view.theObject ? view.theObject.maxSize : -1

                fieldOfView: 45
                clipNear: 0.1
                clipFar: 1000
                eulerRotation.x: -30
                position: distance < 0 ? Qt.vector3d(0, 20, 50) : Qt.vector3d(0, distance, distance)
            }
        }
    }
}
