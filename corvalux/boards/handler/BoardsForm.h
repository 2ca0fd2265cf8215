#pragma once

#include "BoardTypes.h"
#include "GeneratorPoint.h"
#include "MidiTrigger.h"
#include "PictureFile.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class Boards;
class BoardsContext;
class BoardsEditor;
class BoardsPlayback;
class BoardsSession;
class FixtureLevel;
class GeneratorChannel;
class GeneratorProject;
class Live;
class TempoService;

// Boards handler: the open boards project, live playing of its buttons,
// colours, spots and faders, and the inputs and tempo sources that play them.
//
// Threads: everything runs on the GUI thread, except when the live engine
// ends a scene: then chaseNext, releaseButton and (through a chase)
// pressButton run on the engine's worker with its lock held. Every press,
// release and change of a live entry holds the engine's (recursive) lock
// for its whole length, so the two threads never see an item half-changed.
// On a worker nothing owned by the GUI thread is touched: the OS2L and MIDI
// feedback is posted there, carrying what was decided before the change.
// A TIMELINE button never makes the engine wait for the timeline: its
// project is asked for once the lock is free, and a release waits for the
// timeline to stop only as the outermost call, after letting the lock go.
class BoardFeedback;

class BoardsForm : public QObject
{
    Q_OBJECT
public:
    explicit BoardsForm(BoardsContext *context, Boards *boards, QObject *parent = nullptr);
    ~BoardsForm() override;

    // ---- Project life ----
    Q_INVOKABLE void init();
    Q_INVOKABLE void newProject();
    // False when the file is missing or broken: the open project and its
    // path then stay as they were.
    Q_INVOKABLE bool loadProject(QString path);
    Q_INVOKABLE void closeProject();
    // App is going: calls a worker posted to the GUI thread are dropped.
    void detachApp();
    // Where the OS2L feedback and the tempo-link switch go.
    void setFeedback(BoardFeedback *feedback);
    Q_INVOKABLE QString getPathProjects() const;
    Q_INVOKABLE QString getProjectPath() const;
    // Appends an empty page, "Page <n>".
    Q_INVOKABLE void addPage();

    // ---- Pressing and releasing ----
    Q_INVOKABLE void pressButton(QString buttonId, bool forcePress = true);
    Q_INVOKABLE void releaseButton(QString buttonId, bool forceRelease = false);
    Q_INVOKABLE void releaseColor(QString buttonId);
    Q_INVOKABLE void releaseSpot(QString buttonId);
    Q_INVOKABLE void setButtonPreset(QString buttonId, short preset, QString name = QString());
    Q_INVOKABLE void setButtonFaderValue(QString buttonId, short value);
    Q_INVOKABLE void setButtonSpeedValue(QString buttonId, short value);
    Q_INVOKABLE void setButtonShiftValue(QString buttonId, float value);
    // A scene of the item ended: on a chase board its next button is
    // pressed (true); elsewhere nothing happens (false).
    bool chaseNext(const QString &buttonId);

    // ---- Colour, spot and fader boards ----
    Q_INVOKABLE QString addColor(short page, short board);
    Q_INVOKABLE QString addSpot(short page, short board);
    Q_INVOKABLE QString addChannelFader(short page, short board);
    Q_INVOKABLE QString addDimmerFader(short page, short board);
    Q_INVOKABLE QString addSpeedFader(short page, short board);
    Q_INVOKABLE void enableBoardColor(short page, short board, bool value);
    Q_INVOKABLE void enableBoardSpot(short page, short board, bool value);
    Q_INVOKABLE void setBoardGroup(short page, short board, QString name);
    Q_INVOKABLE QString setBoardFixture(short page, short board, QString fixtureId);
    Q_INVOKABLE void setBoardSpot(short page, short board, quint16 pan, quint16 tilt);
    Q_INVOKABLE void pressColor(QString buttonId);
    Q_INVOKABLE void pressSpot(QString buttonId);
    Q_INVOKABLE void setSpotPanTilt(QString buttonId, quint16 pan, quint16 tilt);
    Q_INVOKABLE void setFaderValue(QString faderId, short value);
    Q_INVOKABLE void setFaderRange(QString faderId, short from, short to);
    Q_INVOKABLE void setFaderControl(QString faderId, short value);
    Q_INVOKABLE void setFaderFixtureChannel(
        QString faderId, QString fixtureId, QString channelName, bool value);
    Q_INVOKABLE bool getFaderFixtureChannel(
        QString faderId, QString fixtureId, QString channelName);
    Q_INVOKABLE QVariantList getFaderFixturesList(QString faderId);
    Q_INVOKABLE QVariantList getFaderChannelsList(QString faderId, QString fixtureId);
    Q_INVOKABLE void updateSpeedFader(QString faderId);
    Q_INVOKABLE QStringList getSpotFixturesList();

