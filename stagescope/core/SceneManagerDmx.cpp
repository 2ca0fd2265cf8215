// From DMX frames to light changes: every changed channel that a light covers
// becomes one signal for that light, with a value the markup can use as is.

#include "SceneManager.h"

#include "Channel.h"
#include "Communication.h"
#include "LightManager.h"
#include "SceneInfo.h"

#include <QDebug>

#include <cstring>

namespace stagescope {

namespace {
const int kUniverseSize = 512;
// A universe byte names at most 256 universes; a larger count, or a
// negative one, is no count at all.
const int kMaxUniverses = 256;
// The buffers' first contents: 181 is what is read before any frame, 210
// what the first frame is compared with.
const char kCurrentFill = char(181);
const char kPreviousFill = char(210);

// The shutter's level names ("open", "closed", "strobe") are also the names
// of other channels' levels: an open prism or iris says nothing about the
// shutter. They count on a shutter or strobe channel, and on a dimmer channel
// with a strobe range.
bool drivesShutter(const Channel *channel)
{
    return channel->type() == ChannelType::Shutter || channel->type() == ChannelType::Dimmer
        || channel->name() == QLatin1String("strobe");
}
} // namespace

void SceneManager::onLoadNbUnivers(int count)
{
    if (count < 0 || count > kMaxUniverses)
        count = 0;
    nbUnivers = count;
    dmxCurrent = QByteArray(count * kUniverseSize, kCurrentFill);
    dmxPrevious = QByteArray(count * kUniverseSize, kPreviousFill);
    freshUniverses.assign(size_t(count), true);
}

int SceneManager::readDmx(int univers, int adresseDepart, int index, int index16) const
{
    const qint64 base = (qint64(univers) - 1) * kUniverseSize + adresseDepart;
    auto byteAt = [this](qint64 at, int &value) {
        if (at < 0 || at >= dmxCurrent.size())
            return false;
        value = quint8(dmxCurrent.at(at));
        return true;
    };
    int high = 0;
    int low = 0;
    if (!byteAt(base + index, high))
        return 0;
    if (index16 >= 1 && !byteAt(base + index16, low))
        return 0;
    return (high << 8) | low;
}

void SceneManager::onReceiveDmx(int univers)
{
    if (!communication || !lighting || univers < 0
        || qint64(univers + 1) * kUniverseSize > dmxCurrent.size())
        return;

    auto *current = reinterpret_cast<quint8 *>(dmxCurrent.data()) + univers * kUniverseSize;
    auto *previous = reinterpret_cast<quint8 *>(dmxPrevious.data()) + univers * kUniverseSize;
    std::memcpy(current, communication->dmxFrame(), kUniverseSize);

    // The first frame of a universe maps every channel a light covers: the
    // lights were just made and show nothing of the stream yet.
    const bool fresh = freshUniverses[size_t(univers)];
    if (fresh || std::memcmp(current, previous, kUniverseSize) != 0) {
        freshUniverses[size_t(univers)] = false;
        for (int i = 0; i < kUniverseSize; ++i) {
            if (!fresh && current[i] == previous[i])
                continue;
            int light = 0;
            int type = 0;
            if (const Channel *channel = lighting->findDmxChannel(i, univers, light, type))
                applyChannelValue(light, channel, current[i]);
        }
        std::memcpy(previous, current, kUniverseSize);
    }

    if (univers != 0)
        return;
    const bool fpsHigh = !sceneInfo || sceneInfo->getFpsHigh();
    if (!fpsHigh && dmxFrameCount % 2 != 0) {
        ++dmxFrameCount;
        return;
    }
    if (dmxChanged) {
        dmxChanged = false;
        emit refreshDMX();
    }
    ++dmxFrameCount;
}

void SceneManager::applyChannelValue(int numProj, const Channel *channel, int value)
{
    const Level *level = channel->levelAt(value);
    if (!level) {
        typeMapping(numProj, channel, value);
    } else if (level->preset() != LevelPreset::None) {
        presetMapping(numProj, channel, level, value);
    } else {
        // A range without meaning on a channel of ranges takes the meaning of
        // the channel's first range that has one.
        const int first = channel->firstPresetIndex();
        if (first != -1 && !channel->isContinuousType())
            presetMapping(numProj, channel, channel->level(first), value);
        else
            typeMapping(numProj, channel, value);
    }
}

void SceneManager::presetMapping(int numProj, const Channel *channel, const Level *level, int value)
{
    const int span = level->end() - level->start();
    // Where the value lies in the range, 0 at its start and 1 at its end;
    // a range of one value is at its start.
    const float f = span == 0 ? 0.0f : float(value - level->start()) / float(span);
    const int type = channel->type();
    const int roue = type == ChannelType::GoboWheel2 ? 1 : 0;
    const int rotation
        = (type == ChannelType::GoboWheel2 || type == ChannelType::GoboRotate2) ? 1 : 0;
    const bool goboWheel = type == ChannelType::GoboWheel || type == ChannelType::GoboWheel2;

    switch (level->preset()) {
    case LevelPreset::Open:
    case LevelPreset::Closed:
    case LevelPreset::Strobe:
        if (!drivesShutter(channel))
            return;
        break;
    default:
        break;
    }

    switch (level->preset()) {
    case LevelPreset::Open:
        if (channel->hasPreset(LevelPreset::Dimmer))
            emit dimmerChanged(numProj, 1.0f);
        emit shutterChanged(numProj, 1.0f);
        break;
    case LevelPreset::Closed:
        emit shutterChanged(numProj, 0.0f);
        break;
    case LevelPreset::Strobe:
        if (channel->hasPreset(LevelPreset::Dimmer))
            emit dimmerChanged(numProj, 1.0f);
        emit shutterChanged(numProj, float(double(1.0f - f) * 450.0 + 50.0));
        break;
    case LevelPreset::Gobo:
        if (!goboWheel)
            return;
        emit gobosChanged(numProj, level->wheel(), level->gobo(), 0.0f, roue, channel->goboMax());
        break;
    case LevelPreset::GoboShake:
        emit gobosChanged(numProj, level->wheel(), level->gobo(), float(double(f) * 3.0 + 1.1),
            roue, channel->goboMax());
        break;
    case LevelPreset::GoboRotatePositive:
        emit gobosRotateChanged(numProj, float(double(f) * 5.0 + 1.1), rotation);
        break;
    case LevelPreset::GoboRotateNegative:
        emit gobosRotateChanged(numProj, float(-(double(f) * 5.0 + 1.1)), rotation);
        break;
    case LevelPreset::GoboRotateStop:
        emit gobosRotateChanged(numProj, 0.0f, rotation);
        break;
    case LevelPreset::GoboWheelScrollOneWay:
        if (!goboWheel)
            return;
        emit gobosDefilementChanged(numProj, level->wheel(), level->gobo(), 0.0f, roue,
            f * 0.15f + 0.02f, channel->goboMax());
        break;
    case LevelPreset::GoboWheelScrollOtherWay:
        if (!goboWheel)
            return;
        emit gobosDefilementChanged(numProj, level->wheel(), level->gobo(), 0.0f, roue,
            -(f * 0.15f + 0.02f), channel->goboMax());
        break;
    case LevelPreset::Color:
    case LevelPreset::Color2: {
        Projecteur *light = lighting->getLight(numProj);
        if (!light)
            return;
        // Stored before the signal: its handler may change the light list.
        const bool first = level->preset() == LevelPreset::Color;
        const int last = first ? light->lastColor() : light->lastColor2();
        if (first) {
            light->setLastColor(level->wheel());
            emit colorChanged(numProj, last, level->wheel(), 1.0f);
        } else {
            light->setLastColor2(level->wheel());
            emit color2Changed(numProj, last, level->wheel(), 1.0f);
        }
        break;
    }
    case LevelPreset::SplitColor:
        return;
    case LevelPreset::GoboIndex:
        emit gobosRotateIndexChanged(numProj, f * 6.28318f, rotation);
        break;
    case LevelPreset::Dimmer:
        if (channel->hasPreset(LevelPreset::Strobe))
            emit shutterChanged(numProj, 1.0f);
        emit dimmerChanged(numProj, f);
        break;
    case LevelPreset::GoboWheelScrollStop:
        emit gobosDefilementChanged(
            numProj, level->wheel(), level->gobo(), 0.0f, roue, 0.0f, channel->goboMax());
        break;
    case LevelPreset::ColorScrollForward:
    case LevelPreset::ColorScrollBack: {
        const Projecteur *light = lighting->getLight(numProj);
        const Profile *profile = light ? light->profile() : nullptr;
        const int colors = profile ? int(profile->wheel1Colors().size()) : 0;
        emit colorDefilementChanged(numProj, float(double(f) * 5.0 + 1.1), colors,
            level->preset() == LevelPreset::ColorScrollForward ? 1 : -1);
        break;
    }
    case LevelPreset::ColorScrollStop:
        emit colorDefilementChanged(numProj, 0.0f, 1, 1);
        break;
    default:
        qDebug().noquote() << " preset non gerer" << level->preset() << ", nom :" << level->name();
        return;
    }
    dmxChanged = true;
}

void SceneManager::typeMapping(int numProj, const Channel *channel, int value)
{
    const float v = float(value);
    switch (channel->type()) {
    case ChannelType::Pan:
        emit panChanged(numProj, v);
        break;
    case ChannelType::PanFine:
        emit panUChanged(numProj, v);
        break;
    case ChannelType::Tilt:
        emit tiltChanged(numProj, v);
        break;
    case ChannelType::TiltFine:
        emit tiltUChanged(numProj, v);
        break;
    case ChannelType::Dimmer:
        emit dimmerChanged(numProj, v / 255.0f);
        break;
    case ChannelType::Zoom:
        emit zoomChanged(numProj, v / 255.0f, channel->zoomRatio());
        break;
    case ChannelType::Iris:
        emit irisChanged(numProj, v / 255.0f);
        break;
    case ChannelType::Red:
        emit redChanged(numProj, v / 255.0f);
        break;
    case ChannelType::Blue:
        emit blueChanged(numProj, v / 255.0f);
        break;
    case ChannelType::Green:
        emit greenChanged(numProj, v / 255.0f);
        break;
    case ChannelType::White:
        emit whiteChanged(numProj, v / 255.0f);
        break;
    case ChannelType::Cyan:
        emit cyanChanged(numProj, 1.0f - v / 255.0f);
        break;
    case ChannelType::Magenta:
        emit magentaChanged(numProj, 1.0f - v / 255.0f);
        break;
    case ChannelType::Yellow:
        emit yellowChanged(numProj, 1.0f - v / 255.0f);
        break;
    case ChannelType::Frost:
        emit frostChanged(numProj, v * 0.0078125f);
        break;
    default:
        return;
    }
    dmxChanged = true;
}

} // namespace stagescope
