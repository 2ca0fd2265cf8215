#include "DmxMerge.h"

#include "FixtureTypes.h"

#include <QLatin1String>

#include <algorithm>
#include <cstring>

namespace {
inline bool inRange(int channel)
{
    return channel >= 0 && channel < kMaxChannels;
}

// Puts the 16-bit value of channel i through its limits, zoom and offset.
// Only reached for a channel with a value and a patch entry with a mode.
void scale(quint8 *out, int i, int count, const Fixture *fixture, const PageBuffer *faders,
    const ChannelPatch &patch)
{
    const FixtureMode *mode = fixture->mode;
    const int start = fixture->start;
    const FixtureChannel *channel = mode->channelAt(i - start);
    // An entry behind the end of the mode's channel list keeps its raw value.
    if (!channel)
        return;
    const FixtureChannel *pair = mode->pairedChannel(channel);
    int coarse = -1;
    if (pair) {
        // The coarse byte of a pair is scaled together with its fine byte.
        if (!channel->fine)
            return;
        coarse = start + pair->offset;
        // A coarse byte outside the merged channels can neither be read nor
        // written: the fine byte stays raw.
        if (coarse < 0 || coarse >= count)
            return;
    } else if (channel->fine) {
        // An orphan fine channel has no coarse byte to build a 16-bit value
        // with; its offset 0 would name the fixture's first channel.
        return;
    }

    qint64 v = coarse >= 0 ? qint64(out[coarse]) * 256 + out[i] : qint64(out[i]) * 256;
    const qint64 low = patch.limitLow[i];
    const qint64 high = patch.limitHigh[i];
    if (patch.limited[i])
        v = low + v * (high - low) / 65535;
    const qint64 zoom = patch.zoom[i];
    if (zoom != 0) {
        const qint64 middle = (low + high) / 2;
        v = middle + (v - middle) * (zoom + 100) / 100;
    }
    v += patch.offset[i];
    v = std::clamp<qint64>(v, 0, 65535);

    if (coarse >= 0) {
        out[i] = quint8(v & 0xFF);
        // A coarse byte the faders drive keeps the fader's value.
        if (!(faders && faders->set[coarse]))
            out[coarse] = quint8(v >> 8);
    } else {
        out[i] = quint8(v >> 8);
    }
}

bool isName(const QString &name, const char *word)
{
    return name == QLatin1String(word);
}
} // namespace

namespace DmxMerge {

void merge(quint8 *out, int nbUniverses, const PageBuffer *const layers[kLayers],
    const bool flags[kLayers], const ChannelPatch &patch)
{
    const int count = std::clamp(nbUniverses, 0, kMaxUniverses) * kUniverseSize;
    std::memset(out, 0, std::size_t(count));

    // A layer whose switch is off takes no part at all.
    const PageBuffer *faders = flags[Faders] ? layers[Faders] : nullptr;
    const PageBuffer *editor = flags[FixturesEditor] ? layers[FixturesEditor] : nullptr;
    const PageBuffer *groups = flags[Groups] ? layers[Groups] : nullptr;
    const PageBuffer *generator = flags[Generator] ? layers[Generator] : nullptr;
    const PageBuffer *live = flags[LiveEngine] ? layers[LiveEngine] : nullptr;

    for (int i = 0; i < count; ++i) {
        // The faders drive unpatched channels too, and are never scaled.
        if (faders && faders->set[i]) {
            out[i] = faders->value[i];
            continue;
        }
        const Fixture *fixture = patch.fixture[i];
        if (!fixture || !fixture->mode)
            continue;
        // The fixtures editor previews the limits: its values pass unscaled.
        if (editor && editor->set[i]) {
            out[i] = editor->value[i];
            continue;
        }
        bool taken = false;
        if (groups && groups->set[i]) {
            out[i] = groups->value[i];
            taken = true;
        }
        if (generator && generator->set[i]) {
            out[i] = generator->value[i];
            taken = true;
        } else if (live && live->set[i]) {
            out[i] = live->value[i];
            taken = true;
        }
        if (!taken)
            continue;
        if (!patch.limited[i] && patch.zoom[i] == 0 && patch.offset[i] == 0)
            continue;
        scale(out, i, count, fixture, faders, patch);
    }
}

void highlite(const Fixture *fixture, PageBuffer *layer)
{
    if (!fixture || !fixture->mode || !layer)
        return;
    const FixtureMode *mode = fixture->mode;
    const int start = fixture->start;
    for (const FixtureChannel &channel : mode->channels) {
        int value = -1;
        for (const FixtureLevel &level : channel.levels) {
            if (level.highlite) {
                value = (int(level.start) + int(level.end)) / 2;
                break;
            }
        }
        if (value < 0) {
            const QString &name = channel.name;
            if (channel.intensity || isName(name, "pan") || isName(name, "tilt")) {
                value = 128;
            } else if (isName(name, "iris")) {
                value = 255;
            } else if (isName(name, "shutter")) {
                value = 0;
                for (const FixtureLevel &level : channel.levels) {
                    if (isName(level.name, "open")) {
                        value = (int(level.start) + int(level.end)) / 2;
                        break;
                    }
                }
            }
        }
        if (value < 0)
            continue;

        // Channels before the first or behind the last universe are skipped,
        // the partner of a written channel as well.
        const int absolute = start + channel.offset;
        if (inRange(absolute)) {
            layer->set[absolute] = 1;
            layer->value[absolute] = quint8(value);
        }
        if (const FixtureChannel *partner = mode->pairedChannel(&channel)) {
            const int other = start + partner->offset;
            if (inRange(other)) {
                layer->set[other] = 1;
                layer->value[other] = 0;
            }
        }
    }
}

quint8 countUniverses(const StableList<Fixture> &fixtures)
{
    int count = 0;
    for (const Fixture &fixture : fixtures) {
        if (!fixture.mode)
            continue;
        const int last = int(fixture.start) + fixture.mode->channels.size() - 1;
        count = std::max(count, last / kUniverseSize + 1);
    }
    return quint8(std::min(count, kMaxUniverses));
}

} // namespace DmxMerge
