#pragma once

#include "BoardTypes.h"
#include "MidiTrigger.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class BoardsSession;
class Live;
class TempoService;
struct LiveScene;

// The boards playback controller: pressing and releasing buttons, chases,
// colours, spots and faders, and the triggers and tempo sources that play
// them, on the session's open project. The boards handler owns it and
// forwards its calls to it (each is described there). Threads as the
// handler says: the engine's worker comes here when a scene ends (chase,
// release), always with the engine's lock held; what belongs to the GUI
// thread is posted there.
class BoardsPlayback
{
public:
    BoardsPlayback(BoardsSession &session, TempoService &tempo);

    // ---- Pressing and releasing ----
    void pressButton(QString buttonId, bool forcePress);
    void releaseButton(QString buttonId, bool forceRelease);
    void releaseColor(QString buttonId);
    void releaseSpot(QString buttonId);
    bool chaseNext(const QString &buttonId);
    void setButtonPreset(QString buttonId, short preset, QString name);
    void setButtonFaderValue(QString buttonId, short value);
    void setButtonSpeedValue(QString buttonId, short value);
    void setButtonShiftValue(QString buttonId, float value);

    // ---- Colour, spot and fader boards ----
    QString addColor(short page, short board);
    QString addSpot(short page, short board);
    QString addChannelFader(short page, short board);
    QString addDimmerFader(short page, short board);
    QString addSpeedFader(short page, short board);
    void enableBoardColor(short page, short board, bool value);
    void enableBoardSpot(short page, short board, bool value);
    void setBoardGroup(short page, short board, QString name);
    QString setBoardFixture(short page, short board, QString fixtureId);
    void setBoardSpot(short page, short board, quint16 pan, quint16 tilt);
    void pressColor(QString buttonId);
    void pressSpot(QString buttonId);
    void setSpotPanTilt(QString buttonId, quint16 pan, quint16 tilt);
    void setFaderValue(QString faderId, short value);
    void setFaderRange(QString faderId, short from, short to);
    void setFaderControl(QString faderId, short value);
    void setFaderFixtureChannel(
        QString faderId, QString fixtureId, QString channelName, bool value);
    bool getFaderFixtureChannel(QString faderId, QString fixtureId, QString channelName);
    QVariantList getFaderFixturesList(QString faderId);
    QVariantList getFaderChannelsList(QString faderId, QString fixtureId);
    void updateSpeedFader(QString faderId);
    QStringList getSpotFixturesList();

    // ---- Triggers and tempo ----
    void setBPM(short bpm);
    void tapBeat(QString from);
    void tapBPM();
    void changePage(short page);
    void keyboardTriggerItem(int key, bool up);
    void midiTriggerItem(MidiTrigger trigger, quint8 data2);
    QString findButtonIdByName(QString name);
    QString findFaderId(QString id);

private:
    Live *live() const;
    LiveScene *startGeneratorScene(BoardItem &item, const Board &board);
    void pressLinkedItems(const BoardItem &item);
    void applyPreset(BoardItem &item);
    QString addFader(
        qint16 page, qint16 board, quint8 type, const QString &name, qint16 from, qint16 to);
    void fillColorChannels(Board &board);
    void fillSpotChannels(Board &board);
    static qint16 pageOfSpecialItem(const QString &id);
    void specialItemPressed(const BoardItem &item, const QString &from);

    BoardsSession &m_session;
    TempoService &m_tempo;
};
