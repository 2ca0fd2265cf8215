import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// The scene node of one light: its body (base, arm, head), its placement and
// the editing calls of the picking, the scene root and the panels. Each
// edit is kept in the light's placement record. The beam, the lens flare
// and the light's row of the effect texture join it later.
// The node's own position is the fixture's placement; nodeobject sits at the
// pivot of a pending group rotation, so the body turns about that pivot.
Node {
    id: fixtureRoot

    // Given by the scene root.
    property int identif: 0
    property int indexModel: 0
    property string nameId: "???"
    property string path: ""
    property string pathobj: ""
    property real rotX: 0
    property real rotY: 0
    property real rotZ: 0
    property real scaleX: 1
    property real scaleY: 1
    property real scaleZ: 1
    property color couleur: "gray"
    property string texname: ""
    property real numRoue: 0
    property bool inversePan: false
    property bool inverseTilt: false
    property bool inverseIris: false
    property bool inverseDimmer: false
    property real angleBeam: 12

    // Own state.
    readonly property int type: 1
    property bool selected: false
    property vector3d decalXYZ: Qt.vector3d(0, 0, 0)
    property real rotXGrp: 0
    property real rotYGrp: 0
    property real rotZGrp: 0
    property vector3d couleurSelected: Qt.vector3d(0.8, 0, 0)
    property real power: 1.0
    property int amplitudePan: 360
    property int amplitudeTilt: 180
    property int hasiris: 1
    property int hasdimmer: 1
    property int hasshutter: 1

    function faces() {
        return basemodel.geometry.nbFaces + brasmodel.geometry.nbFaces + tetemodel.geometry.nbFaces;
    }

    // Patch, inversions and capabilities of the light, right after creation.
    function initPatch(universes, address, numroue, invPan, invTilt, invDimmer, invIris, anglebeam, maxRoue, maxGobos, puissance, hiris, hdimmer, hshutter, htrichro, hwheelcolor) {
        inversePan = invPan;
        inverseTilt = invTilt;
        inverseDimmer = invDimmer;
        inverseIris = invIris;
        hasiris = hiris ? 1 : 0;
        hasdimmer = hdimmer ? 1 : 0;
        hasshutter = hshutter ? 1 : 0;
        amplitudePan = lighting.amplitudePan(identif);
        amplitudeTilt = lighting.amplitudeTilt(identif);
        angleBeam = anglebeam;
        power = puissance;
        if (path.indexOf("moving_head_spot") < 0 && path.indexOf("scanner") < 0)
            angleBeam = angleBeam * 1.1;
    }

    // The start values of the light's row of the effect texture.
    function initEffect() {
    }

    function setShaderPosition() {
    }

    function setShaderOrientation() {
    }

    // The placement as the scene root sees it, without a pending group
    // rotation.
    function scenePlacement() {
        return fixtureRoot.parent ? fixtureRoot.parent.mapPositionToScene(position) : position;
    }

    function updateTransform(mustsave) {
        lighting.setPositionId(nameId, scenePlacement());
        lighting.setRotationId(nameId, Qt.vector3d(rotX + rotXGrp, rotY + rotYGrp, rotZ + rotZGrp));
        lighting.setScaleId(nameId, Qt.vector3d(scaleX, scaleY, scaleZ));
        if (mustsave)
            theScene.setPathModified(true);
    }

    function select(etat) {
        basemodel.isPicked = etat;
        brasmodel.isPicked = etat;
        tetemodel.isPicked = etat;
        selected = etat;
        if (!etat) {
            // A pending group rotation becomes the fixture's own placement.
            const p = fixtureRoot.parent ? fixtureRoot.parent.mapPositionFromScene(base.scenePosition) : base.scenePosition;
            rotX += rotXGrp;
            rotY += rotYGrp;
            rotZ += rotZGrp;
            rotXGrp = 0;
            rotYGrp = 0;
            rotZGrp = 0;
            decalXYZ = Qt.vector3d(0, 0, 0);
            position = p;
            updateTransform(false);
            couleurSelected = Qt.vector3d(0.8, 0, 0);
        }
    }

    function multiSelect(last) {
    }

    function forcePosition() {
    }

    function setColorComponent(component, v) {
        const c = couleur;
        couleur = Qt.rgba(component === 0 ? v / 255 : c.r, component === 1 ? v / 255 : c.g, component === 2 ? v / 255 : c.b, c.a);
        theScene.setObjectsModified(true);
        lighting.setColorId(nameId, couleur);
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
        setShaderPosition();
    }

    function translateY(d) {
        position = Qt.vector3d(position.x, position.y + d, position.z);
        updateTransform(true);
        setShaderPosition();
    }

    function translateZ(d) {
        position = Qt.vector3d(position.x, position.y, position.z + d);
        updateTransform(true);
        setShaderPosition();
    }

    function rotateX(a) {
        rotX += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotateY(a) {
        rotY += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotateZ(a) {
        rotZ += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotGrpX(a) {
        rotXGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
    }

    function rotGrpY(a) {
        rotYGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
    }

    function rotGrpZ(a) {
        rotZGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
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
        theScene.addNbFaces(-faces());
    }

    function cacher() {
        fixtureRoot.destroy();
    }

    Component.onCompleted: theScene.addNbFaces(faces())

    Node {
        id: nodeobject

        position: fixtureRoot.decalXYZ.minus(fixtureRoot.position)
        eulerRotation: Qt.vector3d(fixtureRoot.rotXGrp, -fixtureRoot.rotYGrp, fixtureRoot.rotZGrp)

        Node {
            id: base

            position: fixtureRoot.position.minus(fixtureRoot.decalXYZ)
            eulerRotation: Qt.vector3d(fixtureRoot.rotX, -fixtureRoot.rotY, fixtureRoot.rotZ)
            scale: Qt.vector3d(0.04 * fixtureRoot.scaleX, 0.04 * fixtureRoot.scaleY, 0.04 * fixtureRoot.scaleZ)

            BodyModel {
                id: basemodel

                owner: fixtureRoot
                file: fixtureRoot.pathobj === "" ? "" : fixtureRoot.pathobj + ".obj"
                shown: fixtureRoot.path.indexOf("led_bar_pantilt") >= 0 ? lighting.hasPan(fixtureRoot.identif) : fixtureRoot.path.indexOf("led_bar") < 0
            }

            Node {
                id: bras

                BodyModel {
                    id: brasmodel

                    owner: fixtureRoot
                    file: fixtureRoot.pathobj === "" || fixtureRoot.pathobj.indexOf("scanner") >= 0 || fixtureRoot.pathobj.indexOf("par_can") >= 0 ? "" : fixtureRoot.pathobj + "~2.obj"
                    shown: fixtureRoot.path.indexOf("led_bar_pantilt") >= 0 ? lighting.hasTilt(fixtureRoot.identif) : fixtureRoot.path.indexOf("scanner") < 0 && fixtureRoot.path.indexOf("par_can") < 0 && fixtureRoot.path.indexOf("led_bar") < 0
                }

                Node {
                    id: tete

                    BodyModel {
                        id: tetemodel

                        owner: fixtureRoot
                        file: fixtureRoot.pathobj === "" || fixtureRoot.pathobj.indexOf("par_can") >= 0 ? "" : fixtureRoot.pathobj + (fixtureRoot.pathobj.indexOf("scanner") >= 0 ? "~2.obj" : "~3.obj")
                        shown: fixtureRoot.path.indexOf("par_can") < 0
                    }

                    Node {
                        id: forLight
                    }
                }
            }
        }
    }

    // One pickable part of the body; its visibility is decided once, when it
    // is complete.
    component BodyModel: Model {
        id: body

        property Node owner
        property string file: ""
        property bool shown: true
        property bool isPicked: false

        function getRoot() {
            return owner;
        }

        visible: false
        pickable: true
        geometry: ObjGeometry {
            path: body.file
        }
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: !body.owner ? "gray" : body.isPicked ? Qt.rgba(body.owner.couleurSelected.x, body.owner.couleurSelected.y, body.owner.couleurSelected.z, 1) : body.owner.couleur
        }
        Component.onCompleted: visible = body.shown
    }
}
