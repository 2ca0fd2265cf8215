#pragma once

#include "DmxTypes.h"
#include "Fixtures.h"

#include <QString>
#include <QStringList>

// Ten universes fully patched with 16-channel moving heads whose pan and tilt
// are 16-bit pairs with limits, zoom and offset, as a full show would have.
namespace DmxBenchPatch {

inline const QString kChannels = QStringLiteral("dimmer,pan,pan_fine,tilt,tilt_fine,red,green,"
                                                "blue,white,shutter,iris,gobo,zoom,focus,prism,"
                                                "strobe");
inline constexpr int kFixtureSize = 16;
inline constexpr int kFixtures = kMaxChannels / kFixtureSize;

inline void patch(Fixtures &store, const QString &artNetIp = QString())
{
    FixtureMode mode;
    mode.model = "BenchSpot";
    mode.mode = "16ch";
    for (const QString &name : kChannels.split(',')) {
        FixtureChannel channel;
        channel.name = name;
        mode.channels.append(channel);
    }
    Fixtures::analyseModeChannels(&mode);
    FixtureMode *cached = store.cacheMode(std::move(mode));
    for (int i = 0; i < kFixtures; ++i) {
        const int start = i * kFixtureSize;
        Fixture fixture;
        fixture.name = QString("Spot %1").arg(i + 1);
        fixture.mode = cached;
        fixture.universe = qint16(start / kUniverseSize + 1);
        fixture.address = qint16(start % kUniverseSize + 1);
        fixture.start = qint16(start);
        fixture.artNetIp = artNetIp;
        fixture.limitPan1 = 1000;
        fixture.limitPan2 = 60000;
        fixture.limitTilt1 = 5000;
        fixture.limitTilt2 = 50000;
        fixture.zoomPan = -20;
        fixture.offsetTilt = 300;
        store.addFixture(fixture);
    }
}

// Every layer plays: groups everywhere, generator on even fixtures, live
// engine everywhere, the fixtures editor on a few fixtures, faders on a few
// channels; so every precedence and the scaling of each pair are taken.
inline void fill(PageBuffer *const layers[5])
{
    for (int i = 0; i < kMaxChannels; ++i) {
        const int fixture = i / kFixtureSize;
        const quint8 value = quint8(i * 7);
        layers[0]->set[i] = i % 97 == 0;
        layers[1]->set[i] = fixture % 40 == 1;
        layers[2]->set[i] = 1;
        layers[3]->set[i] = fixture % 2 == 0;
        layers[4]->set[i] = 1;
        for (int layer = 0; layer < 5; ++layer)
            layers[layer]->value[i] = quint8(value + layer);
    }
}

} // namespace DmxBenchPatch
