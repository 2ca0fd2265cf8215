/*
 * Turns the text names of a fixture model into ChannelType and LevelPreset codes, and holds the
 * levels of each channel. A channel's type comes from an alias table built once, while its
 * continuous flag comes from a separate set of exact names, so the two can disagree. A level gets
 * its preset from its name and channel type when built, and colour levels are reset afterwards
 * through initColorLevel.
 */
#include "Channel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace stagescope {

namespace {

const QHash<QString, int> &channelTypeTable()
{
    // Built on first use from rows of one code and its aliases. A lookup is exact and
    // case-sensitive, so "Pan" or "pan-tilt/pan" is not found.
    static const QHash<QString, int> table = [] {
        const QList<QPair<int, QStringList>> rows = {
            {ChannelType::Pan, {"pan"}},
            {ChannelType::PanFine, {"upan", "pan_fine"}},
            {ChannelType::Tilt, {"tilt"}},
            {ChannelType::TiltFine, {"utilt", "tilt_fine"}},
            {ChannelType::Shutter, {"shutter"}},
            {ChannelType::Dimmer, {"dimmer"}},
            {ChannelType::ColorWheel, {"color", "color_wheel"}},
            {ChannelType::GoboWheel, {"gobo", "gobo_wheel"}},
            {ChannelType::GoboRotate, {"gobo_rotate", "gobo_wheel_rotate"}},
            {ChannelType::Prism, {"prism"}},
            {ChannelType::Zoom, {"zoom"}},
            {ChannelType::Iris, {"iris"}},
            {ChannelType::Red, {"red"}},
            {ChannelType::Blue, {"blue"}},
            {ChannelType::Green, {"green"}},
            {ChannelType::White, {"white", "white_cool", "white_warm"}},
            {ChannelType::GoboWheel2, {"gobo2", "gobo_wheel2", "gobo2_wheel"}},
            {ChannelType::Cyan, {"cyan"}},
            {ChannelType::Magenta, {"magenta"}},
            {ChannelType::Yellow, {"yellow"}},
            {ChannelType::DimmerFine, {"udimmer", "dimmer_fine"}},
            {ChannelType::RedFine, {"ured", "red_fine"}},
            {ChannelType::BlueFine, {"ublue", "blue_fine"}},
            {ChannelType::GreenFine, {"ugreen", "green_fine"}},
            {ChannelType::WhiteFine,
                {"uwhite", "white_fine", "white_cool_fine", "white_warm_fine"}},
            {ChannelType::CyanFine, {"ucyan", "cyan_fine"}},
            {ChannelType::MagentaFine, {"umagenta", "magenta_fine"}},
            {ChannelType::YellowFine, {"uyellow", "yellow_fine"}},
            {ChannelType::GoboRotate2, {"gobo_rotate2", "gobo_wheel2_rotate", "gobo2_rotate"}},
            {ChannelType::Frost, {"frost"}},
            {ChannelType::ColorWheel2, {"color2", "color_wheel2", "color2_wheel"}},
        };
        QHash<QString, int> names;
        for (const auto &row : rows) {
            for (const QString &name : row.second)
                names.insert(name, row.first);
        }
        return names;
    }();
    return table;
}

// Both gobo wheels only: gobo rotation channels are left out, so their goboMax is 0 and the two
// gobo image tests below skip them.
bool isGoboWheelType(int channelType)
{
    return channelType == ChannelType::GoboWheel || channelType == ChannelType::GoboWheel2;
}

} // namespace

int channelTypeCode(const QString &name)
{
    // An unknown name gives ChannelType::None, 200.
    return channelTypeTable().value(name, ChannelType::None);
}

int levelPresetCode(const QString &name, int channelType)
{
    // Exact, case-sensitive match against any of the names.
    auto is = [&name](std::initializer_list<const char *> names) {
        for (const char *candidate : names) {
            if (name == QLatin1String(candidate))
                return true;
        }
        return false;
    };
    // Substring test, anywhere in the name.
    auto has = [&name](const char *part) { return name.contains(QLatin1String(part)); };

    // The order matters: the gobo tests must see the rotation names first.
    if (is({"miscellaneous/wheel_rotate_counter_clockwise"}))
        return LevelPreset::GoboWheelScrollOneWay;
    if (is({"miscellaneous/wheel_rotate_clockwise"}))
        return LevelPreset::GoboWheelScrollOtherWay;
    if (is({"miscellaneous/wheel_rotate_stop"}))
        return LevelPreset::GoboWheelScrollStop;
    if (is({"left_rotate", "miscellaneous/gobo_rotate_counter_clockwise"}))
        return LevelPreset::GoboRotatePositive;
    if (is({"right_rotate", "miscellaneous/gobo_rotate_clockwise"}))
        return LevelPreset::GoboRotateNegative;
    if (is({"stop", "miscellaneous/stop", "miscellaneous/rotate_stop",
            "miscellaneous/gobo_rotate_stop"}))
        return LevelPreset::GoboRotateStop;
    if (is({"indexing", "miscellaneous/index", "miscellaneous/gobo_rotate_index"}))
        return LevelPreset::GoboIndex;
    // Caught before the shake test, so a gobo wheel name that also holds "shake_" still reads as
    // Gobo.
    if (isGoboWheelType(channelType) && has("//") && has("miscellaneous"))
        return LevelPreset::Gobo;
    // Tested on any channel type and before "gobo_": "gobo_shake_2" on a gobo wheel gives
    // GoboShake, not Gobo.
    if (has("shake_"))
        return LevelPreset::GoboShake;
    if (isGoboWheelType(channelType) && has("gobo_"))
        return LevelPreset::Gobo;
    if (is({"closed"}))
        return LevelPreset::Closed;
    if (is({"open"}))
        return LevelPreset::Open;
    if (is({"strobe"}))
        return LevelPreset::Strobe;
    if (is({"dimmer"}))
        return LevelPreset::Dimmer;
    // The colour scroll names need an exact match and no channel type; their "miscellaneous/"
    // forms were already taken above as gobo wheel scrolls.
    if (is({"wheel_rotate", "wheel_rotate_clockwise"}))
        return LevelPreset::ColorScrollBack;
    if (is({"wheel_rotate_counter_clockwise"}))
        return LevelPreset::ColorScrollForward;
    if (is({"wheel_rotate_stop"}))
        return LevelPreset::ColorScrollStop;
    return LevelPreset::None;
}

