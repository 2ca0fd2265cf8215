// A datagram on the tempo link's port.

#include "FuzzSupport.h"
#include "PeerMessages.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LinkTimeline timeline;
    // Only a datagram read as a timeline must carry a non-zero tempo; other kinds are read and
    // left.
    if (readLinkDatagram(Fuzz::bytes(data, size), &timeline) == LinkDatagram::Timeline)
        FUZZ_EXPECT(timeline.tempo != 0);
    return 0;
}