    // ---- Triggers and tempo ----
    Q_INVOKABLE void setBPM(short bpm);
    Q_INVOKABLE void tapBeat(QString from);
    Q_INVOKABLE void tapBPM();
    Q_INVOKABLE void changePage(short page);
    Q_INVOKABLE void keyboardTriggerItem(int key, bool up);
    void midiTriggerItem(MidiTrigger trigger, quint8 data2);
    // The first item of a buttons board with that name; empty when none.
    QString findButtonIdByName(QString name);
    // The item of a faders board with that id; empty when none.
    QString findFaderId(QString id);
    Q_INVOKABLE void setAbletonLink(bool value);

    // ---- Board lists for the screens ----
    // Fresh maps on every call, in board or item order; they change nothing.
    // A page or board that does not exist gives an empty list, and an id of
    // a board's list without an item is skipped.
    Q_INVOKABLE QVariantList getBoardsList(short page);
    Q_INVOKABLE QVariantList getButtonsList(short page, short board);
    // The icon of a button (a null image when it has none or the id is
    // unknown), for a tile to show: a picture handed to the markup inside
    // a list record does not outlive the call that made it.
    Q_INVOKABLE QImage getButtonIcon(QString id);
    Q_INVOKABLE QVariantList getFadersList(short page, short board);
    Q_INVOKABLE QVariantList getColorsList(short page, short board);
    Q_INVOKABLE QVariantList getSpotsList(short page, short board);

    // ---- Pages and boards editing ----
    // Indexes and ids that name nothing change nothing; results are then
    // -1, 0, false or empty.
    Q_INVOKABLE void delPage(short page);
    Q_INVOKABLE QStringList getPagesList();
    Q_INVOKABLE short getPageMaxBoardsInLine(short page);
    Q_INVOKABLE void movePageUp(short page);
    Q_INVOKABLE void movePageDown(short page);
    Q_INVOKABLE void renamePage(short page, QString name);
    Q_INVOKABLE void setPageMaxBoardsInLine(short page, short value);
    // The new board's index; -1 when the page does not exist or the type is
    // not 0 buttons, 1 faders, 2 colors or 3 spots.
    Q_INVOKABLE short addBoard(short page, short type);
    Q_INVOKABLE void changeBoardPage(short page, short board, short destPage);
    Q_INVOKABLE void delBoard(short page, short board);
    Q_INVOKABLE QStringList getBoardsNameList(short page);
    // Down moves the board one place to the left, up one to the right.
    Q_INVOKABLE void moveBoardDown(short page, short board);
    Q_INVOKABLE void moveBoardUp(short page, short board);
    Q_INVOKABLE void renameBoard(short page, short board, QString name);
    Q_INVOKABLE void setBoardChase(short page, short board, bool value);
    Q_INVOKABLE void setBoardRadio(short page, short board, bool value);
    Q_INVOKABLE void setBoardSolo(short page, short board, bool value);
    Q_INVOKABLE void setBoardFadeInTime(short page, short board, short value);
    Q_INVOKABLE void setBoardFadeOutTime(short page, short board, short value);
    Q_INVOKABLE void setBoardMaxItemsInLine(short page, short board, short value);
    Q_INVOKABLE void setBoardColor(short page, short board, QColor color);
    Q_INVOKABLE void delButton(QString buttonId);
    Q_INVOKABLE void delFader(QString buttonId);
    Q_INVOKABLE void delColor(QString buttonId);
    Q_INVOKABLE void delSpot(QString buttonId);
    // True only when the file was written; the name becomes the project
    // path either way.
    Q_INVOKABLE bool saveProject(QString path);
    // Removes every trigger of App's table that names the item.
    Q_INVOKABLE void delItemMidiTriggers(QString itemId);

