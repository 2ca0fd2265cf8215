// Deciphering a model file: any bytes, as raw cipher text and as the
// base64 text form, with the built-in model key.

#include "FixtureKeys.h"
#include "FuzzSupport.h"

#include <ModelCipher.h>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    ModelCipher cipher(kBuiltInModelKey);
    const QByteArray plain = cipher.decipherBytes(input);
    // A failure gives nothing and says why.
    FUZZ_EXPECT(cipher.status() == ModelCipher::CipherOk || plain.isEmpty());
    cipher.decipherText(QString::fromLatin1(input));
    return 0;
}
