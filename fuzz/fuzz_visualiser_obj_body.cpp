// A 3D body of the visualiser's library: a Wavefront OBJ text, enciphered
// with the model key as the library ships it, or a plain file (which
// deciphers to nothing).
//
// Byte 0, bit 0: encipher the rest (so the fuzzer reaches the OBJ reader
// behind a valid integrity value); else the rest is the file as it stands.

#include "FuzzSupport.h"
#include "ModelCipher.h"
#include "ObjGeometry.h"

using namespace stagescope;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray file = Fuzz::bytes(data + 1, size - 1);
    if (data[0] & 0x01) {
        ModelCipher cipher(ObjGeometry::modelKey());
        cipher.setCompression(ModelCipher::CompressAlways);
        cipher.setIntegrity(ModelCipher::IntegritySha1);
        file = cipher.encipherBytes(file);
    }
    const QString path = Fuzz::folder() + QStringLiteral("body.obj");
    Fuzz::writeFile(path, file);
    ObjGeometry body;
    body.setPath(path);
    FUZZ_EXPECT(body.nbFaces() >= 0);
    return 0;
}
