// The boards playback controller: colours, spots and faders boards, which drive channels
// through entries of the live engine instead of generator effects.

#include "BoardsPlayback.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Fixtures.h"
#include "Groups.h"
#include "Live.h"

#include <QMutexLocker>
#include <QVariantMap>

namespace {
// These word lists are searched with a substring test, not split on ';'. A channel named "fine" or
// "tilt_fine" both match kSpotWords, and so would any name found inside "red;green;..." such as
// "een".
const QString kColorWords = QStringLiteral("red;green;blue;cyan;magenta;yellow");
const QString kSpotWords = QStringLiteral("pan;pan_fine;tilt;tilt_fine");
// These values are stored in BoardItem::faderType; addFader gives engine entries only to the
// channel and dimmer types.
constexpr quint8 kDimmerFader = 0;
constexpr quint8 kSpeedFader = 1;
constexpr quint8 kChannelFader = 2;

// Adds the mode channels of a fixture whose type word occurs in words (a
// plain substring test) to an entry's channel table.
void addChannels(
    QHash<QString, LiveChannel> &channels, const Fixture *fixture, const QString &words)
{
    if (!fixture || !fixture->mode)
        return;
    for (const FixtureChannel &channel : fixture->mode->channels) {
        // Keys come from liveChannelKey, so a fixture reached twice, for example through a group
        // listing it twice, still adds one entry per channel.
        if (words.contains(channel.name))
            channels.insert(liveChannelKey(fixture->id, channel.uniqueName),
                LiveChannel(fixture->id, channel.uniqueName));
    }
}
} // namespace

// ---- new items ----

QString BoardsPlayback::addColor(short page, short board)
{
    BoardItem item;
    item.color = QColor(Qt::black);
    return m_session.addItem(page, board, item);
}

QString BoardsPlayback::addSpot(short page, short board)
{
    BoardItem item;
    item.color = QColor(QStringLiteral("#aaaaaa"));
    item.pan = 0;
    item.tilt = 0;
    return m_session.addItem(page, board, item);
}

QString BoardsPlayback::addFader(
    qint16 page, qint16 board, quint8 type, const QString &name, qint16 from, qint16 to)
{
    // No board means no item and an empty id, and no engine fader is created.
    const Board *b = m_session.boardAt(page, board);
    if (!b)
        return QString();
    BoardItem item;
    // The number is the board's item count plus one: a board holding 2 items names the new fader
    // "Channel 3". After a deletion a name can repeat.
    item.name = name + QString::number(b->itemIds.size() + 1);
    item.faderType = type;
    item.from = from;
    item.to = to;
    item.value = 0;
    item.color = QColor(QStringLiteral("#888888"));
    Live *engine = live();
    // The engine lock covers both the push_back and taking the address of back(), so the worker
    // never sees a half-added fader.
    QMutexLocker locker(&engine->mutex());
    if (type == kChannelFader) {
        engine->getChannelFaders().push_back(LiveFader());
        item.liveFader = &engine->getChannelFaders().back();
    } else if (type == kDimmerFader) {
        engine->getDimmerFaders().push_back(LiveFader());
        item.liveFader = &engine->getDimmerFaders().back();
    }
    // A speed fader reaches this point with no engine entry set up here; its value is only read
    // from the item.
    return m_session.addItem(page, board, item);
}

QString BoardsPlayback::addChannelFader(short page, short board)
{
    return addFader(page, board, kChannelFader, QStringLiteral("Channel "), 0, 100);
}

QString BoardsPlayback::addDimmerFader(short page, short board)
{
    // Dimmer faders run from -100 to 0, while channel faders run from 0 to 100.
    return addFader(page, board, kDimmerFader, QStringLiteral("Dimmer "), -100, 0);
}

QString BoardsPlayback::addSpeedFader(short page, short board)
{
    // Speed faders span -400 to 400.
    return addFader(page, board, kSpeedFader, QStringLiteral("Speed "), -400, 400);
}

// ---- activation and binding ----

