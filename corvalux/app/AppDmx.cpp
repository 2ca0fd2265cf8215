// The DMX engine as App wires it, and App's calls into it.

#include "App.h"
#include "AppForm.h"
#include "DmxEngine.h"
#include "DmxLayerSource.h"
#include "DmxScrambler.h"
#include "DmxSinks.h"
#include "FadersForm.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GroupsForm.h"
#include "Hardware.h"
#include "Live.h"

#include <QtDebug>

#include <cstring>

// App hands its DMX work to a DmxEngine. wireDmxEngine gives the engine one layer source for each
// of the faders, fixture editor, groups, generator and live engine, plus a monitor that re-emits
// channel changes on AppForm. Edited sources only report whether they play, while computed sources
// also get a function that fills their layer. Most other methods forward to the engine or the
// Art-Net sink. dmxSendInterfaces sends a frame through a loaded hardware library, or through
// m_hardware when none is loaded.
void App::wireDmxEngine()
{
    using Kind = DmxLayerSource::Kind;
    DmxEngine *engine = m_dmxEngine.get();
    FadersForm *faders = m_fadersForm.get();
    FixturesForm *editor = m_fixturesForm.get();
    GroupsForm *groups = m_groupsForm.get();
    GeneratorForm *generator = m_generatorForm.get();
    Live *live = m_live.get();
    // Entry order is the layer index: AppForm's switches count Faders as 0 up to Boards/TimeLine
    // (the live layer) as 4, and the generator's show-beams flag is read by DmxMerge::Generator.
    DmxLayerSource *sources[DmxMerge::kLayers] = {
        new DmxLayerFunctions(Kind::Edited, "Faders", &faders->publishedLayer(),
            [faders] { return faders->isPlaying(); }),
        new DmxLayerFunctions(Kind::Edited, "Fixtures", &editor->publishedLayer(),
            [editor] { return editor->isPlaying(); }),
        new DmxLayerFunctions(Kind::Edited, "Groups", &groups->publishedLayer(),
            [groups] { return groups->isPlaying(); }),
        // Show-beams lights the generator's fixtures while it stands still.
        new DmxLayerFunctions(
            Kind::Computed, "Generator", &generator->publishedLayer(),
            [generator, engine] {
                return generator->isPlaying()
                    || engine->showBeamsFlags()[DmxMerge::Generator].load();
            },
            [generator] { generator->tick(); }),
        new DmxLayerFunctions(
            Kind::Computed, "Live", &live->publishedLayer(), [live] { return live->hasWork(); },
            [live] { live->computeDmx(); }),
    };
    for (int layer = 0; layer < DmxMerge::kLayers; ++layer) {
        // The engine gets the raw pointer, and m_layerSources keeps the same source alongside it.
        engine->setLayerSource(layer, sources[layer]);
        m_layerSources.emplace_back(sources[layer]);
    }
    AppForm *form = m_appForm.get();
    engine->setMonitor([form](short universe, short channel, short value) {
        // The engine calls this for each channel it reports, and the form turns the call into a
        // signal for the markup.
        emit form->dmxChannelChanged(universe, channel, value);
    });
}

void App::dmxTimerTick()
{
    m_dmxEngine->tick();
}

quint8 *App::dmxOutput()
{
    return m_dmxEngine->dmxOutput();
}

void App::readDmxOutput(quint8 *out, int from, int count) const
{
    m_dmxEngine->readDmxOutput(out, from, count);
}

quint8 App::dmxOutputValue(int channel) const
{
    return m_dmxEngine->dmxOutputValue(channel);
}

quint8 App::nbUniverses() const
{
    return m_dmxEngine->nbUniverses();
}

QMutex *App::dmxMutex()
{
    return m_dmxEngine->dmxMutex();
}

void App::lockDmxStream(bool value)
{
    m_dmxEngine->lockDmxStream(value);
}

std::atomic<bool> *App::showBeamsFlags()
{
    return m_dmxEngine->showBeamsFlags();
}

std::atomic<bool> *App::stream3DFlags()
{
    return m_dmxEngine->stream3DFlags();
}

std::atomic<bool> *App::streamDMXFlags()
{
    return m_dmxEngine->streamDMXFlags();
}

void App::updateStagescopeOutput()
{
    m_dmxEngine->updateStagescopeOutput();
}

void App::updateDmxOutput()
{
    m_dmxEngine->updateDmxOutput();
}

void App::showDmxOutput(bool value)
{
    m_dmxEngine->showDmxOutput(value);
}

void App::updateNbUniverses()
{
    m_dmxEngine->updateNbUniverses();
}

void App::buildArtNetMap()
{
    m_dmxEngine->buildArtNetMap();
}

ArtNetMap App::artNetMap() const
{
    // The map is read from the Art-Net sink, though buildArtNetMap goes through the engine.
    return m_artNetSink->map();
}

void App::artNetReadDatagrams()
{
    m_artNetSink->readDatagrams();
}

void App::mergeDmxSources(quint8 *out, const std::atomic<bool> flags[5])
{
    // One overload takes App's shared atomic flag arrays, the other a plain copy; both index the
    // five layers as AppForm does.
    m_dmxEngine->mergeDmxSources(out, flags);
}

void App::mergeDmxSources(quint8 *out, const bool flags[5])
{
    m_dmxEngine->mergeDmxSources(out, flags);
}

void App::highliteFixture(const Fixture *fixture, PageBuffer *layer)
{
    DmxMerge::highlite(fixture, layer);
}

void App::dmxSendInterfaces(quint8 *frame)
{
    // exchange returns the previous value, so a frame arriving while another send is under way is
    // dropped, not queued.
    if (m_interfacesBusy.exchange(true)) {
        qDebug("App::dmxSendInterfaces skip !");
        return;
    }
    if (m_hardwareLibrary.isLoaded()) {
        // A loaded library without sendDmx sends nothing, and m_hardware is not tried instead.
        if (m_hardwareLibrary.sendDmx) {
            // The library takes each universe in the first scrambled order.
            quint8 scrambled[kMaxChannels];
            // Scrambling works in place, so a copy keeps the caller's frame in plain order.
            std::memcpy(scrambled, frame, sizeof(scrambled));
            for (int universe = 0; universe < kMaxUniverses; ++universe)
                DmxScrambler::scramble(scrambled + universe * kUniverseSize, DmxScrambler::First);
            m_hardwareLibrary.sendDmx(scrambled);
        }
    } else {
        m_hardware->sendDmx(frame);
    }
    // Clearing the flag lets the next frame through, on either path.
    m_interfacesBusy = false;
}
