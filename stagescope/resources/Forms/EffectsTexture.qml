import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The per-light data texture of the scene: one row per light, read texel by
// texel by the beam, surface and lens-flare materials. Never blended, never
// mipmapped, so every lookup returns exactly one texel.
Texture {
    id: effects

    property bool modeFpsLow: false
    // Which lights can reach which cell of the room, for the surface
    // materials: the lists and where the cells lie.
    readonly property Texture tiles: tilesTexture
    readonly property vector4d tileOrigin: lightTiles.gridOrigin
    readonly property vector4d tileStep: lightTiles.gridStep
    readonly property vector4d tileCells: lightTiles.gridCells

    magFilter: Texture.Nearest
    minFilter: Texture.Nearest
    mipFilter: Texture.None
    generateMipmaps: false
    textureData: EffectTexture {
        id: effecTex
    }

    // Read texel by texel, as the effect texture.
    Texture {
        id: tilesTexture

        magFilter: Texture.Nearest
        minFilter: Texture.Nearest
        mipFilter: Texture.None
        generateMipmaps: false
        textureData: LightTiles {
            id: lightTiles

            effects: effecTex
            lights: FixtureCount.count
            roomSize: theScene.sceneInfo && theScene.sceneInfo.size ? theScene.sceneInfo.size : Qt.vector3d(12, 6, 7)
        }
    }

    function reinitAllEffect(nbLight) {
        effecTex.setHeight(nbLight);
    }

    function setSize(nbX, nbY) {
        effecTex.setWidth(nbX);
        effecTex.setHeight(nbY);
    }

    function setAllColors(couleur, refreshok) {
        effecTex.colorChange(couleur);
        if (refreshok)
            effecTex.refresh();
    }

    function randomize() {
        effecTex.randomize();
        effecTex.refresh();
    }

    function setEffect(indiceProjecteur, indiceEffet, indicexyzw, valeur, refreshok) {
        effecTex.effectChange(indiceProjecteur, indiceEffet, indicexyzw, valeur);
        if (refreshok)
            effecTex.refresh();
    }

    // The three-float and four-float writers are told apart by the type of
    // valeur: a vector3d writes x, y, z of the texel, a vector4d all four.
    function setEffectVec3(indiceProjecteur, indiceEffet, valeur, refreshok) {
        effecTex.effectChange(indiceProjecteur, indiceEffet, valeur);
        if (refreshok)
            effecTex.refresh();
    }

    function setEffectVec4(indiceProjecteur, indiceEffet, valeur, refreshok) {
        effecTex.effectChange(indiceProjecteur, indiceEffet, valeur);
        if (refreshok)
            effecTex.refresh();
    }

    function refresh() {
        effecTex.refresh();
    }
}