void BoardsPlayback::enableBoardColor(short page, short board, bool value)
{
    Live *engine = live();
    // The lock is held for the whole call, including the nested setBoardGroup, which locks the
    // same mutex again from the same thread.
    QMutexLocker locker(&engine->mutex());
    Board *b = m_session.boardAt(page, board);
    if (!b || b->type != ColorsBoard)
        return;
    if (!value) {
        b->activated = false;
        // The engine entry is removed before the pointer is cleared, so the board never points at
        // a removed entry.
        if (b->liveColor)
            engine->removeColor(b->liveColor);
        b->liveColor = nullptr;
        return;
    }
    // Already showing: a second entry would be left behind by the next
    // deactivation.
    if (b->activated && b->liveColor)
        return;
    b->activated = true;
    engine->getColors().push_back(LiveColor());
    b->liveColor = &engine->getColors().back();
    // The channel table is refilled from the stored group name, since a new entry starts empty.
    setBoardGroup(page, board, b->group);
    // The last pressed colour is restored, so re-enabling shows what was showing before.
    b->liveColor->color = b->currentColor;
}

void BoardsPlayback::enableBoardSpot(short page, short board, bool value)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    Board *b = m_session.boardAt(page, board);
    if (!b || b->type != SpotsBoard)
        return;
    if (!value) {
        b->activated = false;
        if (b->liveSpot)
            engine->removeSpot(b->liveSpot);
        b->liveSpot = nullptr;
        return;
    }
    if (b->activated && b->liveSpot)
        return;
    b->activated = true;
    engine->getSpots().push_back(LiveSpot());
    b->liveSpot = &engine->getSpots().back();
    // As with colours, the stored fixture refills the new entry's channels and the current pan and
    // tilt are restored.
    setBoardFixture(page, board, b->fixture);
    b->liveSpot->pan = b->currentPan;
    b->liveSpot->tilt = b->currentTilt;
}

void BoardsPlayback::setBoardGroup(short page, short board, QString name)
{
    QMutexLocker locker(&live()->mutex());
    Board *b = m_session.boardAt(page, board);
    if (!b)
        return;
    b->group = name;
    // Inactive boards only record the name; their channels are filled when the board is next
    // enabled.
    if (!b->activated || !b->liveColor)
        return;
    fillColorChannels(*b);
}

void BoardsPlayback::fillColorChannels(Board &board)
{
    // Callers must make sure liveColor is set. The table is cleared first, so an unknown group or
    // missing fixtures leave it empty rather than stale.
    QHash<QString, LiveChannel> &channels = board.liveColor->channels;
    channels.clear();
    const Groups *groups = m_session.context()->groups();
    const Fixtures *fixtures = m_session.context()->fixtures();
    if (!groups || !fixtures)
        return;
    const auto group = groups->groups().constFind(board.group);
    if (group == groups->groups().constEnd())
        return;
    for (const QString &fixtureId : group->fixtureIds)
        addChannels(channels, fixtures->fixtureById(fixtureId), kColorWords);
}

QString BoardsPlayback::setBoardFixture(short page, short board, QString fixtureId)
{
    QMutexLocker locker(&live()->mutex());
    Board *b = m_session.boardAt(page, board);
    const Fixtures *fixtures = m_session.context()->fixtures();
    // The fixture is looked up whether or not the board exists, so the name is returned in both
    // cases.
    const Fixture *fixture = fixtures ? fixtures->fixtureById(fixtureId) : nullptr;
    if (b) {
        b->fixture = fixtureId;
        if (b->activated && b->liveSpot)
            fillSpotChannels(*b);
    }
    return fixture ? fixture->name : QString();
}

void BoardsPlayback::fillSpotChannels(Board &board)
{
    QHash<QString, LiveChannel> &channels = board.liveSpot->channels;
    channels.clear();
    const Fixtures *fixtures = m_session.context()->fixtures();
    if (fixtures)
        addChannels(channels, fixtures->fixtureById(board.fixture), kSpotWords);
}

