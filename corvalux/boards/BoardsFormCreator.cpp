// The boards handler: the scene boards creator, which builds in one call a
// board of effect buttons for a fixture group, writing one generator project
// per effect.
//
// Projects are built and saved without any lock: they belong to this call
// alone. Only the writes to the boards project (the board, its buttons and
// their records) hold the engine's lock, as every boards operation does.

#include "BoardsForm.h"

#include "BoardsSession.h"

#include "BoardCreatorEffects.h"
#include "BoardsContext.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Groups.h"
#include "Live.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <vector>

using namespace BoardCreator;

namespace {
// These three family numbers are the only values boardCreatorScenes accepts for its channel
// argument.
constexpr int kPanTiltFamily = 0;
constexpr int kShutterFamily = 1;
constexpr int kRgbFamily = 2;
// These are bits of the switches mask. For example, shutter plus iris gives 1 | 4 = 5.
constexpr int kShutterSwitch = 1;
constexpr int kDimmerSwitch = 2;
constexpr int kIrisSwitch = 4;
// This is the full 16-bit level. Levels read from fixtures are 8-bit values times 256, so they
// reach at most 255 * 256 = 65280.
constexpr qint32 kFullLevel = 65535;
// Each random opening gives up after this long without a free slot.
constexpr qint64 kOpeningAttemptMs = 3000;
// Each attempt opens at most one slot, so a fixture gets up to five openings. With no free slot at
// all, a fixture can spend 5 * 3000 ms = 15 s here.
constexpr int kOpeningAttempts = 5;
// The random list holds this many slots per fixture.
constexpr int kSlotsPerFixture = 5;

// This pairs one family's effect table with its board name prefix and the fixed-level rows applied
// to its other channels.
struct FamilyTable
{
    const Effect *effects;
    int count;
    const char *boardPrefix;
    const FixedLevel *fixedLevels;
    int fixedLevelCount;
};

// Any family other than pan/tilt and shutter gets the RGB table.
FamilyTable familyTable(int family)
{
    switch (family) {
    case kPanTiltFamily:
        return {kPanTiltEffects, int(std::size(kPanTiltEffects)), "Pan/Tilt_", kFixedLevels,
            int(std::size(kFixedLevels))};
    case kShutterFamily:
        return {kShutterEffects, int(std::size(kShutterEffects)), "Shutter_", kShutterFixedLevels,
            int(std::size(kShutterFixedLevels))};
    default:
        return {kRgbEffects, int(std::size(kRgbEffects)), "RGB_", kFixedLevels,
            int(std::size(kFixedLevels))};
    }
}

// Pan/tilt and RGB are matched by channel type, with CMY counted as RGB. Shutter is matched by
// channel name.
bool isFamilyChannel(const GeneratorChannel &channel, int family)
{
    switch (family) {
    case kPanTiltFamily:
        return channel.Type == GeneratorChannel::TypePanTilt;
    case kShutterFamily:
        return channel.name == QLatin1String("shutter");
    default:
        return channel.Type == GeneratorChannel::TypeRgb
            || channel.Type == GeneratorChannel::TypeCmy;
    }
}

// Any switch that is neither shutter nor dimmer is tested against the iris bit.
bool switchOn(Switch which, int switches)
{
    switch (which) {
    case Switch::Shutter:
        return switches & kShutterSwitch;
    case Switch::Dimmer:
        return switches & kDimmerSwitch;
    default:
        return switches & kIrisSwitch;
    }
}

// The level values a shutter effect's lists refer to, read from the family
// channel's own levels; a name without a level gives 0.
struct LevelValues
{
    qint32 firstOpen = 0;
    qint32 open = 0;
    qint32 closed = 0;
    qint32 strobeStart = 0;
    qint32 strobeEnd = 0;

    // When several levels are named "open", firstOpen keeps the first one's middle and open the
    // last one's. For closed and strobe, the last match wins.
    explicit LevelValues(const GeneratorChannel &channel)
    {
        bool openFound = false;
        for (const FixtureLevel &level : channel.levels) {
            if (level.name == QLatin1String("open")) {
                if (!openFound)
                    firstOpen = BoardsForm::boardCreatorLevelMiddle(level);
                openFound = true;
                open = BoardsForm::boardCreatorLevelMiddle(level);
            } else if (level.name == QLatin1String("closed")) {
                closed = BoardsForm::boardCreatorLevelMiddle(level);
            } else if (level.name == QLatin1String("strobe")) {
                strobeStart = level.start * 256;
                strobeEnd = level.end * 256;
            }
        }
    }

