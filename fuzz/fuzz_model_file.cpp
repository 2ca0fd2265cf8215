// A model file of the bank, plain or enciphered, copied into a light show
// and read there when the show's patch names it.
//
// Byte 0 picks the form of the rest: bit 0 enciphers it with the model key
// (so the fuzzer reaches the model reader behind a valid integrity value;
// broken cipher texts are the cipher's own target), bits 1-2 the compression
// and bit 3 the integrity value of the cipher text.

#include "DmxTypes.h"
#include "FixtureKeys.h"
#include "Fixtures.h"
#include "FuzzSupport.h"

#include <ModelCipher.h>

#include <QDir>
#include <QFile>
#include <QReadWriteLock>

#include <memory>

namespace {
std::unique_ptr<ChannelPatch> s_patch;
QReadWriteLock s_lock;
std::unique_ptr<Fixtures> s_fixtures;

const QByteArray kPatch = R"(<?xml version="1.0" encoding="UTF-8"?>
<Fixtures>
  <Fixture><Address>1</Address><Universe>1</Universe><Name>A</Name><Model mode="Standard">Model</Model><Id>1</Id></Fixture>
  <Fixture><Address>500</Address><Universe>10</Universe><Name>B</Name><Model mode="Standard">Model</Model><Id>2</Id></Fixture>
</Fixtures>
)";
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_patch = std::make_unique<ChannelPatch>();
    s_patch->clear();
    const QString show = Fuzz::folder() + QStringLiteral("show/");
    Fuzz::writeFile(show + QStringLiteral("fixtures.xml"), kPatch);
    QDir().mkpath(show + QStringLiteral("fixtures"));
    s_fixtures = std::make_unique<Fixtures>(
        s_patch.get(), &s_lock, show + QStringLiteral("fixtures/"), show + "fixtures.xml");
    // No icon library: the pictures are not what is tried here.
    s_fixtures->setInstallationPath(Fuzz::folder() + QStringLiteral("installation/"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray file = Fuzz::bytes(data + 1, size - 1);
    if (data[0] & 0x01) {
        ModelCipher cipher(s_fixtures->modelKey());
        cipher.setCompression(ModelCipher::CipherCompression((data[0] >> 1) % 3));
        cipher.setIntegrity(
            (data[0] & 0x08) ? ModelCipher::IntegritySha1 : ModelCipher::IntegrityCrc16);
        file = cipher.encipherBytes(file);
    }
    const QString bank = Fuzz::folder() + QStringLiteral("bank/Model.xml");
    const QString copy = Fuzz::folder() + QStringLiteral("show/fixtures/Model.xml");
    Fuzz::writeFile(bank, file);
    QFile::remove(copy);
    if (s_fixtures->copyXML(bank, copy))
        s_fixtures->reload();
    return 0;
}
