import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// All gobo images of the light show as one texture: the scene's gobo atlas,
// one row per wheel, which the beam and surface shaders sample.
Texture {
    id: gobos

    generateMipmaps: true
    textureData: GobosTexture {
        id: gradtex
    }

    function refreshGobos() {
        gradtex.refresh(theScene.getAllGobos());
    }
}
