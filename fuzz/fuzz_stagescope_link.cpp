// A datagram on the visualiser link's port, as the controller reads it.

#include "FuzzSupport.h"
#include "PeerMessages.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StagescopeCommand command = readStagescopeDatagram(Fuzz::bytes(data, size));
    return 0;
}
