// A timeline project file, read before it replaces the open project.

#include "FuzzSupport.h"
#include "TimeLine.h"

#include <memory>

namespace {
std::unique_ptr<TimeLine> s_timeLine;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_timeLine = std::make_unique<TimeLine>(nullptr);
    s_timeLine->initAt(Fuzz::folder());
    // A sound item naming a file that exists is decoded: briefly.
    s_timeLine->setDecodingTimeout(20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::writeFile(
        s_timeLine->getPathProjects() + QStringLiteral("fuzz.xml"), Fuzz::bytes(data, size));
    TimeLineProject project;
    const int before = project.tracks.size();
    if (!s_timeLine->loadProject(QStringLiteral("fuzz"), project)) {
        // What was open stays as it was.
        FUZZ_EXPECT(project.tracks.size() == before && project.items.empty());
        return 0;
    }
    FUZZ_EXPECT(!project.tracks.isEmpty());
    return 0;
}
