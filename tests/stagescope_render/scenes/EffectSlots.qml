import QtQuick
import QtQuick3D
import "qrc:/Forms"

// Ten squares, each drawn by a material that samples the effect texture at
// u = slot / 10 in the middle of its one row, unlit and untonemapped.
Item {
    id: root

    property alias effects: effectTexture

    width: 660
    height: 120

    EffectsTexture {
        id: effectTexture
    }

    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "black"
            tonemapMode: SceneEnvironment.TonemapModeNone
        }

        OrthographicCamera {
            z: 500
        }

        Repeater3D {
            model: 10
            delegate: Model {
                x: (index - 4.5) * 60
                source: "#Rectangle"
                scale: Qt.vector3d(0.5, 0.5, 1)
                materials: CustomMaterial {
                    property real slot: index
                    property TextureInput effects: TextureInput {
                        texture: effectTexture
                    }

                    shadingMode: CustomMaterial.Unshaded
                    fragmentShader: "qrc:/effectslot.frag"
                }
            }
        }
    }
}
