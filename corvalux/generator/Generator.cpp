#include "Generator.h"

#include "Fixtures.h"
#include "FixturesContext.h"

#include <QDir>
#include <QReadLocker>
#include <QtMath>

#include <cmath>
#include <limits>
#include <vector>

namespace {
const QString kVirtualDimmer = QStringLiteral("Virtual Dimmer");
const QString kDimmer = QStringLiteral("dimmer");
// A channel's type word belongs to a family when the family text contains it.
const QString kPanTiltFamily = QStringLiteral("pan;tilt");
const QString kRgbFamily = QStringLiteral("red;green;blue");
const QString kCmyFamily = QStringLiteral("cyan;magenta;yellow");

int indexOfChannel(const GeneratorProject &project, const QString &name)
{
    for (int i = 0; i < project.channels.size(); ++i) {
        if (project.channels[i].name == name)
            return i;
    }
    return -1;
}

// Moves a channel to the end of the list, and its state in every fixture to
// the end of the states that fixture holds. States are missing only for
// channels added since the fixture's last point copies, and those are
// inserted at their own positions later, so the lists line up again.
void moveChannelLast(GeneratorProject &project, int from)
{
    project.channels.move(from, project.channels.size() - 1);
    for (GeneratorFixture &fixture : project.fixtures) {
        if (from < fixture.channels.size())
            fixture.channels.move(from, fixture.channels.size() - 1);
    }
}

bool completeGroup(const FixtureColorGroup *group)
{
    return group && group->channel1 != -1 && group->channel2 != -1 && group->channel3 != -1;
}

QString numbered(const QString &label, int position)
{
    return position >= 1 ? label + QLatin1Char('#') + QString::number(position + 1) : label;
}

quint8 highByte(qint32 v)
{
    return quint8(qBound(0, v, 65535) >> 8);
}

quint8 lowByte(qint32 v)
{
    return quint8(qBound(0, v, 65535) & 0xff);
}

// The time a fixture is computed at: the play time moved on by the
// fixture's share of the shift. Where the play time is in its first pass
// and that sum is not below 0, the sum is taken in single precision, as the
// effect has always started. Everywhere else the effect repeats: a sum
// below 0 (a fixture shifted back in the first pass, or a play time below 0
// that shift steps back made) and any time from the second pass on are
// taken within [0, duration) in whole milliseconds, so the frame at any
// time is the frame at the same point of a later pass. A first-pass sum
// beyond the 32-bit range is taken the same way; a shift too large for a
// real moves nothing, as a file's is read.
qint32 fixtureTime(qint64 time, qint64 shiftedSpan, float shift, qint32 duration)
{
    float offset = float(shiftedSpan) * shift / 100.0f;
    if (!std::isfinite(offset))
        offset = 0;
    if (time >= 0 && time < duration) {
        const double t = double(float(time) + offset);
        if (t >= 0.0 && t < 2147483648.0)
            return qint32(t);
    }
    if (duration <= 0)
        return 0;
    // The shift within one pass is rounded down, as the first pass rounds a
    // sum from 0 on by truncating it: so a shift back gives the same frames
    // as a shift forward by one whole pass more. Both terms lie within one
    // pass: their sum stays far within 64 bits whatever the time.
    const qint64 shiftInPass = qint64(std::floor(std::fmod(double(offset), double(duration))));
    const qint64 t = (time % duration + shiftInPass) % duration;
    return qint32(t < 0 ? t + duration : t);
}

// Writes a 16-bit value to a model channel and, when it has one, its fine
// partner. Offsets outside the mode are ignored: the fixture was checked to
// fit into the universe range with all of its mode's channels.
void writeSixteen(GeneratorFrame &frame, const FixtureMode *mode, int start, int offset, qint32 v,
    quint8 fade, qint32 end)
{
    const FixtureChannel *channel = mode->channelAt(offset);
    if (!channel)
        return;
    frame.insert(start + offset, highByte(v), fade, highByte(end));
    if (const FixtureChannel *fine = mode->pairedChannel(channel))
        frame.insert(start + fine->offset, lowByte(v), fade, lowByte(end));
}

void writeColour(GeneratorFrame &frame, const FixtureMode *mode, int start, int offset,
    int component, quint8 fade, int endComponent)
{
    if (offset == -1 || !mode->channelAt(offset))
        return;
    frame.insert(start + offset, quint8(component), fade, quint8(endComponent));
}

// The colour group a colour channel drives on a mode, or null. Mixed
// projects hold rgb and cmy fixtures at the same group position: a group of
// the other family is left alone rather than given the wrong components.
const FixtureColorGroup *colourGroupOf(const GeneratorChannel &c, const FixtureMode *mode)
{
    if (c.Type != GeneratorChannel::TypeRgb && c.Type != GeneratorChannel::TypeCmy)
        return nullptr;
    const FixtureColorGroup *group = mode->colorGroups.value(c.groupIndex);
    if (!group || group->type != QLatin1String(c.Type == GeneratorChannel::TypeRgb ? "rgb" : "cmy"))
        return nullptr;
    return group;
}

QRgb wheelRgb(qint16 px, qint16 py);

// The wheel position of a point: x left to right, y bottom to top.
QRgb pointRgb(const GeneratorPoint &point)
{
    return wheelRgb(
        qint16(qBound(0, point.x, 65535) / 257), qint16(255 - qBound(0, point.y, 65535) / 257));
}

QColor computeWheelColor(int px, int py)
{
    const double dx = px - 128;
    const double dy = 128 - py;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0)
        return QColor(255, 255, 255);
    const double r = d / 128;
    double angle = std::acos(dx / d);
    if (dy < 0)
        angle = 2 * M_PI - angle;
    if (r > 1)
        return QColor(0, 0, 0);
    double h6 = qRadiansToDegrees(angle) / 360 * 6;
    if (h6 == 6)
        h6 = 0;
    const int i = qBound(0, int(h6), 5);
    const double f = h6 - i;
    double red;
    double green;
    double blue;
    if (r < 0.5) {
        // Saturation grows from the white centre to the pure hues.
        const double s = 2 * r;
        const double p = 1 - s;
        const double q = 1 - s * f;
        const double w = 1 - s * (1 - f);
        switch (i) {
        case 0:
            red = 1;
            green = w;
            blue = p;
            break;
        case 1:
            red = q;
            green = 1;
            blue = p;
            break;
        case 2:
            red = p;
            green = 1;
            blue = w;
            break;
        case 3:
            red = p;
            green = q;
            blue = 1;
            break;
        case 4:
            red = w;
            green = p;
            blue = 1;
            break;
        default:
            red = 1;
            green = p;
            blue = q;
            break;
        }
    } else {
        // Value falls from the pure hues to black at the rim.
        const double v = 1 - 2 * (r - 0.5);
        switch (i) {
        case 0:
            red = v;
            green = f * v;
            blue = 0;
            break;
        case 1:
            red = (1 - f) * v;
            green = v;
            blue = 0;
            break;
        case 2:
            red = 0;
            green = v;
            blue = f * v;
            break;
        case 3:
            red = 0;
            green = (1 - f) * v;
            blue = v;
            break;
        case 4:
            red = f * v;
            green = 0;
            blue = v;
            break;
        default:
            red = v;
            green = 0;
            blue = (1 - f) * v;
            break;
        }
    }
    return QColor(int(red * 255), int(green * 255), int(blue * 255));
}
} // namespace