    // Named constants become this channel's levels; any other value is a literal level. For
    // example, a strobe range of 64..127 gives 16384..32512 with a span of 16128, so Quarter1 =
    // 20416, Quarter2 = 24448 and Quarter3 = 28480.
    qint32 resolve(qint32 v) const
    {
        const qint32 span = strobeEnd - strobeStart;
        switch (v) {
        case FirstOpen:
            return firstOpen;
        case Open:
            return open;
        case Closed:
            return closed;
        case StrobeStart:
            return strobeStart;
        case StrobeEnd:
            return strobeEnd;
        case Quarter1:
            return strobeStart + span / 4;
        case Quarter2:
            return strobeStart + span / 2;
        case Quarter3:
            return strobeStart + span * 75 / 100;
        default:
            return v;
        }
    }
};

// Both y and value go through resolve; x and time are copied as written in the table.
QList<GeneratorPoint> makePoints(
    const PointList &list, qint32 transition, const LevelValues &values)
{
    QList<GeneratorPoint> points;
    points.reserve(list.count);
    for (int i = 0; i < list.count; ++i) {
        const Point &p = list.points[i];
        points.append(BoardsForm::boardCreatorPoint(
            p.x, values.resolve(p.y), p.time, values.resolve(p.value), transition));
    }
    return points;
}

// 5n + 1 points from time 0 to 65535, all closed (the level in value; y
// stays 0 until an opening sets it).
QList<GeneratorPoint> randomList(int fixtures, qint32 closed)
{
    // Example: 4 fixtures give 20 slots and 21 points, and point 1 sits at 1 * 65535 / 20 = 3276,
    // truncated. The qint64 keeps k * 65535 from overflowing int for very large groups.
    const int slotCount = kSlotsPerFixture * fixtures;
    QList<GeneratorPoint> points;
    points.reserve(slotCount + 1);
    for (int k = 0; k <= slotCount; ++k) {
        const qint32 x = qint32(qint64(k) * 65535 / slotCount);
        // Time equals x, so every point is spread evenly over the whole duration.
        points.append(BoardsForm::boardCreatorPoint(x, 0, x, closed));
    }
    return points;
}

// The base is 100 split over the fixtures. With 4 fixtures and operand 2, FloatTimes gives 50 and
// FloatDivide gives 12.5. DoubleDivide divides in double and only then rounds to float.
float shiftOf(const Effect &effect, int fixtures)
{
    const float base = 100.0f / float(fixtures);
    switch (effect.shiftRule) {
    case ShiftRule::FloatTimes:
        return base * float(effect.shiftOperand);
    case ShiftRule::FloatDivide:
        return base / float(effect.shiftOperand);
    case ShiftRule::DoubleDivide:
        return float(double(base) / effect.shiftOperand);
    default:
        return 0.0f;
    }
}

// There is no bounds check here, so callers test hasOwnPoints first.
QList<GeneratorPoint> &ownPoints(GeneratorFixture &fixture, const GeneratorChannel &channel)
{
    return fixture.channels[channel.index].points;
}

bool hasOwnPoints(const GeneratorFixture &fixture, const GeneratorChannel &channel)
{
    return channel.index >= 0 && channel.index < fixture.channels.size();
}

// With any flag set, even-index fixtures reverse pan. Odd-index fixtures reverse tilt only under
// EvenPanOddTilt.
void setFixtureFlags(GeneratorProject &project, FixtureFlags flags)
{
    if (flags == FixtureFlags::None)
        return;
    for (GeneratorFixture &fixture : project.fixtures) {
        const bool even = fixture.index % 2 == 0;
        if (even)
            fixture.ReversePan = true;
        else if (flags == FixtureFlags::EvenPanOddTilt)
            fixture.ReverseTilt = true;
    }
}

// The static timer starts on the first call, so the first reading is about 0 ms.
qint64 steadyClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// Masking keeps the result within 31 bits.
quint32 systemRandom()
{
    return QRandomGenerator::global()->generate() & 0x7fffffffu;
}
} // namespace

// ---- shared pieces ----