    // ---- Board items editing ----
    // Ids that name no item and indexes outside their lists change nothing
    // and create nothing; lists are then empty.
    // The new button's id; empty when the project file is missing or the
    // board does not exist.
    Q_INVOKABLE QString addGeneratorButton(short page, short board, QString path);
    Q_INVOKABLE QString addTimeLineButton(short page, short board, QString path);
    Q_INVOKABLE void addMacroButton(short page, short board);
    Q_INVOKABLE void addGeneratorPresetButtons(
        short page, short board, QString path, short channelIndex);
    Q_INVOKABLE void moveItem(short page, short board, short fromIndex, short destIndex);
    Q_INVOKABLE void moveItemToPageBoard(QString itemId, short page, short board);
    // False, with nothing changed, when the new id is taken. Every reference
    // to the item (triggers, links, selection, live faders and scenes)
    // follows the new id.
    Q_INVOKABLE bool changeItemId(QString itemId, QString id);
    Q_INVOKABLE void setItemName(QString itemId, QString name);
    Q_INVOKABLE void setItemColor(QString itemId, QColor color);
    Q_INVOKABLE void setItemDuration(QString itemId, int value);
    // Accepted once the item has the picture (an empty path removes it, and
    // the picture the item has passes again as it is); the refused
    // picture's verdict, with the item's picture kept, for a file that is
    // not a picture (neither a raster picture whose pixels decode nor an
    // SVG drawing), names another file or is beyond the pictures' bounds;
    // NotStored when there is no such item.
    Q_INVOKABLE PictureFile::Verdict setItemImage(QString itemId, QString image);
    // What a dialog's preview may draw of a chosen picture: its URL, or
    // empty when it is missing, not a picture or beyond the pictures'
    // bounds, judged as setItemImage judges it.
    Q_INVOKABLE QString drawablePicture(QString url) const;
    Q_INVOKABLE void setItemsColor(QColor color);
    Q_INVOKABLE void setButtonAutoStart(QString buttonId, bool value);
    Q_INVOKABLE void setButtonFadeIn(QString buttonId, bool value);
    Q_INVOKABLE void setButtonFadeOut(QString buttonId, bool value);
    Q_INVOKABLE void setButtonFlash(QString buttonId, bool value);
    Q_INVOKABLE void setButtonHTP(QString buttonId, bool value);
    Q_INVOKABLE void setButtonRelative(QString buttonId, bool value);
    Q_INVOKABLE void setButtonKey(QString buttonId, short value);
    Q_INVOKABLE void setButtonMainChannel(QString buttonId, short channel);
    Q_INVOKABLE void setButtonNbLoops(QString buttonId, short value);
    Q_INVOKABLE void setButtonPriority(QString buttonId, short value);
    Q_INVOKABLE void setButtonSpeedMode(QString buttonId, short value);
    Q_INVOKABLE void setButtonSpeedStep(QString buttonId, float value);
    Q_INVOKABLE void setButtonSpeedTrigger(QString buttonId, short value);
    Q_INVOKABLE void setButtonFaderSlider(QString buttonId, bool value);
    Q_INVOKABLE void setButtonSpeedSlider(QString buttonId, bool value);
    Q_INVOKABLE void setButtonShiftSlider(QString buttonId, bool value);
    Q_INVOKABLE void updateMacroButton(QString buttonId);
    Q_INVOKABLE void selectItem(QString itemId, bool value);
    Q_INVOKABLE void unselectItems();
    // One line per link, in link order (the dialog deletes by row).
    Q_INVOKABLE QStringList getItemLinkedList(QString itemId);
    Q_INVOKABLE void delItemLinkedButton(QString itemId, short index);
    Q_INVOKABLE QStringList getButtonChannelsList(QString buttonId);
    Q_INVOKABLE QStringList getButtonPresetsList(QString buttonId, short channel);
    Q_INVOKABLE QStringList getGeneratorChannelsList(QString path);
    Q_INVOKABLE QColor getButtonDefaultColor() const;
    Q_INVOKABLE QColor getFaderDefaultColor() const;
    // A free id: the time in ms since the epoch, plus 1 until no item has it.
    QString newItemId() const;
    // Appends the selection, in selection order, to the button's links.
    void linkSelectedItems(BoardItem &button);
    // The clock of new ids (tests pin it); ms since the epoch.
    void setItemIdClock(std::function<qint64()> clock);