void BoardsPlayback::setBoardSpot(short page, short board, quint16 pan, quint16 tilt)
{
    QMutexLocker locker(&live()->mutex());
    Board *b = m_session.boardAt(page, board);
    if (!b)
        return;
    // The ids are copied because releaseSpot runs while this loop walks them.
    const QStringList ids = b->itemIds;
    for (const QString &id : ids) {
        const BoardItem *item = m_session.project.items.value(id);
        if (item && item->pressed)
            releaseSpot(id);
    }
    // The board is fetched again after the releases, so the pointer used below is not one taken
    // before releaseSpot ran.
    b = m_session.boardAt(page, board);
    // Setting both the stored and the current position means a later enableBoardSpot restores this
    // position.
    b->pan = b->currentPan = pan;
    b->tilt = b->currentTilt = tilt;
    if (b->activated && b->liveSpot) {
        b->liveSpot->pan = pan;
        b->liveSpot->tilt = tilt;
    }
}

// ---- pressing colours and spots ----

void BoardsPlayback::pressColor(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    // An id that is not on a colours board does nothing.
    BoardItem *item = m_session.itemOnBoard(buttonId, ColorsBoard);
    if (!item)
        return;
    // At most one pressed item per board; pressing the pressed one again
    // sends its off, then its on.
    const QStringList ids = m_session.boardOf(*item)->itemIds;
    for (const QString &id : ids) {
        const BoardItem *other = m_session.project.items.value(id);
        if (other && other->pressed)
            releaseColor(id);
    }
    Board *board = m_session.boardOf(*item);
    // currentColor changes even on an inactive board, so the colour is applied when the board is
    // next enabled.
    board->currentColor = item->color;
    if (board->activated && board->liveColor)
        board->liveColor->color = board->currentColor;
    // Feedback is sent with state 1 before the item is marked pressed; the release loop above has
    // already sent the off for any other pressed item.
    m_session.sendMidiFeedback(*item, 1);
    item->pressed = true;
    emit m_session.notifier().buttonPressed(item->page, item->board, item->position, false);
}

void BoardsPlayback::pressSpot(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, SpotsBoard);
    if (!item)
        return;
    const QStringList ids = m_session.boardOf(*item)->itemIds;
    for (const QString &id : ids) {
        const BoardItem *other = m_session.project.items.value(id);
        if (other && other->pressed)
            releaseSpot(id);
    }
    Board *board = m_session.boardOf(*item);
    board->currentPan = item->pan;
    board->currentTilt = item->tilt;
    if (board->activated && board->liveSpot) {
        board->liveSpot->pan = board->currentPan;
        board->liveSpot->tilt = board->currentTilt;
    }
    m_session.sendMidiFeedback(*item, 1);
    item->pressed = true;
    emit m_session.notifier().buttonPressed(item->page, item->board, item->position, false);
}

void BoardsPlayback::setSpotPanTilt(QString buttonId, quint16 pan, quint16 tilt)
{
    // Only the stored position changes; the live spot moves when this item is next pressed. This
    // path takes no lock.
    if (BoardItem *item = m_session.itemOnBoard(buttonId, SpotsBoard)) {
        item->pan = pan;
        item->tilt = tilt;
    }
}

// ---- faders ----

void BoardsPlayback::setFaderValue(QString faderId, short value)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    if (!fader)
        return;
    fader->value = value;
    if (fader->faderType == kChannelFader) {
        if (fader->liveFader)
            fader->liveFader->value = value;
        // The active set follows the value: moving 40 to 0 removes the id, and moving 0 to 5 adds
        // it. Setting a nonzero value again only re-inserts the id that is already there.
        if (value == 0)
            engine->getActiveChannelFaders().remove(faderId);
        else
            engine->getActiveChannelFaders().insert(faderId);
    } else if (fader->faderType == kDimmerFader) {
        if (fader->liveFader)
            fader->liveFader->value = value;
    }
    // All fader types, speed included, send the change and emit faderMoved, whether or not they
    // have an engine entry.
    m_session.sendFaderChange(*fader);
    emit m_session.notifier().faderMoved(fader->page, fader->board, fader->position, value);
}

void BoardsPlayback::setFaderRange(QString faderId, short from, short to)
{
    // A SPEED fader's range is read by the engine's cycle.
    QMutexLocker locker(&live()->mutex());
    if (BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard)) {
        fader->from = from;
        fader->to = to;
    }
}

void BoardsPlayback::setFaderControl(QString faderId, short value)
{
    // Only the low 8 bits are kept: 300 stores 44. This path takes no lock.
    if (BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard))
        fader->control = quint8(value);
}

