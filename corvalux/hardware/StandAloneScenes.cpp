#include "StandAloneSceneFile.h"

#include "FixtureTypes.h"
#include "Generator.h"
#include "StandAloneLog.h"

#include <QDebug>

#include <algorithm>
#include <vector>

void SceneStep::setName(const QString &text)
{
    std::memset(name, 0, sizeof(name));
    const QByteArray bytes = text.toUtf8().left(kNameSize - 1);
    std::memcpy(name, bytes.constData(), std::size_t(bytes.size()));
}

QString SceneStep::nameText() const
{
    return QString::fromUtf8(name, int(qstrnlen(name, kNameSize)));
}

namespace {
inline bool inTable(int channel)
{
    return channel >= 0 && channel < kMaxChannels;
}

// One channel that the patch scales, with what the scaling needs.
struct ScaledChannel
{
    int channel;
    int coarse; // the coarse byte of its pair, -1 for an 8-bit channel
    qint64 low;
    qint64 high;
    qint64 zoom;
    qint64 offset;
    bool limited;
};

QString stepName(int number)
{
    return QStringLiteral("Step ") + QString::number(number);
}
} // namespace

namespace SceneFile {

QList<SceneStep> render(const Generator &generator, GeneratorProject &project, int maxSteps)
{
    QList<SceneStep> steps;
    // A step ends at least every 2050 ms: the frames up to the last one
    // before the end give that many steps, and the last step one more.
    const qint64 lastFrame = project.Duration > 0 ? (project.Duration - 1) / 50 * 50 : 0;
    if (lastFrame / 2050 + 1 > maxSteps) {
        qCDebug(lcStandAlone).nospace() << "Too many steps - duration : " << project.Duration;
        return steps;
    }
    // A step is 15 kB: keep it off the stack.
    std::vector<SceneStep> buffer(1);
    SceneStep &step = buffer.front();
    GeneratorFrame frame;

    qint64 t = 0;
    qint64 start = 0;
    int count = 0;
    do {
        project.time = t;
        const bool entered = generator.computeFrame(project, frame, nullptr);
        step.clear();
        frame.forEach([&step](int channel, const GeneratorFrame::Entry &entry) {
            step.set[std::size_t(channel)] = 1;
            step.levels[std::size_t(channel)] = entry.level;
            step.fades[std::size_t(channel)] = entry.fade;
        });
        // A segment entered at time 0 never starts a step.
        const bool newSegment = entered && t != 0;
        if (newSegment && lcStandAloneFrames().isDebugEnabled()) {
            frame.forEach([](int channel, const GeneratorFrame::Entry &entry) {
                qCDebug(lcStandAloneFrames) << channel << int(entry.level);
            });
        }
        if (newSegment || t - start > 2000) {
            // This step and the last one must both fit.
            if (count + 2 > maxSteps) {
                qCDebug(lcStandAlone).nospace() << "Too many steps - time : " << t;
                return {};
            }
            step.length = qint32((t - start) / 10);
            step.setName(stepName(count + 1));
            steps.append(step);
            qCDebug(lcStandAlone).nospace() << "New step - step.length : " << step.length;
            start = t;
            ++count;
        }
        t += 50;
    } while (t < project.Duration);

    // The last step holds the last frame and runs up to the end of the walk.
    step.length = qint32((t - start) / 10);
    step.setName(stepName(count + 1));
    steps.append(step);
    qCDebug(lcStandAlone).nospace() << "Last step - step.length : " << step.length;
    qCDebug(lcStandAlone).nospace() << "First step - step.length : " << steps.front().length;
    return steps;
}

bool pairing(const ChannelPatch &patch, int channel, ChannelPairing &out)
{
    out = ChannelPairing();
    if (!inTable(channel))
        return false;
    const Fixture *fixture = patch.fixture[channel];
    if (!fixture || !fixture->mode)
        return false;
    const FixtureMode *mode = fixture->mode;
    const FixtureChannel *own = mode->channelAt(channel - int(fixture->start));
    if (!own)
        return false;
    // Only a coarse and a fine channel that point at each other form a
    // pair; an orphan fine channel is an 8-bit channel of its own.
    if (const FixtureChannel *other = mode->pairedChannel(own)) {
        const int partner = int(fixture->start) + int(other->offset);
        if (inTable(partner)) {
            out.fine = own->fine;
            out.partner = partner;
        } else {
            out.partnerOutside = true;
        }
    }
    return true;
}

void applyPatch(QList<SceneStep> &steps, const ChannelPatch &patch, int nbUniverses)
{
    const int count = std::clamp(nbUniverses, 0, kMaxUniverses) * kUniverseSize;

    // The channels to scale depend on the patch alone: find them once.
    std::vector<ScaledChannel> scaled;
    for (int i = 0; i < count; ++i) {
        if (!patch.limited[i] && patch.zoom[i] == 0 && patch.offset[i] == 0)
            continue;
        ChannelPairing pair;
        // A pair whose other byte lies outside the table can be neither
        // read nor written whole.
        if (!pairing(patch, i, pair) || pair.partnerOutside)
            continue;
        // The coarse byte of a pair is written when its fine byte is handled.
        if (pair.partner >= 0 && !pair.fine)
            continue;
        scaled.push_back({i, pair.partner, qint64(patch.limitLow[i]), qint64(patch.limitHigh[i]),
            qint64(patch.zoom[i]), qint64(patch.offset[i]), patch.limited[i]});
    }
    if (scaled.empty())
        return;

    for (SceneStep &step : steps) {
        for (const ScaledChannel &c : scaled) {
            const std::size_t i = std::size_t(c.channel);
            if (step.set[i] != 1)
                continue;
            qint64 v = c.coarse >= 0
                ? qint64(step.levels[i]) + 256 * qint64(step.levels[std::size_t(c.coarse)])
                : 256 * qint64(step.levels[i]);
            if (c.limited)
                v = v * (c.high - c.low) / 65535 + c.low;
            if (c.zoom != 0) {
                const qint64 middle = (c.low + c.high) / 2;
                v = (v - middle) * (c.zoom + 100) / 100 + middle;
            }
            v += c.offset;
            v = std::clamp<qint64>(v, 0, 65535);
            if (c.coarse >= 0) {
                step.levels[std::size_t(c.coarse)] = quint8(v / 256);
                step.levels[i] = quint8(v % 256);
            } else {
                step.levels[i] = quint8(v / 256);
            }
        }
    }
}

QByteArray encode(const QString &fileName, const QList<SceneStep> &steps, qint32 value,
    int nbUniverses, const ChannelPatch &patch)
{
    if (steps.isEmpty())
        return QByteArray();
    const int universes = std::clamp(nbUniverses, 1, kMaxUniverses);

    // Count the records first, so the file is laid out in one buffer.
    qsizetype records = 0;
    for (const SceneStep &step : steps) {
        ++records;
        for (int u = 1; u < universes; ++u) {
            const quint8 *levels = step.levels.data() + u * kUniverseSize;
            if (std::any_of(levels, levels + kUniverseSize, [](quint8 l) { return l != 0; }))
                ++records;
        }
    }
    QByteArray file(
        kHeaderSize + qsizetype(universes) * kUniverseBlockSize + records * kStepRecordSize, '\0');
    quint8 *out = reinterpret_cast<quint8 *>(file.data());

    // Header.
    putInt32(out, kFormatOffset, kFormat);
    putInt32(out, kStepCountOffset, qint32(steps.size()));
    const QByteArray name = fileName.toUtf8().left(kNameSize - 1);
    std::memcpy(out + kNameOffset, name.constData(), std::size_t(name.size()));
    putInt32(out, kValueOffset, value);
    putInt32(out, kUniverseCountOffset, universes);
    out += kHeaderSize;

    // Universe blocks: the first step's set flags and the patch's pairs now.
    const SceneStep &first = steps.front();
    for (int u = 0; u < universes; ++u) {
        for (int c = 0; c < kUniverseSize; ++c) {
            const int i = u * kUniverseSize + c;
            out[kSetFlagsOffset + c] = first.set[std::size_t(i)];
            ChannelPairing pair;
            if (pairing(patch, i, pair) && pair.partner >= 0) {
                out[kFineFlagsOffset + c] = pair.fine ? 1 : 0;
                putInt16(out, kPartnersOffset + 2 * c, qint16(pair.partner));
            }
        }
        out += kUniverseBlockSize;
    }

    // Step records: universe 0 always, the others only when not all 0.
    for (const SceneStep &step : steps) {
        for (int u = 0; u < universes; ++u) {
            const quint8 *levels = step.levels.data() + u * kUniverseSize;
            if (u > 0
                && std::none_of(levels, levels + kUniverseSize, [](quint8 l) { return l != 0; }))
                continue;
            out[kUniverseOffset] = quint8(u);
            std::memcpy(out + kLevelsOffset, levels, kUniverseSize);
            std::memcpy(out + kFadesOffset, step.fades.data() + u * kUniverseSize, kUniverseSize);
            putInt32(out, kLengthOffset, step.length);
            std::memcpy(out + kStepNameOffset, step.name, SceneStep::kNameSize);
            out += kStepRecordSize;
        }
    }
    return file;
}

} // namespace SceneFile
