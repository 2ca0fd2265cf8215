import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// The per-light data texture of the scene: one row per light, read texel by
// texel by the beam, surface and lens-flare materials. Never blended, never
// mipmapped, so every lookup returns exactly one texel.
Texture {
    id: effects

    property bool modeFpsLow: false

    magFilter: Texture.Nearest
    minFilter: Texture.Nearest
    mipFilter: Texture.None
    generateMipmaps: false
    textureData: EffectTexture {
        id: effecTex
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