void BoardsPlayback::setFaderFixtureChannel(
    QString faderId, QString fixtureId, QString channelName, bool value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    // A fader with no engine entry has nowhere to hold channels, so the call does nothing.
    if (!fader || !fader->liveFader)
        return;
    const QString key = liveChannelKey(fixtureId, channelName);
    if (value)
        fader->liveFader->channels.insert(key, LiveChannel(fixtureId, channelName));
    else
        fader->liveFader->channels.remove(key);
}

bool BoardsPlayback::getFaderFixtureChannel(QString faderId, QString fixtureId, QString channelName)
{
    QMutexLocker locker(&live()->mutex());
    const BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    return fader && fader->liveFader
        && fader->liveFader->channels.contains(liveChannelKey(fixtureId, channelName));
}

QVariantList BoardsPlayback::getFaderFixturesList(QString faderId)
{
    QVariantList list;
    const Fixtures *fixtures = m_session.context()->fixtures();
    if (!fixtures)
        return list;
    QMutexLocker locker(&live()->mutex());
    const BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    const LiveFader *entry = fader ? fader->liveFader : nullptr;
    for (const Fixture &fixture : fixtures->fixturesList()) {
        // A fixture shows as checked if any one of its channels is bound, so each fixture scans
        // the whole channel table.
        bool checked = false;
        if (entry) {
            for (const LiveChannel &channel : entry->channels) {
                if (channel.first == fixture.id) {
                    checked = true;
                    break;
                }
            }
        }
        QVariantMap map;
        map.insert(QStringLiteral("name"), fixture.name);
        map.insert(QStringLiteral("id"), fixture.id);
        map.insert(QStringLiteral("checked"), checked);
        list.append(map);
    }
    return list;
}

QVariantList BoardsPlayback::getFaderChannelsList(QString faderId, QString fixtureId)
{
    QVariantList list;
    const Fixtures *fixtures = m_session.context()->fixtures();
    const Fixture *fixture = fixtures ? fixtures->fixtureById(fixtureId) : nullptr;
    if (!fixture || !fixture->mode)
        return list;
    QMutexLocker locker(&live()->mutex());
    const BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    // Dimmer faders list only intensity channels; for an unknown fader id every channel is listed,
    // unchecked.
    const bool dimmer = fader && fader->faderType == kDimmerFader;
    const LiveFader *entry = fader ? fader->liveFader : nullptr;
    for (const FixtureChannel &channel : fixture->mode->channels) {
        if (dimmer && !channel.intensity)
            continue;
        QVariantMap map;
        // A channel with no icon gets an empty QImage, so the map always has an icon key.
        map.insert(QStringLiteral("icon"), channel.icon ? *channel.icon : QImage());
        map.insert(QStringLiteral("index"), channel.offset);
        map.insert(QStringLiteral("type"), channel.name);
        map.insert(QStringLiteral("name"), channel.uniqueName);
        map.insert(QStringLiteral("checked"),
            entry && entry->channels.contains(liveChannelKey(fixtureId, channel.uniqueName)));
        list.append(map);
    }
    return list;
}

void BoardsPlayback::updateSpeedFader(QString faderId)
{
    BoardItem *fader = m_session.itemOnBoard(faderId, FadersBoard);
    if (!fader)
        return;
    // There is no check for an existing link, so running this twice with the same selection links
    // each item twice. It takes no engine lock.
    for (const QString &id : std::as_const(m_session.selection)) {
        BoardItem *item = m_session.itemOnBoard(id, ButtonsBoard);
        // Items not on a buttons board, and items of type 0, are skipped and keep their
        // masterSpeed.
        if (!item || item->type == 0)
            continue;
        item->masterSpeed = faderId;
        LinkedItem link;
        link.itemId = id;
        fader->linkedItems.append(link);
    }
}

QStringList BoardsPlayback::getSpotFixturesList()
{
    QStringList names;
    if (const Fixtures *fixtures = m_session.context()->fixtures()) {
        // Only names are returned, in fixturesList order, with no ids.
        for (const Fixture &fixture : fixtures->fixturesList())
            names.append(fixture.name);
    }
    return names;
}