bool BoardsForm::boardCreatorGroupTemplate(
    const QStringList &fixtureIds, GeneratorProject &project) const
{
    // Fixtures that initFixture rejects are skipped. If none remain, the reset project stays empty
    // and the result is false.
    Generator *generator = context()->generator();
    project = GeneratorProject();
    for (const QString &id : fixtureIds) {
        GeneratorFixture fixture;
        if (generator->initFixture(fixture, id))
            project.fixtures.append(std::move(fixture));
    }
    if (project.fixtures.isEmpty())
        return false;
    // Fixtures are renumbered before channels are created from them.
    project.renumberFixtures();
    generator->createChannels(project, true);
    project.initFixturesPoints();
    return true;
}

void BoardsForm::boardCreatorAddLevelPoint(
    GeneratorProject &project, GeneratorChannel &channel, const QString &levelName)
{
    // The channel is marked selected even when no level is found, in which case no point is added.
    channel.Selected = true;
    bool found = false;
    qint32 value = 0;
    for (const FixtureLevel &level : channel.levels) {
        // An empty name takes the full level at the first level. A channel with no levels at all
        // still gets no point.
        if (levelName.isEmpty()) {
            value = kFullLevel;
        } else if (levelName == QLatin1String("dimmer") && level.name == levelName) {
            // A shutter's dimmer range holds the light at its brightest end.
            value = level.end * 256;
        } else if (level.name == levelName) {
            value = boardCreatorLevelMiddle(level);
        } else {
            continue;
        }
        found = true;
        break;
    }
    if (!found)
        return;
    // Prepending makes this the first point: a centred point at time 0. Every fixture's own list
    // is then overwritten with the channel's points.
    channel.points.prepend(boardCreatorPoint(32767, 32767, 0, value));
    boardCreatorCopyToFixtures(project, channel);
}

void BoardsForm::boardCreatorSetButtonLook(const QString &buttonId, const GeneratorChannel *channel)
{
    if (!channel)
        return;
    // The engine's worker reads items, so the button is changed under its lock. If the id is gone,
    // nothing changes.
    QMutexLocker locker(&live()->mutex());
    BoardItem *button = m_session->project.items.value(buttonId);
    if (!button)
        return;
    button->channelIconPath = channel->iconPath;
    button->icon = channel->icon ? *channel->icon : QImage();
    // An icon too small to have pixel (1, 1) leaves the button its colour.
    const QColor colour = iconPixelColour(channel->icon);
    if (colour.isValid())
        button->color = colour;
}

GeneratorPoint BoardsForm::boardCreatorPoint(
    qint32 x, qint32 y, qint32 time, qint32 value, qint32 transition)
{
    GeneratorPoint point;
    point.x = x;
    point.y = y;
    point.time = time;
    point.value = value;
    point.transition = transition;
    return point;
}

qint32 BoardsForm::boardCreatorLevelMiddle(const FixtureLevel &level)
{
    // Start and end are summed as int and halved before scaling. For example, 10 and 21 give 31 /
    // 2 = 15, times 256 = 3840.
    return (int(level.start) + int(level.end)) / 2 * 256;
}

void BoardsForm::boardCreatorCopyToFixtures(
    GeneratorProject &project, const GeneratorChannel &channel)
{
    // A fixture whose channel list is too short for this channel's index keeps its points.
    for (GeneratorFixture &fixture : project.fixtures) {
        if (hasOwnPoints(fixture, channel))
            ownPoints(fixture, channel) = channel.points;
    }
}

// An empty function puts systemRandom back in use, because of the check in
// boardCreatorRandomOpenings.
void BoardsForm::setBoardCreatorRandom(std::function<quint32()> source)
{
    m_creatorRandom = std::move(source);
}

// An empty function puts steadyClock back in use.
void BoardsForm::setBoardCreatorClock(std::function<qint64()> clock)
{
    m_creatorClock = std::move(clock);
}

// ---- the operation ----