bool isContinuousName(const QString &name)
{
    // Exact names, prefixed ones included, unlike the type table: "RGB-CMY/red" is continuous here
    // while its type stays None.
    static const QSet<QString> names = {"pan", "upan", "pan_fine", "pan-tilt/pan",
        "pan-tilt/pan_fine", "tilt", "utilt", "tilt_fine", "pan-tilt/tilt", "pan-tilt/tilt_fine",
        "red", "RGB-CMY/red", "ured", "red_fine", "green", "ugreen", "green_fine", "RGB-CMY/green",
        "RGB-CMY/green_fine", "blue", "ublue", "blue_fine", "RGB-CMY/blue", "RGB-CMY/blue_fine",
        "cyan", "ucyan", "cyan_fine", "RGB-CMY/cyan", "RGB-CMY/cyan_fine", "magenta", "umagenta",
        "magenta_fine", "RGB-CMY/magenta", "RGB-CMY/magenta_fine", "yellow", "uyellow",
        "yellow_fine", "RGB-CMY/yellow", "RGB-CMY/yellow_fine", "white", "uwhite", "white_fine",
        "RGB-CMY/white", "RGB-CMY/white_fine"};
    return names.contains(name);
}

Level::Level(const QString &name, int start, int end, int channelType)
    : m_name(name)
    , m_start(start)
    , m_end(end)
    , m_channelType(channelType)
{
    // Derived once here; later changes go through setPreset or initColorLevel.
    m_preset = levelPresetCode(name, channelType);
}

void Level::initColorLevel(int wheelNumber, const QString &name)
{
    m_name = name;
    // Any wheel number but 2 gives the first wheel.
    m_preset = wheelNumber == 2 ? LevelPreset::Color2 : LevelPreset::Color;
    if (name.contains(QLatin1String("split_"))) {
        m_preset = LevelPreset::SplitColor;
        // "split_3" is the split that starts on the third colour; a part that
        // is no number reads as 0 and so gives -1.
        const QStringList parts = name.split(QLatin1Char('_'));
        if (parts.size() >= 2)
            m_wheel = parts.at(1).toInt(nullptr, 10) - 1;
    }
}

// The name alone sets the type and the continuous flag; no level is made here.
Channel::Channel(const QString &name)
    : m_name(name)
    , m_type(channelTypeCode(name))
    , m_continuous(isContinuousName(name))
{
}

// Follows the stored type only, which setType may change; dimmer channels are not counted.
bool Channel::isContinuousType() const
{
    switch (m_type) {
    case ChannelType::Pan:
    case ChannelType::PanFine:
    case ChannelType::Tilt:
    case ChannelType::TiltFine:
    case ChannelType::Red:
    case ChannelType::Blue:
    case ChannelType::Green:
    case ChannelType::White:
    case ChannelType::Cyan:
    case ChannelType::Magenta:
    case ChannelType::Yellow:
    case ChannelType::RedFine:
    case ChannelType::BlueFine:
    case ChannelType::GreenFine:
    case ChannelType::WhiteFine:
    case ChannelType::CyanFine:
    case ChannelType::MagentaFine:
    case ChannelType::YellowFine:
        return true;
    default:
        return false;
    }
}

int Channel::goboMax() const
{
    // m_goboMax starts at -1, so a gobo wheel channel that was never raised reads -1.
    return isGoboWheelType(m_type) ? m_goboMax : 0;
}

void Channel::setGoboMax(int goboMax)
{
    // Keeps the maximum: 4 then 2 leaves 4.
    if (goboMax > m_goboMax)
        m_goboMax = goboMax;
}

void Channel::addLevel(std::unique_ptr<Level> level)
{
    // A null level is dropped; levels keep their order of addition.
    if (level)
        m_levels.push_back(std::move(level));
}

Level *Channel::levelAt(int value) const
{
    for (const auto &level : m_levels) {
        // Both ends are inclusive, and where ranges overlap the first level added wins: 0-10 then
        // 5-20 give the first for 7.
        if (level->start() <= value && value <= level->end())
            return level.get();
    }
    return nullptr;
}

Level *Channel::level(int index) const
{
    if (index < 0 || index >= int(m_levels.size()))
        return nullptr;
    return m_levels[size_t(index)].get();
}

int Channel::firstPresetIndex() const
{
    // Returns -1 when every level has preset None.
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i]->preset() != LevelPreset::None)
            return int(i);
    }
    return -1;
}

bool Channel::hasPreset(int code) const
{
    // With LevelPreset::None, it tells whether any level lacks a preset.
    for (const auto &level : m_levels) {
        if (level->preset() == code)
            return true;
    }
    return false;
}

} // namespace stagescope