    // ---- Item triggers and MIDI feedback ----
    // Creates a page-less item with that id on first request.
    Q_INVOKABLE QVariantMap getItemData(QString itemId);
    Q_INVOKABLE QVariantList getItemMidiTriggersList(QString itemId);
    Q_INVOKABLE void setItemMidiTriggerControl(QString itemId, int key, short control);
    Q_INVOKABLE void setItemLearntMidiTriggers(QString itemId);
    Q_INVOKABLE QVariantList getItemMidiOutList(QString itemId);
    Q_INVOKABLE void addItemMidiOutMessage(QString itemId);
    Q_INVOKABLE void setItemMidiOutDevice(QString itemId, short index, short value);
    Q_INVOKABLE void setItemMidiOutChannel(QString itemId, short index, short value);
    Q_INVOKABLE void setItemMidiOutCommand(QString itemId, short index, short value);
    Q_INVOKABLE void setItemMidiOutData1(QString itemId, short index, short value);
    Q_INVOKABLE void setItemMidiOutData2On(QString itemId, short index, short value);
    Q_INVOKABLE void setItemMidiOutData2Off(QString itemId, short index, short value);
    Q_INVOKABLE void setItemLearntMidiOut(QString itemId);
    Q_INVOKABLE void setItemMidiOutClone(QString itemId);
    Q_INVOKABLE void delItemMidiOut(QString itemId);

    // ---- Board creator: preset boards, channel lists, master dimmers ----
    // A solo buttons board playing the chosen levels of one channel of the
    // group: one preset project for the single-value levels, one project and
    // button per range level. False when the group is unknown, no board
    // could be added, no fixture of the group is patched, channel names no
    // channel of the group, or a project file could not be written.
    Q_INVOKABLE bool boardCreatorPresets(
        short page, QString name, QString group, short channel, QStringList levels);
    // channelIndex -1: the channel names of the group (an empty text for a
    // channel without levels when withLevelsOnly); otherwise the level names
    // of that channel. Empty for an unknown or unpatched group or a channel
    // that does not exist.
    Q_INVOKABLE QStringList boardCreatorGetChannelsOrLevels(
        QString group, bool withLevelsOnly = false, short channelIndex = -1);
    // A faders board with one DIMMER fader per entry of groups, mapped onto
    // the group's dimmer channels (or red, green and blue without one).
    Q_INVOKABLE bool boardCreatorMasterDimmers(short page, QString name, QStringList groups);
    // ---- end board creator: preset boards, channel lists, master dimmers ----

    // ---- For native callers ----
    // Gives the id, page, board and position to a new item and appends it to
    // the board; an empty text (and nothing added) when the board does not
    // exist.
    QString addItem(qint16 page, qint16 board, BoardItem item);
    // The open project; items never move while they are stored.
    BoardsProject &getBoardsProject();
    BoardItems &items();
    // The editor's selection of item ids, in selection order.
    QStringList &selection();
    // What the board editor and the playback controller share.
    BoardsSession &session() { return *m_session; }
    // Removes one item: its MIDI triggers, its place on its board and its
    // record. It neither releases the item nor touches the live engine:
    // callers do that first.
    void deleteItem(const QString &itemId);