bool BoardsForm::boardCreatorScenes(
    short page, QString name, QString group, short channel, bool shutter, bool dimmer, bool iris)
{
    const Groups *groups = context()->groups();
    // An unknown group fails before any board is added.
    if (!groups || !groups->groups().contains(group))
        return false;
    const QStringList fixtureIds = groups->groups().value(group).fixtureIds;

    // The board is added before the template is built. If the template fails, the board stays on
    // the page unnamed and empty.
    const qint16 board = addBoard(page, ButtonsBoard);
    if (board < 0)
        return false;

    GeneratorProject groupTemplate;
    if (!boardCreatorGroupTemplate(fixtureIds, groupTemplate))
        return false;

    // A family outside 0..2 returns true, leaving the board empty.
    if (channel < kPanTiltFamily || channel > kRgbFamily)
        return true;
    const FamilyTable table = familyTable(channel);

    // With no name the board is called the prefix plus the group, for example "RGB_" + "Front"
    // gives "RGB_Front". Otherwise it is "BC_" plus the name.
    renameBoard(page, board,
        name.isEmpty() ? QLatin1String(table.boardPrefix) + group : QStringLiteral("BC_") + name);
    setBoardSolo(page, board, true);

    const int switches
        = (shutter ? kShutterSwitch : 0) | (dimmer ? kDimmerSwitch : 0) | (iris ? kIrisSwitch : 0);
    // mainChannel is shared across all effects. An effect with no family channel keeps the index
    // the previous effect left.
    qint16 mainChannel = 0;
    bool saved = true;
    // Every effect is tried even after one fails; the result is false if any effect failed to
    // save.
    for (int i = 0; i < table.count; ++i) {
        if (!boardCreatorEffect(
                page, board, group, groupTemplate, channel, i, switches, mainChannel))
            saved = false;
    }

    if (channel == kPanTiltFamily)
        setBoardMaxItemsInLine(page, board, 4);
    return saved;
}

bool BoardsForm::boardCreatorEffect(qint16 page, qint16 board, const QString &group,
    const GeneratorProject &groupTemplate, int family, int effectIndex, int switches,
    qint16 &mainChannel)
{
    const FamilyTable table = familyTable(family);
    const Effect &effect = table.effects[effectIndex];

    // A "/" would send the saved project into a sub-folder, so it becomes "-".
    QString projectName = QLatin1String(effect.prefix) + group;
    projectName.replace(QLatin1Char('/'), QLatin1Char('-'));

    // Each effect starts from its own copy of the group template.
    GeneratorProject project = groupTemplate;
    project.Duration = effect.duration;
    setFixtureFlags(project, effect.flags);

    const int n = project.fixtures.size();
    for (GeneratorChannel &channel : project.channels) {
        // A channel outside the family gets a level point from only the first fixed-level row
        // whose switch is on and whose channel name matches.
        if (!isFamilyChannel(channel, family)) {
            for (int row = 0; row < table.fixedLevelCount; ++row) {
                const FixedLevel &fixed = table.fixedLevels[row];
                if (switchOn(fixed.which, switches)
                    && channel.name == QLatin1String(fixed.channel)) {
                    boardCreatorAddLevelPoint(project, channel, QLatin1String(fixed.level));
                    break;
                }
            }
            continue;
        }

        // When several family channels exist, the last one's index becomes the button's main
        // channel.
        mainChannel = channel.index;
        channel.Selected = true;
        // A negative type or subGroups keeps the template's value.
        if (effect.type >= 0)
            channel.Type = effect.type;
        if (effect.shiftRule != ShiftRule::None)
            channel.Shift = shiftOf(effect, n);
        if (effect.subGroups >= 0)
            channel.SubGroups = effect.subGroups;
        if (effect.lastEqFirst)
            channel.LastEqFirst = true;

        const LevelValues values(channel);
        channel.points = effect.source == PointSource::RandomList
            ? randomList(n, values.closed)
            : makePoints(effect.main, effect.transition, values);
        boardCreatorCopyToFixtures(project, channel);

        // Even-index fixtures get their own list in place of the copied main list.
        if (effect.evenFixtures.count > 0) {
            const QList<GeneratorPoint> even
                = makePoints(effect.evenFixtures, effect.transition, values);
            for (GeneratorFixture &fixture : project.fixtures) {
                if (fixture.index % 2 == 0 && hasOwnPoints(fixture, channel))
                    ownPoints(fixture, channel) = even;
            }
        }

        // With a single fixture, it is both first and last, so the last-fixture list wins.
        // Negative fanned indices are skipped.
        if (effect.firstFixture.count > 0 && n > 0) {
            if (hasOwnPoints(project.fixtures.first(), channel))
                ownPoints(project.fixtures.first(), channel)
                    = makePoints(effect.firstFixture, effect.transition, values);
            if (hasOwnPoints(project.fixtures.last(), channel))
                ownPoints(project.fixtures.last(), channel)
                    = makePoints(effect.lastFixture, effect.transition, values);
            for (const qint16 k : effect.fanned) {
                if (k >= 0)
                    project.fanPoint(channel, k);
            }
        }

        // Openings run last, on the lists already given to each fixture.
        if (effect.randomOpenings)
            boardCreatorRandomOpenings(project, channel, values.open);
    }

    const bool saved = context()->generator()->saveProject(projectName, project);

    // The button is added even when the save failed. With no button id, there are no sliders or
    // look.
    const QString id = addGeneratorButton(page, board, projectName);
    if (id.isEmpty())
        return saved;

    for (const Slider slider : effect.sliders) {
        switch (slider) {
        case Slider::MainChannel:
            setButtonMainChannel(id, mainChannel);
            break;
        case Slider::Speed:
            setButtonSpeedSlider(id, true);
            break;
        case Slider::Shift:
            setButtonShiftSlider(id, true);
            break;
        case Slider::Fader:
            setButtonFaderSlider(id, true);
            break;
        case Slider::None:
            break;
        }
    }
    // The button's icon and colour are taken from the main channel.
    boardCreatorSetButtonLook(id, project.channels.value(mainChannel));
    return saved;
}

