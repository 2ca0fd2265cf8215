import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// A fixture's lens flare: the flare picture tinted by the fixture's row of
// the effect texture, brightening what lies behind it (one / one minus
// source colour).
CustomMaterial {
    id: material

    property int indiceLight: 0
    property int nbProj: 1
    // Row, number of rows; set directly by the fixture node when the
    // effects are initialised.
    property vector4d globalInfos: Qt.vector4d(indiceLight, nbProj, 0, 0)

    property TextureInput lensflare: TextureInput {
        texture: flareTexture
    }
    property TextureInput effectTex: TextureInput {
        texture: sceneRoot.allEffects ? sceneRoot.allEffects : null
    }

    shadingMode: CustomMaterial.Unshaded
    cullMode: CustomMaterial.BackFaceCulling
    sourceBlend: CustomMaterial.One
    destinationBlend: CustomMaterial.OneMinusSrcColor
    vertexShader: "qrc:/shaders/GLSL/particle.vert"
    fragmentShader: "qrc:/shaders/GLSL/particle.frag"

    // Lets go of the textures before the material goes, which Qt 6.4
    // needs to stay out of freed memory.
    ReleaseTextures {
    }

    // Kept apart from its input: a texture declared inside a TextureInput
    // brings the program down when it ends.
    Texture {
        id: flareTexture

        source: "qrc:/fixtures/lens2.png"
        magFilter: Texture.Linear
        minFilter: Texture.Linear
        mipFilter: Texture.None
        generateMipmaps: false
    }
}