namespace {
QRgb wheelRgb(qint16 px, qint16 py)
{
    // Every frame asks for two colours per fixture and colour channel; the
    // 256 x 256 positions of the wheel are computed once, on first use.
    static const std::vector<QRgb> table = [] {
        std::vector<QRgb> colours(256 * 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x)
                colours[std::size_t(y * 256 + x)] = computeWheelColor(x, y).rgb();
        }
        return colours;
    }();
    if (px < 0 || px > 255 || py < 0 || py > 255)
        return computeWheelColor(px, py).rgb();
    return table[std::size_t(py * 256 + px)];
}
} // namespace

QColor wheelColor(qint16 px, qint16 py)
{
    return QColor(wheelRgb(px, py));
}

Generator::Generator(FixturesContext *app, Fixtures *fixtures)
    : m_context(app)
    , m_fixturesModel(fixtures)
{
}

void Generator::init()
{
    if (!m_context)
        return;
    QDir dir;
    m_generatorPath = m_context->lightShowPath() + QLatin1String("generator/");
    if (!dir.exists(m_generatorPath))
        dir.mkdir(m_generatorPath);
    m_projectsPath = m_generatorPath + QLatin1String("projects/");
    if (!dir.exists(m_projectsPath))
        dir.mkdir(m_projectsPath);
}

bool Generator::initFixture(GeneratorFixture &fixture, const QString &id) const
{
    fixture.fixture = m_fixturesModel ? m_fixturesModel->fixtureById(id) : nullptr;
    fixture.patchPosition = -1;
    if (!fixture.fixture)
        return false;
    fixture.Id = id;
    return true;
}

