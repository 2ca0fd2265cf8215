// A boards project file, read before it replaces the open project.

#include "Boards.h"
#include "FuzzSupport.h"

namespace {
std::unique_ptr<Boards> s_boards;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_boards = std::make_unique<Boards>(nullptr);
    s_boards->setProjectsPath(Fuzz::folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::writeFile(s_boards->projectFilePath(QStringLiteral("fuzz")), Fuzz::bytes(data, size));
    BoardsProjectData read;
    if (!s_boards->readProject(QStringLiteral("fuzz"), read))
        return 0;
    // Each item a board lists is a record, placed where the board says.
    const QList<BoardPage> &pages = read.project.pages;
    for (int p = 0; p < pages.size(); ++p) {
        for (int b = 0; b < pages[p].boards.size(); ++b) {
            for (const QString &id : pages[p].boards[b].itemIds)
                FUZZ_EXPECT(read.project.items.value(id) != nullptr);
        }
    }
    return 0;
}
