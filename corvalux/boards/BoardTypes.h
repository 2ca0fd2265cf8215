#pragma once

#include "MidiTrigger.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

struct LiveScene;
struct LiveColor;
struct LiveSpot;
struct LiveFader;

// An item that a MACRO button presses and releases with itself.
struct LinkedItem
{
    QString itemId;
    qint16 speedSliderValue = 0;
    qint16 shiftSliderValue = 0;
    qint16 faderSliderValue = 0;
};

// One button, fader, colour item or spot item of a board, or a page-less
// special control ("beatButton", "bpmButton", "boardsPage|<n>"). One record
// serves every board type; each type uses its own fields.
struct BoardItem
{
    QString id;
    QString name;
    // Relative to the light-show folder, or a complete path when it holds ":".
    QString image;
    qint16 page = 0; // -1 for special items
    qint16 board = 0; // -1 for special items
    qint16 position = 0; // index in the board's itemIds
    QColor color; // invalid: none
    bool selected = false; // in the editor; not stored
    qint32 duration = 0; // ms; 0: no limit
    QList<LinkedItem> linkedItems; // MACRO buttons
    QList<MidiOut> midiOutMessages;

    // Buttons.
    QString path; // GENERATOR: generator project; TIMELINE: timeline project
    quint8 type = 0; // 0 MACRO, 1 GENERATOR, 2 TIMELINE
    quint8 priority = 0; // 0 NORMAL, 1 LOW, 2 HIGH
    qint16 key = 0; // 'A'..'Z', 0 for none
    bool flash = false;
    bool pressed = false; // running; not stored
    bool htp = false;
    bool relative = false;
    bool fadeIn = false;
    bool fadeOut = false;
    bool autoStart = false;
    qint16 nbLoops = 0; // 0: endless
    QString masterSpeed; // id of a SPEED fader, empty for none
    LiveScene *scene = nullptr; // the running scene, owned by Live
    bool speedSlider = false;
    qint16 speedSliderFrom = -100;
    qint16 speedSliderTo = 100;
    qint16 speedSliderValue = 0;
    bool shiftSlider = false;
    qint16 shiftSliderFrom = -100;
    qint16 shiftSliderTo = 100;
    qint16 shiftSliderValue = 0;
    bool faderSlider = false;
    qint16 faderSliderFrom = -100;
    qint16 faderSliderTo = 100;
    qint16 faderSliderValue = 0;
    quint8 speedMode = 0; // 0 Manual, 1 Beat, 2 BPM
    float speedStep = 1.0f; // beats per step
    quint8 speedTrigger = 0; // 0 next point, 1 back to point 1, 2 shift increment
    qint16 mainChannel = 0;
    qint16 preset = -1; // -1: off
    QString presetName;
    QString channelIconPath;
    QString levelIconPath;
    // A shared copy of the picture in the fixtures' icon cache, not a pointer
    // into it: a patch reload frees the cache while the project plays on.
    QImage icon;

    // Faders.
    quint8 faderType = 0; // 0 DIMMER, 1 SPEED, 2 CHANNEL
    quint8 control = 0; // 0 SLIDER, 1 TUMBLER
    qint16 from = -100;
    qint16 to = 100;
    qint16 value = 0;
    LiveFader *liveFader = nullptr; // DIMMER and CHANNEL faders, owned by Live

    // Spot items.
    quint16 pan = 0;
    quint16 tilt = 0;
};

// One board of a page.
// What a board holds: the value of Board::type, as the screens and the
// board lists give it.
enum BoardType : quint8 { ButtonsBoard = 0, FadersBoard = 1, ColorsBoard = 2, SpotsBoard = 3 };

struct Board
{
    QString name;
    quint8 type = ButtonsBoard; // a BoardType
    bool activated = false; // colours and spots: drives the output; not stored
    bool solo = false;
    bool radio = false;
    bool chase = false;
    qint16 maxItemsInLine = 0;
    qint16 fadeInTime = 0; // ms
    qint16 fadeOutTime = 0; // ms
    QString group; // colours boards: the fixture group
    QString fixture; // spots boards: the fixture id
    QColor color;
    QColor currentColor;
    quint16 pan = 0;
    quint16 tilt = 0;
    quint16 currentPan = 0;
    quint16 currentTilt = 0;
    LiveColor *liveColor = nullptr; // while activated, owned by Live
    LiveSpot *liveSpot = nullptr; // while activated, owned by Live
    QStringList itemIds; // display order
};

struct BoardPage
{
    QString name;
    qint16 maxBoardsInLine = 4;
    QList<Board> boards;
};

// The items of a boards project by id. Each record lives in a node of its
// own and never moves while it is stored: the live engine and the screens
// keep pointers to items. Lookups never create records; obtain() does, on
// purpose, for the callers that create an item on first use.
class BoardItems
{
    using Map = std::map<QString, BoardItem>;

public:
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    iterator find(const QString &id) { return m_items.find(id); }
    const_iterator find(const QString &id) const { return m_items.find(id); }

    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    bool contains(const QString &id) const { return m_items.count(id) != 0; }

    // The item with that id, or null.
    BoardItem *value(const QString &id)
    {
        const auto found = m_items.find(id);
        return found == m_items.end() ? nullptr : &found->second;
    }
    const BoardItem *value(const QString &id) const
    {
        const auto found = m_items.find(id);
        return found == m_items.end() ? nullptr : &found->second;
    }

    // Stores the item under its id. An earlier record of that id is
    // overwritten in place, so pointers to it stay valid.
    BoardItem &insert(BoardItem item)
    {
        const auto found = m_items.find(item.id);
        if (found != m_items.end()) {
            found->second = std::move(item);
            return found->second;
        }
        const QString id = item.id;
        return m_items.emplace(id, std::move(item)).first->second;
    }

    // The item with that id; a new record with the defaults and that id when
    // there is none yet.
    BoardItem &obtain(const QString &id)
    {
        auto found = m_items.find(id);
        if (found == m_items.end()) {
            BoardItem item;
            item.id = id;
            found = m_items.emplace(id, std::move(item)).first;
        }
        return found->second;
    }

    // Moves the record to a new id without copying it, so pointers to it
    // stay valid; false when from names nothing or to is taken.
    bool rekey(const QString &from, const QString &to)
    {
        if (m_items.count(to) != 0)
            return false;
        auto node = m_items.extract(from);
        if (node.empty())
            return false;
        node.key() = to;
        node.mapped().id = to;
        m_items.insert(std::move(node));
        return true;
    }
    bool remove(const QString &id) { return m_items.erase(id) != 0; }
    void clear() { m_items.clear(); }

private:
    Map m_items;
};

// What the operator plays live: pages of boards of items.
struct BoardsProject
{
    QList<BoardPage> pages;
    // Every item of every board, and the special items; each stored once.
    BoardItems items;

    // Sets each item of the board's list its index in the list as position.
    // Indexes outside the project, and ids without an item, change nothing.
    void renumberBoardItems(qint16 page, qint16 board);

    // A free id for a new item: the time in ms since the epoch, plus 1 until
    // no item has it.
    QString newItemId() const;
};
