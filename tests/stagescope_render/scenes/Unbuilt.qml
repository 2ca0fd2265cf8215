import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// Geometries that hold no vertices: a model never named, a model whose file
// is missing, an axis line whose length was never written.
Item {
    width: 200
    height: 200

    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#203040"
        }

        PerspectiveCamera {
            z: 100
        }
        DirectionalLight {
        }

        Model {
            geometry: ObjGeometry {
            }
            materials: PrincipledMaterial {
            }
        }
        Model {
            geometry: ObjGeometry {
                path: "../Stagescope/elements/fixtures/none.obj"
            }
            materials: PrincipledMaterial {
            }
        }
        Model {
            geometry: Line3dGeometry {
            }
            materials: PrincipledMaterial {
            }
        }
    }
}
