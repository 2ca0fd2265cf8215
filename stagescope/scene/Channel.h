#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace stagescope {

// Channel type codes: what a channel of a fixture model does, from its
// function name. The DMX mapping is written in these numbers.
namespace ChannelType {
enum : int {
    Pan = 1,
    PanFine = 2,
    Tilt = 3,
    TiltFine = 4,
    Shutter = 5,
    Dimmer = 6,
    ColorWheel = 7,
    GoboWheel = 8,
    GoboRotate = 9,
    Prism = 10,
    Zoom = 11,
    Iris = 12,
    Red = 13,
    Blue = 14,
    Green = 15,
    White = 16,
    GoboWheel2 = 17,
    Cyan = 18,
    Magenta = 19,
    Yellow = 20,
    DimmerFine = 21,
    RedFine = 23,
    BlueFine = 24,
    GreenFine = 25,
    WhiteFine = 26,
    CyanFine = 28,
    MagentaFine = 29,
    YellowFine = 30,
    GoboRotate2 = 32,
    Frost = 34,
    ColorWheel2 = 35,
    None = 200,
};
}

// Level preset codes: what a DMX range of a channel does, from its name.
namespace LevelPreset {
enum : int {
    Open = 5,
    Closed = 6,
    Strobe = 7,
    Gobo = 10,
    GoboShake = 11,
    GoboRotatePositive = 12,
    GoboRotateNegative = 13,
    GoboRotateStop = 14,
    GoboWheelScrollOneWay = 15,
    GoboWheelScrollOtherWay = 16,
    Color = 17,
    SplitColor = 18,
    GoboIndex = 19,
    Dimmer = 20,
    Color2 = 21,
    GoboWheelScrollStop = 22,
    ColorScrollForward = 23,
    ColorScrollBack = 24,
    ColorScrollStop = 25,
    None = 200,
};
}

// The channel type code of a function name (ChannelType::None when unknown).
int channelTypeCode(const QString &name);
// The preset code of a level name on a channel of the given type.
int levelPresetCode(const QString &name, int channelType);
// Names of channels whose value is a position on a continuous scale.
bool isContinuousName(const QString &name);

// One DMX range of a channel.
class Level
{
public:
    Level(const QString &name, int start, int end, int channelType);

    int preset() const { return m_preset; }
    void setPreset(int preset) { m_preset = preset; }
    QString name() const { return m_name; }
    int start() const { return m_start; }
    int end() const { return m_end; }
    // Gobo level: its wheel in the gobo registry; colour level: its colour's
    // position on the wheel; split colour: the first colour's position.
    int wheel() const { return m_wheel; }
    void setWheel(int wheel) { m_wheel = wheel; }
    // Gobo level: its column in the atlas row of its wheel.
    int gobo() const { return m_gobo; }
    void setGobo(int gobo) { m_gobo = gobo; }
    int channelType() const { return m_channelType; }

    // Makes this a level of colour wheel 1 or 2 (or a split of two colours).
    void initColorLevel(int wheelNumber, const QString &name);

private:
    int m_preset = LevelPreset::None;
    QString m_name;
    int m_start = 0;
    int m_end = 255;
    int m_wheel = 0;
    int m_gobo = 0;
    int m_channelType = ChannelType::None;
};

// One channel of a fixture model; it owns its levels.
class Channel
{
public:
    explicit Channel(const QString &name);

    QString name() const { return m_name; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    float zoomRatio() const { return m_zoomRatio; }
    void setZoomRatio(float ratio) { m_zoomRatio = ratio; }
    bool isContinuous() const { return m_continuous; }
    // Whether the DMX mapping reads the value as a position (pan, tilt, colour
    // mixing), whatever the name.
    bool isContinuousType() const;

    // The highest image count met on a gobo wheel channel; 0 on other channels.
    int goboMax() const;
    // Raises the stored value; a smaller one is ignored.
    void setGoboMax(int goboMax);

    const std::vector<std::unique_ptr<Level>> &levels() const { return m_levels; }
    int levelCount() const { return int(m_levels.size()); }
    void addLevel(std::unique_ptr<Level> level);
    // The first level whose range holds the value, or null.
    Level *levelAt(int value) const;
    // The level at that position, or null.
    Level *level(int index) const;
    int firstPresetIndex() const;
    bool hasPreset(int code) const;

private:
    QString m_name;
    std::vector<std::unique_ptr<Level>> m_levels;
    int m_type = ChannelType::None;
    float m_zoomRatio = 1.0f;
    bool m_continuous = false;
    int m_goboMax = -1;
};

} // namespace stagescope
