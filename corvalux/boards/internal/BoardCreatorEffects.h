#pragma once

// The effects that the scene boards creator writes, one description per
// effect: every effect runs the same sequence (copy the group template, set
// the fixture flags, give the family channels their settings and points,
// the other channels their fixed levels, save, add the button and set its
// sliders and look), and the descriptions below say what differs.

#include <QtGlobal>

#include <array>

namespace BoardCreator {

// Level values of a shutter channel, resolved from its own levels when the
// effect runs. Literal values are never negative, so negative numbers can
// stand for them.
enum LevelValue : qint32 {
    FirstOpen = -1, // middle of the first level named "open"
    Open = -2, // middle of the last level named "open"
    Closed = -3, // middle of the last level named "closed"
    StrobeStart = -4, // start of the last "strobe" level, × 256
    StrobeEnd = -5, // end of the last "strobe" level, × 256
    Quarter1 = -6, // start + (end - start) / 4
    Quarter2 = -7, // start + (end - start) / 2
    Quarter3 = -8, // start + (end - start) × 75 / 100
};

struct Point
{
    qint32 x;
    qint32 y;
    qint32 time;
    qint32 value;
};

// A point list; count 0 means none.
struct PointList
{
    const Point *points = nullptr;
    int count = 0;
};

template <std::size_t N> constexpr PointList list(const Point (&points)[N])
{
    return {points, int(N)};
}

enum class Family { PanTilt, Shutter, Rgb };

// Fixture flags set by fixture index before the channels are visited.
enum class FixtureFlags { None, EvenReversePan, EvenPanOddTilt };

// How the family channel's Shift is computed from n, the fixture count:
// in single precision from the float 100 / n, or through double precision
// where the effect divides by a long decimal.
enum class ShiftRule { None, FloatTimes, FloatDivide, DoubleDivide };

enum class Slider { None, MainChannel, Speed, Shift, Fader };

// Where the family channel's points come from.
enum class PointSource {
    Table, // the main list
    RandomList, // 5n + 1 points spread over the time scale, y 0, value Closed
};

struct Effect
{
    const char *prefix;
    qint64 duration; // ms
    FixtureFlags flags;
    ShiftRule shiftRule;
    double shiftOperand;
    qint16 subGroups; // -1: left as the template has it
    bool lastEqFirst; // set to true when true, left otherwise
    qint32 type; // -1: left as the template has it
    qint32 transition;
    PointSource source;
    PointList main;
    // Fanned effects: the first and last fixtures' own lists, then the points
    // (counted from 0) spread over the fixtures between them.
    PointList firstFixture;
    PointList lastFixture;
    std::array<qint16, 2> fanned; // -1: none
    // The fixtures of even index hold this list instead of the main one.
    PointList evenFixtures;
    bool randomOpenings;
    std::array<Slider, 3> sliders; // in call order
};

// ---- Pan and tilt ----

inline constexpr Point kCircle[] = {
    {0, 32767, 0, 0},
    {32767, 65535, 16391, 0},
    {65535, 32767, 32782, 0},
    {32767, 0, 49179, 0},
};

inline constexpr Point kSmallCircle[] = {
    {25057, 32767, 0, 0},
    {32868, 42354, 16391, 0},
    {40984, 32767, 32782, 0},
    {32767, 23037, 49179, 0},
};
inline constexpr Point kSmallCircleFirst[] = {
    {25057, 32767, 0, 0},
    {41999, 42497, 16391, 0},
    {40984, 32767, 32782, 0},
    {24448, 22608, 49179, 0},
};
inline constexpr Point kSmallCircleLast[] = {
    {25057, 32767, 0, 0},
    {24753, 42926, 16391, 0},
    {40984, 32767, 32782, 0},
    {42405, 22035, 49179, 0},
};

inline constexpr Point kRisingMirror[] = {
    {32868, 65535, 0, 0},
    {32767, 64390, 30637, 65535},
    {32868, 0, 39564, 0},
    {32868, 0, 54071, 65535},
};
inline constexpr Point kRisingMirrorFirst[] = {
    {60868, 65535, 0, 0},
    {60868, 65535, 30637, 65535},
    {32868, 0, 39564, 0},
    {32868, 0, 54071, 65535},
};
inline constexpr Point kRisingMirrorLast[] = {
    {4362, 65535, 0, 0},
    {4362, 65535, 30637, 65535},
    {32868, 0, 39564, 0},
    {32868, 0, 54071, 65535},
};

// The main list's second point comes later than the outer fixtures' ones.
inline constexpr Point kRising[] = {
    {32868, 65535, 0, 0},
    {32767, 64390, 31651, 65535},
    {32868, 0, 36216, 0},
};
inline constexpr Point kRisingFirst[] = {
    {60868, 65535, 0, 0},
    {60868, 65535, 30637, 65535},
    {32868, 0, 36216, 0},
};
inline constexpr Point kRisingLast[] = {
    {4362, 65535, 0, 0},
    {4362, 65535, 30637, 65535},
    {32868, 0, 36216, 0},
};

inline constexpr Point kTriangles[] = {
    {8014, 33053, 0, 0},
    {16434, 16598, 8623, 0},
    {33376, 49938, 17144, 0},
    {50419, 16741, 25869, 65535},
    {59549, 32195, 32970, 65535},
    {50216, 50510, 41289, 65535},
    {33173, 16598, 49912, 65535},
    {16231, 49652, 57114, 0},
};

inline constexpr Point kLeftRight[] = {
    {56281, 46654, 0, 0},
    {10684, 47885, 32767, 65535},
};
inline constexpr Point kLeftRightFirst[] = {
    {44834, 47338, 0, 0},
    {4674, 47475, 32767, 65535},
};
inline constexpr Point kLeftRightLast[] = {
    {61528, 48022, 0, 0},
    {20795, 47201, 32767, 65535},
};

inline constexpr Point kUpDown[] = {
    {32863, 19085, 0, 0},
    {32910, 65535, 32767, 65535},
};
inline constexpr Point kUpDownFirst[] = {
    {55518, 26815, 0, 0},
    {38824, 65535, 32767, 65535},
};
inline constexpr Point kUpDownLast[] = {
    {9443, 26405, 0, 0},
    {27187, 65535, 32767, 65535},
};

// ---- Shutter ----

inline constexpr Point kShutterOn[] = {
    {32767, 32767, 32767, FirstOpen},
};
inline constexpr Point kShutterStrobe[] = {
    {21845, 32767, 21845, StrobeStart},
    {43690, 32767, 43690, StrobeEnd},
};
inline constexpr Point kShutterChase[] = {
    {16028, 22133, 0, Closed},
    {20390, 47897, 16840, Open},
    {38854, 48589, 32868, Closed},
    {42607, 21268, 50825, Open},
};
inline constexpr Point kShutterOneShot[] = {
    {12782, 17464, 0, Closed},
    {30738, 43574, 26985, Open},
    {48187, 18329, 27999, Closed},
};
// x equals time and y equals value: the channel becomes a plain single one.
inline constexpr Point kShutterRandomStrobe[] = {
    {0, Quarter1, 0, Quarter1},
    {17488, Quarter2, 17488, Quarter2},
    {32959, Quarter3, 32959, Quarter3},
    {49007, Quarter2, 49007, Quarter2},
    {65535, Quarter1, 65535, Quarter1},
};

// ---- Colours ----

inline constexpr Point kFade[] = {
    {23130, 14022, 0, 0},
    {23130, 14022, 11362, 65535},
    {52042, 33482, 21811, 0},
    {52042, 33482, 32970, 65535},
    {21811, 49652, 44332, 65535},
    {21811, 49652, 54984, 65535},
};
inline constexpr Point kSnap[] = {
    {42709, 17170, 0, 0},
    {23941, 17170, 10956, 65535},
    {15825, 32767, 22216, 0},
    {24753, 48078, 32868, 65535},
    {41187, 47648, 44433, 65535},
    {50825, 30191, 55187, 65535},
};
inline constexpr Point kFirstColour[] = {
    {24997, 47034, 0, 0},
    {25448, 18279, 22050, 0},
    {49545, 31653, 43690, 0},
};
inline constexpr Point kSecondColour[] = {
    {40749, 21327, 0, 0},
    {39779, 42513, 22050, 0},
    {21433, 34744, 43690, 0},
};

// ---- The families, in the order their buttons take on the board ----

constexpr qint32 kPoint = 0;
constexpr qint32 kLine = 1;
constexpr qint32 kCurve = 2;
constexpr std::array<qint16, 2> kNoFan = {-1, -1};
constexpr std::array<Slider, 3> kMainSpeedShift
    = {Slider::MainChannel, Slider::Speed, Slider::Shift};
constexpr std::array<Slider, 3> kFaderOnly = {Slider::Fader, Slider::None, Slider::None};
constexpr std::array<Slider, 3> kSpeedOnly = {Slider::Speed, Slider::None, Slider::None};
constexpr std::array<Slider, 3> kNoSliders = {Slider::None, Slider::None, Slider::None};
constexpr std::array<Slider, 3> kMainShift = {Slider::MainChannel, Slider::Shift, Slider::None};

using FF = FixtureFlags;
using SR = ShiftRule;
using PS = PointSource;

inline constexpr Effect kPanTiltEffects[] = {
    {"BC_XY_circle_reverseX_", 10000, FF::EvenReversePan, SR::None, 0, -1, false, -1, kCurve,
        PS::Table, list(kCircle), {}, {}, kNoFan, {}, false, kMainSpeedShift},
    {"BC_XY_circle_shift_", 10000, FF::None, SR::FloatTimes, 0.5, -1, false, -1, kCurve, PS::Table,
        list(kCircle), {}, {}, kNoFan, {}, false, kMainSpeedShift},
    {"BC_XY_circle_shift_reverseXY_", 10000, FF::EvenPanOddTilt, SR::FloatTimes, 0.5, -1, false, -1,
        kCurve, PS::Table, list(kCircle), {}, {}, kNoFan, {}, false, kMainSpeedShift},
    {"BC_XY_small_circle_3dots_fan_", 10000, FF::EvenReversePan, SR::FloatTimes, 1, 2, false, -1,
        kCurve, PS::Table, list(kSmallCircle), list(kSmallCircleFirst), list(kSmallCircleLast),
        {1, 3}, {}, false, kMainSpeedShift},
    {"BC_XY_vertical_rise_mirror_fan_", 10000, FF::None, SR::FloatTimes, 0.5, -1, true, -1, kLine,
        PS::Table, list(kRisingMirror), list(kRisingMirrorFirst), list(kRisingMirrorLast), {0, 1},
        {}, false, kMainSpeedShift},
    {"BC_XY_vertical_rise_fan_", 10000, FF::None, SR::None, 0, -1, false, -1, kLine, PS::Table,
        list(kRising), list(kRisingFirst), list(kRisingLast), {0, 1}, {}, false, kMainSpeedShift},
    {"BC_XY_triangles_", 20000, FF::None, SR::FloatTimes, 0.25, -1, false, -1, kLine, PS::Table,
        list(kTriangles), {}, {}, kNoFan, {}, false, kMainSpeedShift},
    {"BC_XY_triangles_reverseXY_", 20000, FF::EvenPanOddTilt, SR::FloatTimes, 0.25, -1, false, -1,
        kLine, PS::Table, list(kTriangles), {}, {}, kNoFan, {}, false, kMainSpeedShift},
    {"BC_XY_left_right_fan100pc_", 5000, FF::None, SR::FloatTimes, 1, -1, false, -1, kCurve,
        PS::Table, list(kLeftRight), list(kLeftRightFirst), list(kLeftRightLast), {0, 1}, {}, false,
        kMainSpeedShift},
    {"BC_XY_up_down_fader_", 5000, FF::None, SR::None, 0, -1, false, -1, kCurve, PS::Table,
        list(kUpDown), list(kUpDownFirst), list(kUpDownLast), {0, 1}, {}, false, kFaderOnly},
    {"BC_XY_up_down_mirror_", 5000, FF::None, SR::FloatTimes, 0.25, -1, true, -1, kCurve, PS::Table,
        list(kUpDown), list(kUpDownFirst), list(kUpDownLast), {0, 1}, {}, false, kMainSpeedShift},
    {"BC_XY_up_down_shift75pc_", 5000, FF::None, SR::DoubleDivide, 1.333333333, -1, false, -1,
        kCurve, PS::Table, list(kUpDown), list(kUpDownFirst), list(kUpDownLast), {0, 1}, {}, false,
        kMainSpeedShift},
};

inline constexpr Effect kShutterEffects[] = {
    {"BC_shutter_on_", 5000, FF::None, SR::None, 0, -1, false, -1, kPoint, PS::Table,
        list(kShutterOn), {}, {}, kNoFan, {}, false, kNoSliders},
    {"BC_shutter_strobe_", 5000, FF::None, SR::None, 0, -1, false, -1, kPoint, PS::Table,
        list(kShutterStrobe), {}, {}, kNoFan, {}, false, kFaderOnly},
    {"BC_shutter_chase_", 2000, FF::None, SR::FloatTimes, 0.5, -1, false, -1, kPoint, PS::Table,
        list(kShutterChase), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_shutter_chase_one_shot_", 4000, FF::None, SR::FloatDivide, 5, -1, false, -1, kPoint,
        PS::Table, list(kShutterOneShot), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_shutter_random_strobe_", 20000, FF::None, SR::FloatTimes, 1, -1, false, 0, kPoint,
        PS::Table, list(kShutterRandomStrobe), {}, {}, kNoFan, {}, false, kNoSliders},
    {"BC_shutter_random_", 40000, FF::None, SR::None, 0, -1, false, 0, kPoint, PS::RandomList, {},
        {}, {}, kNoFan, {}, true, kSpeedOnly},
};

inline constexpr Effect kRgbEffects[] = {
    {"BC_RGB_fade_", 80000, FF::None, SR::DoubleDivide, 6.666666667, -1, false, -1, kLine,
        PS::Table, list(kFade), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_RGB_fade_mirror_", 80000, FF::None, SR::FloatTimes, 0.5, -1, true, -1, kLine, PS::Table,
        list(kFade), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_RGB_snap_", 80000, FF::None, SR::FloatDivide, 5, -1, false, -1, kPoint, PS::Table,
        list(kSnap), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_RGB_snap_mirror_", 80000, FF::None, SR::FloatDivide, 10, -1, true, -1, kPoint, PS::Table,
        list(kSnap), {}, {}, kNoFan, {}, false, kSpeedOnly},
    {"BC_RGB_two_colors_", 80000, FF::None, SR::None, 0, -1, false, -1, kCurve, PS::Table,
        list(kFirstColour), {}, {}, kNoFan, list(kSecondColour), false, kSpeedOnly},
    {"BC_RGB_default_", 80000, FF::None, SR::None, 0, -1, false, -1, kCurve, PS::Table,
        list(kFirstColour), {}, {}, kNoFan, {}, false, kMainShift},
};

// The fixed levels of the channels outside the family: the first row whose
// switch is on and whose channel name matches (exactly) applies.
enum class Switch { Shutter, Dimmer, Iris };

struct FixedLevel
{
    Switch which;
    const char *channel;
    const char *level; // "" for the full level
};

// Pan/tilt and colour effects: with the shutter switch on, a "shutter"
// channel opens rather than taking its "dimmer" level.
inline constexpr FixedLevel kFixedLevels[] = {
    {Switch::Shutter, "shutter", "open"},
    {Switch::Dimmer, "dimmer", ""},
    {Switch::Dimmer, "shutter", "dimmer"},
    {Switch::Iris, "iris", ""},
};

// Shutter effects drive the shutter themselves.
inline constexpr FixedLevel kShutterFixedLevels[] = {
    {Switch::Dimmer, "dimmer", ""},
    {Switch::Iris, "iris", ""},
};

} // namespace BoardCreator
