import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// Walls and decor objects: opaque, unlit by the engine; the programs shade
// the surface with a light at the camera and add the pool of every
// fixture's beam from the effect texture. The quality flag picks the
// program.
CustomMaterial {
    id: material

    property vector2d textureScaleXY: Qt.vector2d(1, 1)
    property vector4d diffuse: Qt.vector4d(1, 1, 1, 1)
    property vector3d ambient: Qt.vector3d(0.2, 0.2, 0.2)
    property vector3d lightPosition: cam.scenePosition
    property real lightIntensity: theScene.sceneInfo.intensity
    // Fixtures in the scene, gobos per wheel, wheels, beam intensity. The
    // fixture nodes count themselves in FixtureCount, so the loop follows
    // every one added or removed.
    property vector4d globalInfos: Qt.vector4d(FixtureCount.count, sceneRoot.nbgobosmax, sceneRoot.nbrouemax, theScene.sceneInfo.intensiteG)
    property real uTime: globalTimer.elaps
    // The cells of the room and the lights that can reach each of them,
    // so that a pixel adds up only those (the effect texture's lists).
    property vector4d tileOrigin: tileSource.effects ? tileSource.effects.tileOrigin : Qt.vector4d(0, 0, 0, 0)
    property vector4d tileStep: tileSource.effects ? tileSource.effects.tileStep : Qt.vector4d(1, 1, 1, 2)
    property vector4d tileCells: tileSource.effects ? tileSource.effects.tileCells : Qt.vector4d(1, 1, 1, 1)

    property TextureInput tex: TextureInput {
        texture: surfaceTexture
    }
    property TextureInput gobosTex: TextureInput {
        enabled: false
    }
    property TextureInput effectTex: TextureInput {
        enabled: false
    }
    property TextureInput lightTiles: TextureInput {
        enabled: false
    }

    // Selected: the selection red; otherwise the object's own colour.
    function setColor(amb, select) {
        if (select) {
            ambient = Qt.vector3d(0.8, 0, 0);
            diffuse = Qt.vector4d(0.8, 0, 0, 0);
        } else {
            ambient = Qt.vector3d(0.3 * amb.r, 0.3 * amb.g, 0.3 * amb.b);
            diffuse = Qt.vector4d(amb.r, amb.g, amb.b, 1);
        }
    }

    function setScaleUV(scaleUv) {
        textureScaleXY = scaleUv;
    }

    // texname: a resource or "file:" URL.
    function setTextureDiffuse(texname) {
        surfaceTexture.source = texname;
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
        if (tex.tiles) {
            lightTiles.texture = tex.tiles;
            lightTiles.enabled = true;
            tileSource.effects = tex;
        }
    }

    function setTextureGobosNull() {
        gobosTex.enabled = false;
    }

    function setTextureEffectNull() {
        effectTex.enabled = false;
        lightTiles.enabled = false;
        tileSource.effects = null;
    }

    function refreshGobos() {
        globalInfos = Qt.vector4d(FixtureCount.count, sceneRoot.nbgobosmax, sceneRoot.nbrouemax, theScene.sceneInfo.intensiteG);
    }

    shadingMode: CustomMaterial.Unshaded
    cullMode: CustomMaterial.BackFaceCulling
    vertexShader: "qrc:/shaders/GLSL/customLighting.vert"
    fragmentShader: sceneRoot.quality ? "qrc:/shaders/GLSL/customLighting.frag" : "qrc:/shaders/GLSL/customSimpleLighting.frag"

    Component.onCompleted: {
        setTextureGobos(sceneRoot.allGobos);
        setTextureEffect(sceneRoot.allEffects);
    }

    // The effect texture whose light lists the material reads.
    QtObject {
        id: tileSource

        property var effects: null
    }

    // Lets go of the textures before the material goes, which Qt 6.4
    // needs to stay out of freed memory.
    ReleaseTextures {
    }

    // Kept apart from its input: a texture declared inside a TextureInput
    // brings the program down when it ends.
    Texture {
        id: surfaceTexture

        source: "qrc:/fixtures/white.png"
        magFilter: Texture.Linear
        minFilter: Texture.Linear
        mipFilter: Texture.None
        generateMipmaps: false
        tilingModeHorizontal: Texture.Repeat
        tilingModeVertical: Texture.Repeat
    }
}
