// A generator project file opened over a patch of two fixtures, then
// played: a file that reads must also compute.

#include "DmxTypes.h"
#include "Fixtures.h"
#include "FuzzSupport.h"
#include "Generator.h"
#include "GeneratorFrame.h"

#include <QReadWriteLock>

#include <memory>

namespace {
// Made once in LLVMFuzzerInitialize and reused by every input; destroyed in reverse order, so the
// generator goes before the fixtures it was given.
std::unique_ptr<ChannelPatch> s_patch;
QReadWriteLock s_lock;
std::unique_ptr<Fixtures> s_fixtures;
std::unique_ptr<Generator> s_generator;

// One mode of eight channels, pan with a fine channel and the shutter with one named level.
const QByteArray kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<Model brand="Fuzz" category="Moving heads">
  <Mode name="Standard">
    <Channels>
      <Channel name="pan" path="pan/"/>
      <Channel name="pan_fine" path="pan/"/>
      <Channel name="tilt" path="tilt/"/>
      <Channel name="dimmer" path="dimmer/"/>
      <Channel name="red" path="color/"/>
      <Channel name="green" path="color/"/>
      <Channel name="blue" path="color/"/>
      <Channel name="shutter" path="shutter/"><Level name="open" start="0" end="127"/></Channel>
    </Channels>
  </Mode>
</Model>
)";
// Two fixtures of that model; the second starts at 509, so its eight channels run to 516, beyond
// the 512 of a DMX universe.
const QByteArray kPatch = R"(<?xml version="1.0" encoding="UTF-8"?>
<Fixtures>
  <Fixture><Address>1</Address><Universe>1</Universe><Name>A</Name><Model mode="Standard">Model</Model><Id>1</Id></Fixture>
  <Fixture><Address>509</Address><Universe>10</Universe><Name>B</Name><Model mode="Standard">Model</Model><Id>2</Id></Fixture>
</Fixtures>
)";
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    s_patch = std::make_unique<ChannelPatch>();
    s_patch->clear();
    const QString show = Fuzz::folder() + QStringLiteral("show/");
    Fuzz::writeFile(show + QStringLiteral("fixtures/Model.xml"), kModel);
    Fuzz::writeFile(show + QStringLiteral("fixtures.xml"), kPatch);
    s_fixtures = std::make_unique<Fixtures>(
        s_patch.get(), &s_lock, show + QStringLiteral("fixtures/"), show + "fixtures.xml");
    s_fixtures->setInstallationPath(Fuzz::folder() + QStringLiteral("installation/"));
    // Reads the patch and model just written, so each project opens over two fixtures.
    s_fixtures->reload();
    s_generator = std::make_unique<Generator>(nullptr, s_fixtures.get());
    s_generator->setProjectsPath(show + QStringLiteral("generator/projects/"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each input replaces the project file that loadProject reads next.
    Fuzz::writeFile(s_generator->projectFilePath(QStringLiteral("fuzz")), Fuzz::bytes(data, size));
    GeneratorProject project;
    if (!s_generator->loadProject(QStringLiteral("fuzz"), project, false))
        return 0;
    // One frame serves all four times, so what one computation leaves is carried into the next.
    GeneratorFrame frame;
    // Played from the start, and weeks later.
    for (const qint64 time :
        {qint64(0), project.Duration / 3, project.Duration - 1, qint64(1) << 40}) {
        project.time = time;
        // The first channel is passed when the project has one, else null, so both forms of the
        // call are reached.
        s_generator->computeFrame(
            project, frame, project.channels.isEmpty() ? nullptr : &project.channels.first());
    }
    return 0;
}
