// The patch of a light show ("fixtures.xml"), read when the show loads,
// over a show holding one model file.

#include "DmxTypes.h"
#include "Fixtures.h"
#include "FuzzSupport.h"

#include <QReadWriteLock>

#include <memory>

namespace {
// Made once and reused by every input; only the patch file changes between runs.
std::unique_ptr<ChannelPatch> s_patch;
QReadWriteLock s_lock;
std::unique_ptr<Fixtures> s_fixtures;

// One mode of five channels, the last one given head 1, for the fuzzed patch to name.
const QByteArray kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<Model brand="Fuzz" category="Pars">
  <Mode name="Standard">
    <Channels>
      <Channel name="dimmer" path="dimmer/"/>
      <Channel name="pan" path="pan/"/>
      <Channel name="pan_fine" path="pan/"/>
      <Channel name="tilt" path="tilt/"/>
      <Channel name="red" path="color/" head="1"/>
    </Channels>
  </Mode>
</Model>
)";
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_patch = std::make_unique<ChannelPatch>();
    s_patch->clear();
    const QString show = Fuzz::folder() + QStringLiteral("show/");
    // Only the model is written here; each input writes fixtures.xml before the reload.
    Fuzz::writeFile(show + QStringLiteral("fixtures/Model.xml"), kModel);
    s_fixtures = std::make_unique<Fixtures>(
        s_patch.get(), &s_lock, show + QStringLiteral("fixtures/"), show + "fixtures.xml");
    s_fixtures->setInstallationPath(Fuzz::folder() + QStringLiteral("installation/"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::writeFile(Fuzz::folder() + QStringLiteral("show/fixtures.xml"), Fuzz::bytes(data, size));
    // Nothing is checked after the read: it only has to finish without a crash or a fatal message.
    s_fixtures->reload();
    return 0;
}
