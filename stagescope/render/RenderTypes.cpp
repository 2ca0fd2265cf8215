/*
 * Gives the OBJ loader its deciphering key, then registers the renderer's native types with the
 * QML engine under one module name at version 1.0. The key is read from the settings file on each
 * call and, being a process-wide static, applies to every model loaded afterwards.
 */
#include "RenderTypes.h"

#include "BoxGeometry.h"
#include "CubeGeometry.h"
#include "CustomGeometry.h"
#include "EffectTexture.h"
#include "FixtureCount.h"
#include "GobosTexture.h"
#include "LightTiles.h"
#include "Line3dGeometry.h"
#include "MatrixGeometry.h"
#include "ModelKey.h"
#include "ObjGeometry.h"
#include "PictureFile.h"
#include "ReleaseTextures.h"
#include "TestTexture.h"
#include "ViewPicker.h"

#include <KeySettings.h>

#include <QtQml>

namespace stagescope {

quint64 readModelKey(const QString &keysFile)
{
    // The compiled key is passed as the fallback, so a missing or unusable setting still leaves a
    // working key.
    return readKeySetting(
        keysFile, QStringLiteral("ModelKey"), kCompiledModelKey, QStringLiteral("Stagescope II:"));
}

void registerRenderTypes(const QString &keysFile)
{
    // Set before any type is registered, so no markup-created ObjGeometry can load a file before
    // the key is chosen.
    ObjGeometry::setModelKey(readModelKey(keysFile));

    // Every import in the markup names this module; renaming it means changing each of them.
    const char *module = "ProceduralTextureExample";
    qmlRegisterType<GobosTexture>(module, 1, 0, "GobosTexture");
    qmlRegisterType<EffectTexture>(module, 1, 0, "EffectTexture");
    qmlRegisterType<LightTiles>(module, 1, 0, "LightTiles");
    qmlRegisterType<CustomGeometry>(module, 1, 0, "CustomGeometry");
    qmlRegisterType<CubeGeometry>(module, 1, 0, "CubeGeometry");
    qmlRegisterType<ObjGeometry>(module, 1, 0, "ObjGeometry");
    qmlRegisterType<MatrixGeometry>(module, 1, 0, "MatrixGeometry");
    qmlRegisterType<Line3dGeometry>(module, 1, 0, "Line3dGeometry");
    qmlRegisterType<BoxGeometry>(module, 1, 0, "BoxGeometry");
    qmlRegisterType<TestTexture>(module, 1, 0, "TestTexture");
    qmlRegisterType<ReleaseTextures>(module, 1, 0, "ReleaseTextures");
    qmlRegisterType<ViewPicker>(module, 1, 0, "ViewPicker");
    // One count per engine: the fixture nodes of that engine's scene.
    qmlRegisterSingletonType<FixtureCount>(module, 1, 0, "FixtureCount",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new FixtureCount; });
    // The verdicts the texture copy returns, read by name.
    qmlRegisterUncreatableMetaObject(PictureFile::staticMetaObject, "Pictures", 1, 0, "PictureFile",
        QStringLiteral("PictureFile holds the verdicts on pictures only"));
}

} // namespace stagescope
