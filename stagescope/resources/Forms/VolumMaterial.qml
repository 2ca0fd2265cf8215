import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The beam of a fixture that is no LED bar: unlit, both faces, added to the
// picture (source alpha / one). Its colour, gobos and shape come from the
// fixture's row of the effect texture; the quality flag picks the program.
CustomMaterial {
    id: material

    property real uTime: globalTimer.elaps
    property real intensityBeam: theScene.sceneInfo.intensiteG
    property real coefZoom: 1
    // Row, number of rows, gobos per wheel, wheels.
    property vector4d globalInfos: Qt.vector4d(0, 1, 0, 0)

    property TextureInput falloff: TextureInput {
        texture: falloffTexture
    }
    property TextureInput gobosTex: TextureInput {
        enabled: false
    }
    property TextureInput effectTex: TextureInput {
        enabled: false
    }

    function setTextureGobos(tex) {
        if (!tex)
            return;
        gobosTex.texture = tex;
        gobosTex.enabled = true;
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
    fragmentShader: sceneRoot.quality ? "qrc:/shaders/GLSL/volumetricLighting.frag" : "qrc:/shaders/GLSL/volumetricSimpleLighting.frag"

    Component.onCompleted: {
        setTextureGobos(sceneRoot.allGobos);
        setTextureEffect(sceneRoot.allEffects);
    }

    // Lets go of the textures before the material goes, which Qt 6.4
    // needs to stay out of freed memory.
    ReleaseTextures {
    }

    // Kept apart from its input: a texture declared inside a TextureInput
    // brings the program down when it ends.
    Texture {
        id: falloffTexture

        source: "qrc:/fixtures/atmos.bmp"
        magFilter: Texture.Nearest
        minFilter: Texture.Nearest
        mipFilter: Texture.None
        generateMipmaps: false
    }
}
