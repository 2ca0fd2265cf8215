// The bytes of an OS2L client over several reads: cut into objects and read
// as events, with the server's bound and with a small one so that dropping
// is tried too.

#include "FuzzSupport.h"
#include "PeerMessages.h"
#include "PendingBytes.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> reads = Fuzz::reads(data, size);
    for (const qsizetype limit : {PendingBytes::kDefaultLimit, qsizetype(16)}) {
        PendingBytes pending('}', '{', limit);
        for (const QByteArray &read : reads) {
            pending.append(read);
            QByteArray object;
            while (pending.takeMessage(&object)) {
                FUZZ_EXPECT(object.endsWith('}'));
                const Os2lEvent event = readOs2lEvent(object);
                FUZZ_EXPECT(event.valid || event.kind == Os2lEvent::None);
                FUZZ_EXPECT(event.percent >= -32768 && event.percent <= 32767);
            }
            // What waits never passes the bound by more than one read.
            FUZZ_EXPECT(pending.pending() <= limit + read.size());
            pending.takeDropped();
        }
    }
    return 0;
}