// Opens up to five slotCount of the random list per fixture, each far enough
// from the fixture's other openings and taken by no other fixture. A draw
// that fits nowhere is tried again until the attempt's time runs out.
void BoardsForm::boardCreatorRandomOpenings(
    GeneratorProject &project, const GeneratorChannel &channel, qint32 open)
{
    // The random source and clock are injected ones when set; otherwise the system defaults.
    const std::function<quint32()> random = m_creatorRandom ? m_creatorRandom : systemRandom;
    const std::function<qint64()> clock = m_creatorClock ? m_creatorClock : steadyClock;
    // This is the same slot count randomList uses, so lists it built have slotCount + 1 points.
    const int slotCount = kSlotsPerFixture * project.fixtures.size();
    if (slotCount <= 0)
        return;
    // A slot is taken when some fixture has the value `open` at both its
    // points. Known per slot from the start and kept up to date as slots
    // open (values only ever become `open`), so a draw is judged without a
    // walk over the fixtures: the openings of a big group cost time in
    // proportion to the size of its lists.
    std::vector<bool> taken(std::size_t(slotCount), false);
    // A slot index outside 0..slotCount-1, or one with too few points behind it, is ignored.
    const auto markTaken = [&taken, slotCount, open](const QList<GeneratorPoint> &points, int k) {
        if (k >= 0 && k < slotCount && k + 1 < points.size() && points.at(k).value == open
            && points.at(k + 1).value == open)
            taken[std::size_t(k)] = true;
    };
    for (const GeneratorFixture &other : std::as_const(project.fixtures)) {
        if (!hasOwnPoints(other, channel))
            continue;
        const QList<GeneratorPoint> &points = other.channels.at(channel.index).points;
        for (int k = 0; k < slotCount && k + 1 < points.size(); ++k)
            markTaken(points, k);
    }
    for (GeneratorFixture &fixture : project.fixtures) {
        // Only lists of exactly slotCount + 1 points are opened, which means lists built by
        // randomList.
        if (!hasOwnPoints(fixture, channel) || ownPoints(fixture, channel).size() != slotCount + 1)
            continue;
        for (int attempt = 0; attempt < kOpeningAttempts; ++attempt) {
            const qint64 start = clock();
            while (clock() - start < kOpeningAttemptMs) {
                // k lies in 0..slotCount-1 and names the slot between points k and k + 1.
                const int k = int(random() % quint32(slotCount));
                QList<GeneratorPoint> &own = ownPoints(fixture, channel);
                // The slotCount next to one of the fixture's own openings stay
                // closed; across the end of the list only the neighbour.
                const int after = k + 1 == slotCount ? 0 : k + 2;
                const int before = k == 0 ? slotCount : k - 1;
                if (own.at(after).value == open || own.at(before).value == open)
                    continue;
                if (taken[std::size_t(k)])
                    continue;
                // Both end points of the slot are set, so the light holds open across the whole
                // slot.
                own[k].y = open;
                own[k].value = open;
                own[k + 1].y = open;
                own[k + 1].value = open;
                // Points k and k + 1 changed: the slots that hold either.
                markTaken(own, k - 1);
                markTaken(own, k);
                markTaken(own, k + 1);
                // The attempt ends on success. An attempt whose time runs out leaves nothing
                // opened, and the next attempt starts a fresh timer.
                break;
            }
        }
    }
}