void Generator::rebuildModelChannels(const GeneratorProject &project, GeneratorFixture &fixture)
{
    const FixtureMode *mode = fixture.fixture ? fixture.fixture->mode : nullptr;
    fixture.modelChannels.clear();
    fixture.modelChannels.reserve(project.channels.size());
    for (const GeneratorChannel &channel : project.channels) {
        const FixtureChannel *modelChannel
            = mode ? mode->channelIndex.value(channel.name) : nullptr;
        fixture.modelChannels.append(modelChannel ? modelChannel->offset : qint16(-1));
    }
    fixture.mappedMode = mode;
    fixture.mappedChannelCount = mode ? mode->channels.size() : 0;
}

Fixture *Generator::lookUp(GeneratorFixture &fixture) const
{
    if (!m_fixturesModel)
        return nullptr;
    // Hashing the Id of every fixture on every frame costs more than the
    // rest of the frame: a record still at its remembered place in the patch
    // list is known to be alive without touching the old pointer, and its Id
    // tells whether it is still ours.
    const Fixtures::FixtureList &list = m_fixturesModel->fixturesList();
    Fixture *remembered = list.value(fixture.patchPosition);
    if (remembered && remembered == fixture.fixture && remembered->id == fixture.Id)
        return remembered;
    Fixture *found = m_fixturesModel->fixtureById(fixture.Id);
    fixture.patchPosition = found ? list.indexOf(found) : -1;
    return found;
}

void Generator::refreshFixtures(GeneratorProject &project) const
{
    const int channelCount = project.channels.size();
    for (GeneratorFixture &fixture : project.fixtures) {
        fixture.fixture = lookUp(fixture);
        const FixtureMode *mode = fixture.fixture ? fixture.fixture->mode : nullptr;
        bool stale = mode != fixture.mappedMode || fixture.modelChannels.size() != channelCount
            || (mode && mode->channels.size() != fixture.mappedChannelCount);
        // A mode edited in place may have moved or renamed channels.
        for (int i = 0; !stale && mode && i < channelCount; ++i) {
            const int offset = fixture.modelChannels.at(i);
            if (offset == -1)
                continue;
            const FixtureChannel *modelChannel = mode->channelAt(offset);
            stale = !modelChannel || modelChannel->uniqueName != project.channels[i].name;
        }
        if (stale)
            rebuildModelChannels(project, fixture);
    }
}

QImage *Generator::channelIcon(const QString &key) const
{
    return m_fixturesModel ? m_fixturesModel->channelIcon(key) : nullptr;
}

