import QtQuick
import QtQuick3D
import "qrc:/BaseControls"

// Fixture bodies: one fixed light above the stage, a white highlight and
// the ambient colour; no texture, no beam light.
CustomMaterial {
    property vector4d diffuse: Qt.vector4d(1, 1, 1, 1)
    property vector3d lightPosition: Qt.vector3d(0, 4, 0)
    property real lightIntensity: theScene.sceneInfo.intensity
    property vector3d ambient: Qt.vector3d(0.2, 0.2, 0.2)

    shadingMode: CustomMaterial.Unshaded
    cullMode: CustomMaterial.BackFaceCulling
    vertexShader: "qrc:/shaders/GLSL/diffuse.vert"
    fragmentShader: "qrc:/shaders/GLSL/diffuse.frag"
}
