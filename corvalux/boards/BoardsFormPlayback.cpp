// The boards handler's calls that the playback controller answers: the
// markup, the control servers, MIDI and the live engine keep calling them
// on the handler.

#include "BoardsForm.h"

#include "BoardsPlayback.h"

// forcePress goes through untouched; its meaning is decided by BoardsPlayback.
void BoardsForm::pressButton(QString buttonId, bool forcePress)
{
    m_playback->pressButton(buttonId, forcePress);
}

void BoardsForm::releaseButton(QString buttonId, bool forceRelease)
{
    m_playback->releaseButton(buttonId, forceRelease);
}

void BoardsForm::releaseColor(QString buttonId)
{
    m_playback->releaseColor(buttonId);
}

void BoardsForm::releaseSpot(QString buttonId)
{
    m_playback->releaseSpot(buttonId);
}

// The bool answer is BoardsPlayback's, returned as is.
bool BoardsForm::chaseNext(const QString &buttonId)
{
    return m_playback->chaseNext(buttonId);
}

// The preset number and name go through together, and playback stores them on the button.
void BoardsForm::setButtonPreset(QString buttonId, short preset, QString name)
{
    m_playback->setButtonPreset(buttonId, preset, name);
}

void BoardsForm::setButtonFaderValue(QString buttonId, short value)
{
    m_playback->setButtonFaderValue(buttonId, value);
}

void BoardsForm::setButtonSpeedValue(QString buttonId, short value)
{
    m_playback->setButtonSpeedValue(buttonId, value);
}

void BoardsForm::setButtonShiftValue(QString buttonId, float value)
{
    m_playback->setButtonShiftValue(buttonId, value);
}

// Returns the new item's id from the session's addItem, as BoardsPlayback::addColor shows.
QString BoardsForm::addColor(short page, short board)
{
    return m_playback->addColor(page, board);
}

QString BoardsForm::addSpot(short page, short board)
{
    return m_playback->addSpot(page, board);
}

// The fader adders return an empty string when the page and board name no board, because addFader
// stops there.
QString BoardsForm::addChannelFader(short page, short board)
{
    return m_playback->addChannelFader(page, board);
}

QString BoardsForm::addDimmerFader(short page, short board)
{
    return m_playback->addDimmerFader(page, board);
}

QString BoardsForm::addSpeedFader(short page, short board)
{
    return m_playback->addSpeedFader(page, board);
}

// Enabling and disabling a colours board creates or removes its engine entry inside
// BoardsPlayback.
void BoardsForm::enableBoardColor(short page, short board, bool value)
{
    m_playback->enableBoardColor(page, board, value);
}

void BoardsForm::enableBoardSpot(short page, short board, bool value)
{
    m_playback->enableBoardSpot(page, board, value);
}

void BoardsForm::setBoardGroup(short page, short board, QString name)
{
    m_playback->setBoardGroup(page, board, name);
}

// Returns the fixture's name, or an empty string for an unknown fixture, even when the board is
// missing.
QString BoardsForm::setBoardFixture(short page, short board, QString fixtureId)
{
    return m_playback->setBoardFixture(page, board, fixtureId);
}

// pan and tilt are unsigned 16-bit values, stored on the board as both its set and current
// position.
void BoardsForm::setBoardSpot(short page, short board, quint16 pan, quint16 tilt)
{
    m_playback->setBoardSpot(page, board, pan, tilt);
}

void BoardsForm::pressColor(QString buttonId)
{
    m_playback->pressColor(buttonId);
}

void BoardsForm::pressSpot(QString buttonId)
{
    m_playback->pressSpot(buttonId);
}

void BoardsForm::setSpotPanTilt(QString buttonId, quint16 pan, quint16 tilt)
{
    m_playback->setSpotPanTilt(buttonId, pan, tilt);
}

// Playback also sends the fader change and emits faderMoved for every fader type.
void BoardsForm::setFaderValue(QString faderId, short value)
{
    m_playback->setFaderValue(faderId, value);
}

void BoardsForm::setFaderRange(QString faderId, short from, short to)
{
    m_playback->setFaderRange(faderId, from, to);
}

void BoardsForm::setFaderControl(QString faderId, short value)
{
    m_playback->setFaderControl(faderId, value);
}

void BoardsForm::setFaderFixtureChannel(
    QString faderId, QString fixtureId, QString channelName, bool value)
{
    m_playback->setFaderFixtureChannel(faderId, fixtureId, channelName, value);
}

bool BoardsForm::getFaderFixtureChannel(QString faderId, QString fixtureId, QString channelName)
{
    return m_playback->getFaderFixtureChannel(faderId, fixtureId, channelName);
}

QVariantList BoardsForm::getFaderFixturesList(QString faderId)
{
    return m_playback->getFaderFixturesList(faderId);
}

QVariantList BoardsForm::getFaderChannelsList(QString faderId, QString fixtureId)
{
    return m_playback->getFaderChannelsList(faderId, fixtureId);
}

void BoardsForm::updateSpeedFader(QString faderId)
{
    m_playback->updateSpeedFader(faderId);
}

QStringList BoardsForm::getSpotFixturesList()
{
    return m_playback->getSpotFixturesList();
}

// setBPM, tapBeat and tapBPM carry no item id; tempo is handled inside BoardsPlayback.
void BoardsForm::setBPM(short bpm)
{
    m_playback->setBPM(bpm);
}

void BoardsForm::tapBeat(QString from)
{
    m_playback->tapBeat(from);
}

void BoardsForm::tapBPM()
{
    m_playback->tapBPM();
}

void BoardsForm::changePage(short page)
{
    m_playback->changePage(page);
}

void BoardsForm::keyboardTriggerItem(int key, bool up)
{
    m_playback->keyboardTriggerItem(key, up);
}

// The trigger is passed by value together with the incoming data2 byte.
void BoardsForm::midiTriggerItem(MidiTrigger trigger, quint8 data2)
{
    m_playback->midiTriggerItem(trigger, data2);
}

QString BoardsForm::findButtonIdByName(QString name)
{
    return m_playback->findButtonIdByName(name);
}

// Both finders return playback's string as is.
QString BoardsForm::findFaderId(QString id)
{
    return m_playback->findFaderId(id);
}
