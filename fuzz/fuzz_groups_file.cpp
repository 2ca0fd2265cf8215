// The groups of a light show ("groups.xml"), read when the show loads.

#include "FuzzSupport.h"
#include "Groups.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::folder() + QStringLiteral("groups.xml");
    Fuzz::writeFile(path, Fuzz::bytes(data, size));
    Groups groups(path);
    groups.reload();
    // Every group is found under its own name.
    for (auto it = groups.groups().cbegin(); it != groups.groups().cend(); ++it)
        FUZZ_EXPECT(it.key() == it->name);
    return 0;
}
