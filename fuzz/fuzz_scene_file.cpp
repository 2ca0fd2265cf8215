// A stand-alone scene file (".sce") read back for an upload.

#include "FuzzSupport.h"
#include "Hardware.h"
#include "StandAloneSceneFile.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::folder() + QStringLiteral("scene.sce");
    Fuzz::writeFile(path, Fuzz::bytes(data, size));
    SceneFileHeader header;
    QList<SceneStep> steps;
    std::vector<quint8> base(Hardware::kBaseBufferSize, 0xAB);
    const bool read = Hardware::readBinaryScene(path, header, steps, base.data());
    // Whatever the file, there is a step to play.
    FUZZ_EXPECT(!steps.isEmpty());
    // A file that is no scene leaves the caller's tables alone.
    if (!read)
        FUZZ_EXPECT(base.front() == 0xAB && base.back() == 0xAB);
    return 0;
}
