// The bytes of an external-application client over several reads: cut into
// lines and split into fields, with the server's bound and with a small one
// so that dropping is tried too.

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
        PendingBytes pending('\n', 0, limit);
        for (const QByteArray &read : reads) {
            pending.append(read);
            QByteArray line;
            // The server stops after some lines (a light show asked, an
            // error): the rest waits for the next read.
            for (int n = 0; n < 3 && pending.takeMessage(&line); ++n) {
                FUZZ_EXPECT(line.endsWith('\n'));
                FUZZ_EXPECT(!readExtAppLine(line).isEmpty());
            }
            FUZZ_EXPECT(pending.pending() <= limit + read.size());
            pending.takeDropped();
        }
    }
    return 0;
}
