// The one-line texts the visualiser receives with a light show: a fixture
// model, a patched fixture and the colour table.
//
// Byte 0 picks the reader; the rest is the text.

#include "FileManager.h"
#include "FuzzSupport.h"
#include "LightManager.h"

#include <memory>

using namespace stagescope;

namespace {
std::unique_ptr<FileManager> s_files;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_files = std::make_unique<FileManager>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(Fuzz::bytes(data + 1, size - 1));
    switch (data[0] % 3) {
    case 0: {
        ProfileList profiles;
        s_files->resetGobos();
        s_files->readModel(text, profiles);
        // A text may hold several models; reading it again refreshes each
        // in place and adds none.
        const size_t count = profiles.size();
        s_files->readModel(text, profiles);
        FUZZ_EXPECT(profiles.size() == count);
        break;
    }
    case 1: {
        PatchList patches;
        FileManager::readPatch(text, patches);
        break;
    }
    default: {
        LightManager lighting;
        lighting.onColors(text);
        break;
    }
    }
    return 0;
}