void Generator::createChannels(GeneratorProject &project, bool loadIcons) const
{
    refreshFixtures(project);

    for (const GeneratorFixture &fixture : project.fixtures) {
        const FixtureMode *mode = fixture.fixture ? fixture.fixture->mode : nullptr;
        if (!mode)
            continue;
        for (const FixtureChannel &modelChannel : mode->channels) {
            if (modelChannel.fine)
                continue;
            const QString &word = modelChannel.name;
            GeneratorChannel channel;
            if (kPanTiltFamily.contains(word) && modelChannel.headRef) {
                const int h = modelChannel.headRef->head;
                channel.Type = GeneratorChannel::TypePanTilt;
                channel.name = numbered(modelChannel.headRef->label, h);
                channel.iconPath = QStringLiteral("pan-tilt");
                channel.groupIndex = qint16(h);
            } else if (kRgbFamily.contains(word) && completeGroup(modelChannel.colorGroupRef)) {
                const int g = modelChannel.colorGroupRef->group;
                channel.Type = GeneratorChannel::TypeRgb;
                channel.name = numbered(modelChannel.colorGroupRef->label, g);
                channel.iconPath = QStringLiteral("rgb");
                channel.groupIndex = qint16(g);
            } else if (kCmyFamily.contains(word) && completeGroup(modelChannel.colorGroupRef)) {
                const int g = modelChannel.colorGroupRef->group;
                channel.Type = GeneratorChannel::TypeCmy;
                channel.name = numbered(modelChannel.colorGroupRef->label, g);
                channel.iconPath = QStringLiteral("cmy");
                channel.groupIndex = qint16(g);
            } else {
                channel.Type = modelChannel.levels.isEmpty() ? GeneratorChannel::TypeSingle
                                                             : GeneratorChannel::TypeSingleLevels;
                channel.name = modelChannel.uniqueName;
                channel.iconPath = modelChannel.path + word;
                channel.dimmer = kDimmer.contains(word);
                channel.groupIndex = -1;
            }
            if (indexOfChannel(project, channel.name) < 0)
                project.channels.append(channel);
        }
    }

    if (loadIcons) {
        for (GeneratorChannel &channel : project.channels)
            channel.icon = channelIcon(channel.iconPath);
    }

    // The dimmer channels scale what the others wrote, so they stay last,
    // the "Virtual Dimmer" (there is only ever one) behind a "dimmer".
    if (!project.channels.isEmpty()) {
        const int virtualDimmer = indexOfChannel(project, kVirtualDimmer);
        const int dimmer = indexOfChannel(project, kDimmer);
        if (virtualDimmer < 0) {
            if (dimmer >= 0) {
                moveChannelLast(project, dimmer);
            } else {
                GeneratorChannel channel;
                channel.name = kVirtualDimmer;
                channel.iconPath = QStringLiteral("virtual_dimmer");
                channel.Type = GeneratorChannel::TypeSingleLevels;
                channel.dimmer = true;
                channel.groupIndex = 0;
                channel.icon = channelIcon(channel.iconPath);
                project.channels.append(channel);
            }
        } else if (virtualDimmer != project.channels.size() - 1) {
            if (dimmer >= 0)
                moveChannelLast(project, dimmer);
            moveChannelLast(project, indexOfChannel(project, kVirtualDimmer));
        }
    }

    for (int i = 0; i < project.channels.size(); ++i)
        project.channels[i].index = qint16(i);

    for (GeneratorFixture &fixture : project.fixtures)
        rebuildModelChannels(project, fixture);

    if (loadIcons && !project.fixtures.isEmpty()) {
        const GeneratorFixture &first = project.fixtures.first();
        const FixtureMode *mode = first.fixture ? first.fixture->mode : nullptr;
        for (GeneratorChannel &channel : project.channels) {
            const FixtureChannel *modelChannel
                = mode ? mode->channelIndex.value(channel.name) : nullptr;
            if (!modelChannel)
                continue;
            channel.levels.clear();
            for (const FixtureLevel &level : modelChannel->levels)
                channel.levels.append(level);
        }
    }
}

QStringList Generator::getChannelsStringList(const GeneratorProject &project) const
{
    QStringList list;
    for (const GeneratorChannel &channel : project.channels)
        list << (channel.Selected ? channel.name : QString());
    return list;
}

QStringList Generator::getChannelPointsStringList(
    const GeneratorProject &project, qint16 channelIndex) const
{
    QStringList list;
    if (channelIndex < 0 || channelIndex >= project.channels.size())
        return list;
    const GeneratorChannel &channel = project.channels[channelIndex];
    // The last point of a single channel only ends the previous segment.
    int count = channel.points.size();
    if (channel.Type == GeneratorChannel::TypeSingle)
        count = qMax(0, count - 1);
    for (int i = 0; i < count; ++i) {
        const QString &name = channel.points.at(i).name;
        list << (name.isEmpty() ? QString::number(i + 1)
                                : QString::number(i + 1) + QLatin1String(" - ") + name);
    }
    return list;
}

bool Generator::computeFrame(
    GeneratorProject &project, GeneratorFrame &frame, const GeneratorChannel *currentChannel) const
{
    if (m_context) {
        QReadLocker locker(m_context->patchLock());
        return computeFrameLocked(project, frame, currentChannel);
    }
    return computeFrameLocked(project, frame, currentChannel);
}