    // ==== Board creator: scene boards of effect buttons ====
    // Adds to the page a solo buttons board of the group's pan/tilt (channel
    // 0), shutter (1) or RGB (2) effects: one generator project per effect,
    // saved under "BC_<effect>_<group>", and one button playing it. False
    // when the group does not exist, the page does not exist, no fixture of
    // the group is patched or a project could not be written; what was made
    // up to then stays.
    Q_INVOKABLE bool boardCreatorScenes(short page, QString name, QString group, short channel,
        bool shutter, bool dimmer, bool iris);
    // The group template: the patched fixtures among the ids, in their
    // order, with their channels, icons and default points, at time 0 and
    // Duration 0. False when none of the ids is patched.
    bool boardCreatorGroupTemplate(const QStringList &fixtureIds, GeneratorProject &project) const;
    // Selects the channel and holds it on one level for the whole effect: the
    // full level for an empty name, else the named level's middle ("dimmer":
    // its end). A channel without a matching level gets no point.
    static void boardCreatorAddLevelPoint(
        GeneratorProject &project, GeneratorChannel &channel, const QString &levelName);
    // Every fixture of the project plays the channel's own points.
    static void boardCreatorCopyToFixtures(
        GeneratorProject &project, const GeneratorChannel &channel);
    // A point of a created project.
    static GeneratorPoint boardCreatorPoint(qint32 x, qint32 y, qint32 time, qint32 value,
        qint32 transition = GeneratorPoint::TransitionPoint);
    // The middle of a level's DMX range as a 16-bit point value.
    static qint32 boardCreatorLevelMiddle(const FixtureLevel &level);
    // Pixel (1, 1) of an icon without its alpha, the colour a button takes
    // from it; invalid when the icon is missing or too small to have that
    // pixel.
    static QColor iconPixelColour(const QImage *icon);
    // Gives a new button the icon path, icon and colour (pixel (1, 1) of the
    // icon; the button keeps its colour when the icon has no such pixel) of
    // a project channel, under the engine's lock.
    void boardCreatorSetButtonLook(const QString &buttonId, const GeneratorChannel *channel);
    // The random openings of the shutter family draw non-negative integers
    // from this source and time their attempts on this clock (ms, never
    // going back). Tests script both.
    void setBoardCreatorRandom(std::function<quint32()> source);
    void setBoardCreatorClock(std::function<qint64()> clock);

private:
    // One effect of a family on the board: project, button, sliders, look.
    // False when its project could not be written.
    // family: as boardCreatorScenes' channel; effect: its place in the
    // family's table; switches: shutter, dimmer and iris bits 0, 1 and 2.
    bool boardCreatorEffect(qint16 page, qint16 board, const QString &group,
        const GeneratorProject &groupTemplate, int family, int effect, int switches,
        qint16 &mainChannel);
    void boardCreatorRandomOpenings(
        GeneratorProject &project, const GeneratorChannel &channel, qint32 open);
    std::function<quint32()> m_creatorRandom;
    std::function<qint64()> m_creatorClock;

public:
    // ==== end board creator: scene boards ====

signals:
    void buttonPressed(short page, short board, short index, bool error);
    void buttonReleased(short page, short board, short index);
    // slider 0 fader, 1 speed, 2 shift.
    void sliderMoved(short page, short board, short index, short slider, float value);
    void faderMoved(short page, short board, short index, short value);
    void beatTap(QString from);
    void bpmTap(QString from);
    void bpmChanged(short value);
    void pageChanged(short page);
    // value 1 selected, 0 unselected.
    void itemSelected(short page, short board, short position, short value);

    // ---- relayed from the live engine's tempo counters ----
    // The beat counter was snapped by a tap (from: the tempo source).
    void beatTic(QString from);
    // The BPM counter reached a beat (empty from) or was snapped.
    void bpmTic(QString from);
    // ---- end live engine ----

private:
    Live *live() const;
    BoardsContext *context() const;
    // The message at index of the item, or null.
    MidiOut *midiOut(const QString &itemId, short index);

    // The open project, the selection and the way out, shared by the parts
    // below; made first, gone last.
    std::unique_ptr<BoardsSession> m_session;
    // Tap state, shared by every tempo source.
    std::unique_ptr<TempoService> m_tempo;
    // Pressing, releasing and the live boards: the calls that play go there.
    std::unique_ptr<BoardsPlayback> m_playback;
    // Pages, boards, items and their lists: the markup's editing calls go
    // there.
    std::unique_ptr<BoardsEditor> m_editor;
};
