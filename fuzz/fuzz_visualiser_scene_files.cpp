// The visualiser's own files in a show's folder: the scene settings (the
// settings file, its older line-based and XML forms), the decor objects and
// the fixture placements (XML and the older line-based form), the groups.
//
// Byte 0 picks the file; the rest is its content.

#include "ElementManager.h"
#include "FileManager.h"
#include "FuzzSupport.h"
#include "GroupeModel.h"
#include "LightManager.h"
#include "SceneInfo.h"

#include <QDir>

#include <cmath>
#include <memory>

using namespace stagescope;

namespace {
std::unique_ptr<FileManager> s_files;

// Whatever a settings file holds, the stage gets numbers it can be drawn
// with.
void expectDrawable(const SceneInfo &info)
{
    const QVector3D size = info.getSize();
    FUZZ_EXPECT(std::isfinite(size.x()) && std::isfinite(size.y()) && std::isfinite(size.z()));
    for (int wall = 0; wall < SceneInfo::WallCount; ++wall)
        FUZZ_EXPECT(std::isfinite(info.wallU(wall)) && std::isfinite(info.wallV(wall)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_files = std::make_unique<FileManager>();
    // The folder the groups are read from.
    s_files->openLightShow(QStringLiteral("fuzz"));
    FUZZ_EXPECT(!s_files->getPathSave().isEmpty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray content = Fuzz::bytes(data + 1, size - 1);
    const QString path = Fuzz::folder() + QStringLiteral("scene-file");
    Fuzz::writeFile(path, content);

    switch (data[0] % 8) {
    case 0: {
        SceneInfo info;
        s_files->openSceneSettings(path, &info);
        expectDrawable(info);
        break;
    }
    case 1: {
        SceneInfo info;
        s_files->openSceneIni(path, &info);
        expectDrawable(info);
        break;
    }
    case 2: {
        SceneInfo info;
        s_files->openSceneXml(path, &info);
        expectDrawable(info);
        break;
    }
    case 3: {
        ElementManager elements;
        s_files->readObjectsXml(path, &elements);
        break;
    }
    case 4: {
        ElementManager elements;
        s_files->readObjectsIni(path, &elements);
        break;
    }
    case 5: {
        LightManager lighting;
        s_files->readFixturesXml(path, &lighting);
        break;
    }
    case 6: {
        LightManager lighting;
        s_files->readFixturesIni(path, &lighting);
        break;
    }
    default: {
        Fuzz::writeFile(s_files->getPathSave() + QStringLiteral("groups.xml"), content);
        GroupeModel groups;
        s_files->openGroupe(QStringLiteral("groups"), &groups);
        break;
    }
    }
    return 0;
}