bool Generator::computeFrameLocked(
    GeneratorProject &project, GeneratorFrame &frame, const GeneratorChannel *currentChannel) const
{
    frame.clear();
    bool result = false;
    // The patch may have changed since the last frame.
    refreshFixtures(project);

    const qint64 duration = project.Duration;
    const qint32 duration32
        = qint32(qBound(qint64(0), duration, qint64(std::numeric_limits<qint32>::max())));
    const int n = project.fixtures.size();

    for (GeneratorChannel &c : project.channels) {
        if (!c.Selected || c.points.isEmpty())
            continue;
        const int ci = c.index;
        for (GeneratorFixture &f : project.fixtures) {
            const Fixture *fixture = f.fixture;
            const FixtureMode *mode = fixture ? fixture->mode : nullptr;
            if (!mode)
                continue;
            const int start = fixture->start;
            if (start < 0 || start + mode->channels.size() > kMaxChannels)
                continue;
            if (ci < 0 || ci >= f.channels.size())
                continue;

            int k = f.index;
            if (c.LastEqFirst && k >= n / 2)
                k = n - 1 - k;
            const int s = c.SubGroups;
            if (s >= 1 && s <= 5)
                k = k % (s + 1);
            else if (s == 6 || s == 7)
                k = k / (s - 4);

            const qint32 t = fixtureTime(project.time, qint64(k) * duration, c.Shift, duration32);

            GeneratorPoint out;
            const qint32 seg = c.pointAtTime(f, duration32, t, out);
            if (seg < 0)
                continue;
            if (f.index == 0)
                c.currentSegment = qint16(seg);
            if (&c == currentChannel)
                f.current = out;
            if (out.disabled)
                continue;

            GeneratorFixtureChannel &state = f.channels[ci];
            const QList<GeneratorPoint> &points = state.points;
            const int lastIndex = c.Type == GeneratorChannel::TypeSingle
                ? qMax(0, points.size() - 2)
                : points.size() - 1;
            const GeneratorPoint &last = points.at(lastIndex);
            const quint8 fade = out.transition != GeneratorPoint::TransitionPoint ? 1 : 0;

            bool single = true;
            const FixtureColorGroup *colourGroup = colourGroupOf(c, mode);
            if (c.Type == GeneratorChannel::TypePanTilt && c.groupIndex >= 0
                && c.groupIndex < mode->heads.size()) {
                single = false;
                const qint32 px = f.ReversePan ? 65535 - out.x : out.x;
                const qint32 py = f.ReverseTilt ? 65535 - out.y : out.y;
                const FixtureHead &head = mode->heads[c.groupIndex];
                if (head.pan != -1)
                    writeSixteen(frame, mode, start, head.pan, px, fade, last.x);
                if (head.tilt != -1)
                    writeSixteen(frame, mode, start, head.tilt, py, fade, last.y);
            } else if (colourGroup) {
                single = false;
                const FixtureColorGroup &group = *colourGroup;
                const QRgb colour = pointRgb(out);
                const QRgb endColour = pointRgb(last);
                int v[3];
                int e[3];
                if (c.Type == GeneratorChannel::TypeRgb) {
                    v[0] = qRed(colour), v[1] = qGreen(colour), v[2] = qBlue(colour);
                    e[0] = qRed(endColour), e[1] = qGreen(endColour), e[2] = qBlue(endColour);
                } else {
                    const QColor colourCmyk = QColor(colour).toCmyk();
                    const QColor endColourCmyk = QColor(endColour).toCmyk();
                    v[0] = colourCmyk.cyan(), v[1] = colourCmyk.magenta(),
                    v[2] = colourCmyk.yellow();
                    e[0] = endColourCmyk.cyan(), e[1] = endColourCmyk.magenta(),
                    e[2] = endColourCmyk.yellow();
                }
                writeColour(frame, mode, start, group.channel1, v[0], fade, e[0]);
                writeColour(frame, mode, start, group.channel2, v[1], fade, e[1]);
                writeColour(frame, mode, start, group.channel3, v[2], fade, e[2]);
            }

            if (single) {
                const int m = ci < f.modelChannels.size() ? f.modelChannels.at(ci) : -1;
                const bool levels = c.Type == GeneratorChannel::TypeSingleLevels;
                if (c.dimmer && m == -1) {
                    // Scale the intensity that the channels before this one wrote.
                    const qint64 d = qBound(0, levels ? out.value : out.y, 65535);
                    for (int o = 0; o < mode->channels.size(); ++o) {
                        const FixtureChannel &modelChannel = mode->channels[o];
                        if (!modelChannel.intensity)
                            continue;
                        GeneratorFrame::Entry *coarse = frame.value(start + o);
                        if (!coarse)
                            continue;
                        const FixtureChannel *fine = mode->pairedChannel(&modelChannel);
                        GeneratorFrame::Entry *fineEntry
                            = fine ? frame.entry(start + fine->offset) : nullptr;
                        qint64 level = qint64(coarse->level) * 256;
                        if (fineEntry)
                            level += fineEntry->level;
                        const qint64 scaled = level * d / 65535;
                        coarse->level = quint8(scaled / 256);
                        if (fineEntry)
                            fineEntry->level = quint8(scaled % 256);
                    }
                } else if (m != -1) {
                    const qint32 v = levels ? out.value : out.y;
                    const qint32 e = levels ? last.value : last.y;
                    writeSixteen(frame, mode, start, m, v, fade, e);
                }
            }

            if (seg == state.segment) {
                ++state.segment;
                result = true;
            }
        }
    }
    return result;
}
