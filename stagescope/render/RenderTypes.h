#pragma once

#include <QString>
#include <QtGlobal>

namespace stagescope {

// The installation's OBJ key: "ModelKey" of group "Keys" in the settings
// file (decimal or "0x" hexadecimal); a missing, empty or bad value keeps the
// compiled key, and a bad one is logged without its value.
quint64 readModelKey(const QString &keysFile = QStringLiteral("../Stagescope/keys.ini"));

// Registers the renderer's native types for the markup in the module
// "ProceduralTextureExample" 1.0, and the verdicts on pictures as
// PictureFile of "Pictures" 1.0, and gives the OBJ loader the model key, read
// once here. Called by main before the markup is loaded, and by the tests.
void registerRenderTypes(const QString &keysFile = QStringLiteral("../Stagescope/keys.ini"));

} // namespace stagescope
