import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The scene node of one decor object: its model with its own lit material,
// its placement and the editing calls of the picking, the scene root and the
// panels. Each edit is kept in the object's element.
// The node's own position is the object's placement; nodeobject sits at the
// pivot of its group rotation, which the object keeps apart from its own.
Node {
    id: objetRoot

    // Given by the scene root.
    property int identif: 0
    property string nameId: "???"
    property string path: ""
    property string shortpath: ""
    property real rotX: 0
    property real rotY: 0
    property real rotZ: 0
    property real rotXGrp: 0
    property real rotYGrp: 0
    property real rotZGrp: 0
    property real scaleX: 1
    property real scaleY: 1
    property real scaleZ: 1
    property color couleur: "gray"
    property string texname: ""

    // Own state.
    readonly property int type: 0
    property bool selected: false
    property vector3d decalXYZ: Qt.vector3d(0, 0, 0)
    property LightingMaterial matc: null

    function scenePlacement() {
        return objetRoot.parent ? objetRoot.parent.mapPositionToScene(position) : position;
    }

    function updateTransform(mustsave) {
        elements.setPosition(identif, scenePlacement());
        elements.setRotation(identif, Qt.vector3d(rotX, rotY, rotZ));
        elements.setRotationGroupe(identif, Qt.vector3d(rotXGrp, rotYGrp, rotZGrp));
        elements.setScale(identif, Qt.vector3d(scaleX, scaleY, scaleZ));
        if (mustsave)
            theScene.setObjectsModified(true);
    }

    // A selected object is drawn red on white; deselected, its own colour and
    // texture come back.
    function select(etat) {
        modele.isPicked = etat;
        selected = etat;
        if (!matc)
            return;
        matc.setColor(couleur, etat);
        if (etat)
            matc.setTextureDiffuse("qrc:/fixtures/white.png");
        else
            initTexture();
    }

    function multiSelect(last) {
        if (matc)
            matc.setTextureDiffuse("qrc:/fixtures/white.png");
    }

    function initTexture() {
        if (matc)
            matc.setTextureDiffuse(texname === "" ? "qrc:/fixtures/white.png" : String(theScene.fileUrl(texname)));
    }

    function forcePosition() {
    }

    function setColorComponent(component, v) {
        const c = couleur;
        couleur = Qt.rgba(component === 0 ? v / 255 : c.r, component === 1 ? v / 255 : c.g, component === 2 ? v / 255 : c.b, c.a);
        theScene.setObjectsModified(true);
        elements.setColor(identif, couleur);
    }

    function setRed(v) {
        setColorComponent(0, v);
    }

    function setGreen(v) {
        setColorComponent(1, v);
    }

    function setBlue(v) {
        setColorComponent(2, v);
    }

    function translateX(d) {
        position = Qt.vector3d(position.x + d, position.y, position.z);
        updateTransform(true);
    }

    function translateY(d) {
        position = Qt.vector3d(position.x, position.y + d, position.z);
        updateTransform(true);
    }

    function translateZ(d) {
        position = Qt.vector3d(position.x, position.y, position.z + d);
        updateTransform(true);
    }

    function rotateX(a) {
        rotX += a;
        updateTransform(true);
    }

    function rotateY(a) {
        rotY += a;
        updateTransform(true);
    }

    function rotateZ(a) {
        rotZ += a;
        updateTransform(true);
    }

    function rotGrpX(a) {
        rotXGrp += a;
        updateTransform(true);
    }

    function rotGrpY(a) {
        rotYGrp += a;
        updateTransform(true);
    }

    function rotGrpZ(a) {
        rotZGrp += a;
        updateTransform(true);
    }

    function scalingX(d) {
        scaleX += d;
        updateTransform(true);
    }

    function scalingY(d) {
        scaleY += d;
        updateTransform(true);
    }

    function scalingZ(d) {
        scaleZ += d;
        updateTransform(true);
    }

    function beforeDestroy() {
        theScene.addNbFaces(-objGeometry.nbFaces);
    }

    function cacher() {
        objetRoot.destroy();
    }

    Component.onCompleted: {
        matc = Qt.createComponent("LightingMaterial.qml").createObject(sceneRoot);
        initTexture();
        matc.setColor(couleur, false);
        theScene.addNbFaces(objGeometry.nbFaces);
    }
    // The material lives under the scene root: else every show reload would
    // leave the old ones alive.
    Component.onDestruction: {
        if (matc)
            matc.destroy();
    }

    Node {
        id: nodeobject

        position: objetRoot.decalXYZ.minus(objetRoot.position)
        eulerRotation: Qt.vector3d(objetRoot.rotXGrp, -objetRoot.rotYGrp, objetRoot.rotZGrp)

        Model {
            id: modele

            property bool isPicked: false

            function getRoot() {
                return objetRoot;
            }

            position: objetRoot.position.minus(objetRoot.decalXYZ)
            eulerRotation: Qt.vector3d(objetRoot.rotX, -objetRoot.rotY, objetRoot.rotZ)
            scale: Qt.vector3d(0.04 * objetRoot.scaleX, 0.04 * objetRoot.scaleY, 0.04 * objetRoot.scaleZ)
            pickable: true
            geometry: ObjGeometry {
                id: objGeometry

                path: objetRoot.path
            }
            materials: objetRoot.matc ? [objetRoot.matc] : []

            BoundingBox {
                visible: objetRoot.selected
                dim: objGeometry.size
                center: objGeometry.center
            }
        }
    }
}
