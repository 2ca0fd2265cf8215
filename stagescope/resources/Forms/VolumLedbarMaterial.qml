import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The beam of an LED bar: unlit, both faces, added to the picture. Its
// colour, dimmer and shutter come from the fixture's row of the effect
// texture; a fixed profile softens it across the bar. The quality flag does
// not change it.
CustomMaterial {
    id: material

    // Bound like the cone's, though the program reads no clock.
    property real uTime: globalTimer.elaps
    property real intensityBeam: theScene.sceneInfo.intensiteG
    property real coefZoom: 1
    // Row, number of rows, gobos per wheel, wheels.
    property vector4d globalInfos: Qt.vector4d(0, 1, 0, 0)

    property TextureInput falloff: TextureInput {
        texture: falloffTexture
    }
    // The width profile, in place of the gobo atlas.
    property TextureInput gobosTex: TextureInput {
        texture: profileTexture
    }
    property TextureInput effectTex: TextureInput {
        enabled: false
    }

    // The width profile stays whatever atlas is offered.
    function setTextureGobos(tex) {
    }

    function setTextureEffect(tex) {
        if (!tex)
            return;
        effectTex.texture = tex;
        effectTex.enabled = true;
    }

    shadingMode: CustomMaterial.Unshaded
    cullMode: CustomMaterial.NoCulling
    sourceBlend: CustomMaterial.SrcAlpha
    destinationBlend: CustomMaterial.One
    vertexShader: "qrc:/shaders/GLSL/volumetricLighting.vert"
    fragmentShader: "qrc:/shaders/GLSL/volumetricLedbar.frag"

    Component.onCompleted: {
        setTextureGobos(sceneRoot.allGobos);
        setTextureEffect(sceneRoot.allEffects);
    }

    // Lets go of the textures before the material goes, which Qt 6.4
    // needs to stay out of freed memory.
    ReleaseTextures {
    }

    // Textures kept apart from their inputs: one declared inside a
    // TextureInput brings the program down when it ends.
    Texture {
        id: falloffTexture

        source: "qrc:/fixtures/atmos.bmp"
        magFilter: Texture.Nearest
        minFilter: Texture.Nearest
        mipFilter: Texture.None
        generateMipmaps: false
    }

    Texture {
        id: profileTexture

        source: "qrc:/fixtures/wash2.png"
        magFilter: Texture.Nearest
        minFilter: Texture.Nearest
        mipFilter: Texture.None
        generateMipmaps: true
    }
}
