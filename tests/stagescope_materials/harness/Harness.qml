import QtQuick
import QtQuick3D
import "qrc:/Forms"
import ProceduralTextureExample 1.0

// A small stage for the materials: the main window's names (sceneRoot,
// globalTimer, cam, theScene) as stand-ins, a floor drawn with the surface
// material, the effect and gobo textures, and makers of fixtures, flares,
// bodies and walls. The tests write the fixtures' rows themselves.
Item {
    id: harness

    property alias root: sceneRoot
    property alias info: sceneInfo
    property alias timer: globalTimer
    property alias floor: floorModel
    property LightingMaterial floorMaterial: null
    // The camera the picture is taken with: above the floor, looking down
    // (orthographic), or the perspective camera cam.
    property bool topView: true
    property alias topCamera: topCam
    property alias camera: cam

    // A light: a head at position (metres) turned by rotation, its beam
    // (an LED bar's when ledBar) at angle degrees, counted as a fixture
    // node.
    function addFixture(row, position, rotation, angle, ledBar) {
        const component = Qt.createComponent("FixtureStandIn.qml");
        const fixture = component.createObject(sceneRoot, {
                "row": row,
                "position": position,
                "eulerRotation": rotation,
                "angle": angle,
                "ledBar": ledBar
            });
        sceneRoot.tabProjector.push(fixture);
        return fixture;
    }

    function removeFixture(fixture) {
        const index = sceneRoot.tabProjector.indexOf(fixture);
        if (index >= 0)
            sceneRoot.tabProjector.splice(index, 1);
        fixture.destroy();
    }

    // A lens flare of a row, a rectangle of size metres.
    function addFlare(row, rows, position, rotation, size) {
        const component = Qt.createComponent("FlareStandIn.qml");
        return component.createObject(sceneRoot, {
                "row": row,
                "rows": rows,
                "position": position,
                "eulerRotation": rotation,
                "size": size
            });
    }

    function addBody(position, rotation, size) {
        const component = Qt.createComponent("BodyStandIn.qml");
        return component.createObject(sceneRoot, {
                "position": position,
                "eulerRotation": rotation,
                "size": size
            });
    }

    // A plain wall of a colour, lit by nothing of ours.
    function addWall(position, rotation, size, colour) {
        const component = Qt.createComponent("WallStandIn.qml");
        return component.createObject(sceneRoot, {
                "position": position,
                "eulerRotation": rotation,
                "size": size,
                "colour": colour
            });
    }

    // A material of the Forms made as the nodes make theirs, under owner,
    // and drawn on a small square of the scene root.
    function addMaterial(file, owner) {
        const material = Qt.createComponent("qrc:/Forms/" + file).createObject(owner);
        squareComponent.createObject(sceneRoot, {
                "material": material
            });
        return material;
    }

    // A node of the scene root to own a material.
    function addOwner() {
        return ownerComponent.createObject(sceneRoot);
    }

    function destroyLater(object) {
        object.destroy();
    }

    // Where a scene point shows in the picture.
    function toScreen(point) {
        return view.mapFrom3DScene(point);
    }

    width: 640
    height: 640

    QtObject {
        id: theScene

        property QtObject sceneInfo: QtObject {
            id: sceneInfo

            property real intensity: 0
            property real intensiteG: 1
            property real longueur: 3
        }
    }

    QtObject {
        id: globalTimer

        property real elaps: 0
    }

    View3D {
        id: view

        anchors.fill: parent
        camera: harness.topView ? topCam : cam
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "black"
        }

        OrthographicCamera {
            id: topCam

            // 150 pixels a metre.
            y: 10
            eulerRotation.x: -90
            clipNear: 1
            clipFar: 100
            horizontalMagnification: 150
            verticalMagnification: 150
        }

        PerspectiveCamera {
            id: cam

            position: Qt.vector3d(0, 2.5, 7)
            clipNear: 0.1
            clipFar: 50
            fieldOfView: 50
        }

        Node {
            id: sceneRoot

            property bool modeEdition: true
            property bool quality: true
            property var tabProjector: []
            property var allGobos: gobos
            property var allEffects: effects
            property int nbgobosmax: 3
            property int nbrouemax: 2

            AllGobosTexture {
                id: gobos
            }

            EffectsTexture {
                id: effects
            }

            // The floor of an 8 x 8 m stage, as the stage box makes it.
            Model {
                id: floorModel

                source: "#Rectangle"
                eulerRotation.x: -90
                scale: Qt.vector3d(0.08, 0.08, 1)
                materials: harness.floorMaterial ? [harness.floorMaterial] : []
            }
        }
    }

    Component {
        id: squareComponent

        Model {
            property Material material: null

            source: "#Rectangle"
            y: 0.5
            eulerRotation.x: -90
            scale: Qt.vector3d(0.01, 0.01, 1)
            materials: material ? [material] : []
        }
    }

    Component {
        id: ownerComponent

        Node {
        }
    }

    Component.onCompleted: {
        const component = Qt.createComponent("qrc:/Forms/LightingMaterial.qml");
        floorMaterial = component.createObject(sceneRoot);
    }
}
