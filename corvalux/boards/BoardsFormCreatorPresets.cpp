// The boards handler: the board creator's preset boards (the levels of one
// channel of a group as buttons), the channel and level lists of its dialog,
// and the master dimmer faders board.
//
// Everything here runs on the GUI thread. Board and item operations take the
// live engine's lock themselves; the fields written straight into a new
// button's record are written under that lock too, since the engine's worker
// reads items while it plays.

#include "BoardsForm.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Groups.h"
#include "Live.h"

#include <QMutexLocker>

namespace {
constexpr qint16 kPresetDuration = 5000; // ms

// The preset grid of the generator screen: seven points a column.
constexpr qint32 kGridStart = 5000;
constexpr qint32 kGridRowStep = 10000;
constexpr qint32 kGridColumnStep = 20000;
constexpr qint32 kGridLastRow = 55536;

const QString kDimmerWord = QStringLiteral("dimmer");
const QString kColourWords = QStringLiteral("red;green;blue");

// Project names become file names: a "/" would reach into a sub-folder.
QString projectName(QString name)
{
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

// A position in a channel's level list; text that is no 16-bit decimal
// number counts as 0.
qint16 levelPosition(const QString &entry)
{
    bool ok = false;
    const qint16 position = entry.toShort(&ok, 10);
    return ok ? position : qint16(0);
}

bool isPresetLevel(const FixtureLevel &level)
{
    return level.start == level.end || level.fixed;
}

GeneratorPoint presetPoint(const FixtureLevel &level, qint32 x, qint32 y, qint32 time)
{
    GeneratorPoint point
        = BoardsForm::boardCreatorPoint(x, y, time, BoardsForm::boardCreatorLevelMiddle(level));
    point.name = level.name;
    return point;
}
} // namespace

bool BoardsForm::boardCreatorPresets(
    short page, QString name, QString group, short channel, QStringList levels)
{
    Groups *groups = context()->groups();
    if (!groups || !groups->groups().contains(group))
        return false;
    const Group members = groups->groups().value(group);

    const short board = addBoard(page, ButtonsBoard);
    if (board == -1)
        return false;
    renameBoard(page, board,
        name.isEmpty() ? QStringLiteral("BC_Preset_") + group : QStringLiteral("BC_") + name);
    setBoardSolo(page, board, true);

    const Generator *generator = context()->generator();
    GeneratorProject groupTemplate;
    if (!boardCreatorGroupTemplate(members.fixtureIds, groupTemplate))
        return false;
    // The dialog only offers channels of this group; anything else is
    // answered like a group without patched fixtures.
    if (channel < 0 || channel >= groupTemplate.channels.size())
        return false;

    const GeneratorChannel &templateChannel = groupTemplate.channels[channel];
    const QList<FixtureLevel> channelLevels = templateChannel.levels;
    const QString baseName
        = QStringLiteral("BC_") + group + QLatin1Char('_') + templateChannel.name;
    bool written = true;

    // The single-value levels: one preset point each, laid out on the grid.
    GeneratorProject presets = groupTemplate;
    presets.Duration = kPresetDuration;
    GeneratorChannel &presetChannel = presets.channels[channel];
    presetChannel.Selected = true;
    const int levelCount = channelLevels.size();
    const qint32 timeStep = levelCount > 0 && levelCount <= 65535 ? 65535 / levelCount : 0;
    qint32 column = kGridStart;
    qint32 row = kGridStart;
    int made = 0;
    for (const QString &entry : std::as_const(levels)) {
        const qint16 position = levelPosition(entry);
        if (position < 0 || position >= levelCount)
            continue;
        const FixtureLevel &level = channelLevels.at(position);
        if (!isPresetLevel(level))
            continue;
        presetChannel.points.insert(made, presetPoint(level, column, row, timeStep * made));
        ++made;
        if (row >= kGridLastRow) {
            row = kGridStart;
            column += kGridColumnStep;
        } else {
            row += kGridRowStep;
        }
    }
    boardCreatorCopyToFixtures(presets, presetChannel);
    const QString presetsName = projectName(baseName);
    written = generator->saveProject(presetsName, presets) && written;
    addGeneratorPresetButtons(page, board, presetsName, channel);

    // Every range level: a project of its own whose button's fader slider
    // moves within the range.
    for (const QString &entry : std::as_const(levels)) {
        const qint16 position = levelPosition(entry);
        if (position < 0 || position >= levelCount)
            continue;
        const FixtureLevel &level = channelLevels.at(position);
        if (isPresetLevel(level))
            continue;

        GeneratorProject range = groupTemplate;
        range.Duration = kPresetDuration;
        GeneratorChannel &rangeChannel = range.channels[channel];
        rangeChannel.Selected = true;
        rangeChannel.points.insert(0, boardCreatorPoint(21845, 32767, 0, int(level.start) * 256));
        rangeChannel.points.insert(1, boardCreatorPoint(43690, 32767, 32767, int(level.end) * 256));
        boardCreatorCopyToFixtures(range, rangeChannel);
        const QString rangeName = projectName(baseName + QLatin1Char('_') + level.name);
        written = generator->saveProject(rangeName, range) && written;

        const QString id = addGeneratorButton(page, board, rangeName);
        if (id.isEmpty())
            continue;
        {
            QMutexLocker locker(&live()->mutex());
            BoardItem *button = m_session->project.items.value(id);
            if (!button)
                continue;
            button->name = baseName;
            button->presetName = level.name;
            button->levelIconPath = templateChannel.iconPath.section(QLatin1Char('/'), 0, 0)
                + QLatin1Char('/') + level.name;
            button->icon = level.icon ? *level.icon : QImage();
            QColor colour = iconPixelColour(level.icon);
            if (colour.isValid() && colour == QColor(Qt::black))
                colour = iconPixelColour(templateChannel.icon);
            // An icon too small to have the pixel keeps the buttons' colour.
            button->color = colour.isValid() ? colour : getButtonDefaultColor();
        }
        setButtonFaderSlider(id, true);
    }

    setBoardMaxItemsInLine(page, board, 5);
    return written;
}

QStringList BoardsForm::boardCreatorGetChannelsOrLevels(
    QString group, bool withLevelsOnly, short channelIndex)
{
    QStringList list;
    const Groups *groups = context()->groups();
    if (!groups || !groups->groups().contains(group))
        return list;
    GeneratorProject project;
    if (!boardCreatorGroupTemplate(groups->groups().value(group).fixtureIds, project))
        return list;

    if (channelIndex == -1) {
        for (const GeneratorChannel &channel : project.channels)
            list.append(withLevelsOnly && channel.levels.isEmpty() ? QString() : channel.name);
        return list;
    }
    if (channelIndex < 0 || channelIndex >= project.channels.size())
        return list;
    for (const FixtureLevel &level : project.channels[channelIndex].levels)
        list.append(level.name);
    return list;
}

bool BoardsForm::boardCreatorMasterDimmers(short page, QString name, QStringList groups)
{
    const short board = addBoard(page, FadersBoard);
    if (board == -1)
        return false;
    renameBoard(page, board,
        name.isEmpty() ? QStringLiteral("BC_Master_Dimmer_Faders") : QStringLiteral("BC_") + name);

    const Groups *groupsModel = context()->groups();
    const Fixtures *fixtures = context()->fixtures();
    for (const QString &wanted : std::as_const(groups)) {
        const QString faderId = addDimmerFader(page, board);
        setItemName(faderId, QStringLiteral("Dimmer - ") + wanted);

        const Group *found = nullptr;
        if (groupsModel) {
            for (const Group &candidate : groupsModel->groups()) {
                if (candidate.name == wanted) {
                    found = &candidate;
                    break;
                }
            }
        }
        if (!found || !fixtures)
            continue;

        for (const QString &fixtureId : found->fixtureIds) {
            const Fixture *fixture = fixtures->fixtureById(fixtureId);
            if (!fixture || !fixture->mode)
                continue;
            QStringList mapped;
            for (const FixtureChannel &channel : fixture->mode->channels) {
                if (channel.name == kDimmerWord)
                    mapped.append(channel.uniqueName);
            }
            // Without a dimmer, the colour channels carry the intensity.
            if (mapped.isEmpty()) {
                for (const FixtureChannel &channel : fixture->mode->channels) {
                    if (kColourWords.contains(channel.name))
                        mapped.append(channel.uniqueName);
                }
            }
            for (const QString &channelName : std::as_const(mapped))
                setFaderFixtureChannel(faderId, fixtureId, channelName, true);
        }
    }
    return true;
}
