/*
 * Saves and loads a boards project as an XML file. Saving writes the items with no page (page -1)
 * under Items, then each page, its boards and each board's items in itemIds order, and passes the
 * bytes to SafeFile. Loading has two phases. readProject parses the file into a BoardsProjectData
 * (items, pages, MIDI triggers, dimmer and channel fader lists, active channel faders) without
 * touching the engine. applyProject then merges that data into the open project under the Live
 * mutex and registers the triggers after unlocking. Each number taken from the file goes through
 * parsedOr, so bad or out-of-range text becomes 0. A later record with the same id replaces an
 * earlier one and drops its fader entry.
 */
#include "Boards.h"

#include "BoardsContext.h"
#include "Fixtures.h"
#include "LightShowStore.h"
#include "Live.h"
#include "NestingDepth.h"
#include "PathNames.h"
#include "SafeFile.h"

#include <QDomDocument>
#include <QFile>
#include <QMutexLocker>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace {

// Flags are written only when set, as this exact text, and are read as true only on an exact,
// case-sensitive match: "true" reads as false.
const QString kTrue = QStringLiteral("TRUE");
// saveProject indexes this table by board.type, while readPagesElement maps each word back to a
// fixed type, so the order must follow the values ButtonsBoard to SpotsBoard for a saved board to
// reload as the same type.
const char *const kBoardTypes[] = {"buttons", "faders", "colors", "spots"};
// An item's type is stored as its index here: indexOf turns the word into that index on reading,
// and saving indexes the table with it.
const char *const kButtonTypes[] = {"MACRO", "GENERATOR", "TIMELINE"};
// Index 0 is never written, because appendButtonElements writes only priorities 1 and 2, so a
// missing Priority leaves the item's default.
const char *const kPriorities[] = {"NORMAL", "LOW", "HIGH"};
// In readBoardItem, index 0 gets a dimmer live entry, 2 gets a channel live entry and 1 gets none.
const char *const kFaderTypes[] = {"DIMMER", "SPEED", "CHANNEL"};
const char *const kFaderControls[] = {"SLIDER", "TUMBLER"};

// ---- numbers read from the file: out of range or not a number gives 0 ----

qint64 parsedOr(const QString &text, qint64 low, qint64 high)
{
    // Base 10 only, so hex such as "0x10" fails and gives 0. The bounds are inclusive, and a value
    // past them is zeroed rather than wrapped: "40000" read as a 16-bit number gives 0.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // A failure cannot be told apart from a real zero: "0" and "abc" both give 0.
    return ok && value >= low && value <= high ? value : 0;
}

// For example, "-32768" stays itself, while "-32769" gives 0.
qint16 toInt16(const QString &text)
{
    return qint16(
        parsedOr(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// A negative text such as "-1" is below the range and gives 0, and "65535" gives 65535.
quint16 toUInt16(const QString &text)
{
    return quint16(parsedOr(text, 0, std::numeric_limits<quint16>::max()));
}

qint32 toInt32(const QString &text)
{
    return qint32(
        parsedOr(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Any value within 32 bits, signed or not, keeps its low byte: "-1" and
// "255" both give 255, which a signed byte reads as -1.
quint8 toByte(const QString &text)
{
    // The range runs from the signed 32-bit minimum to the unsigned 32-bit maximum, so
    // "4294967295" gives 255 and "256" gives 0 after masking, while "5000000000" is out of range
    // and gives 0 before masking.
    const qint64 value
        = parsedOr(text, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max());
    return quint8(value & 0xFF);
}

float toFloat(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // A text that parses to infinity or NaN gives 0 like any unparsable text, so no non-finite
    // speed step reaches an item.
    return ok && std::isfinite(value) ? value : 0.0f;
}

// The index of text in names, or -1.
template <std::size_t N> int indexOf(const char *const (&names)[N], const QString &text)
{
    // A linear, case-sensitive scan: "macro" is not found and gives -1, and callers then keep the
    // item's current value.
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return int(i);
    }
    return -1;
}

// ---- writing ----

void appendText(
    QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    // Each such element holds a single text node, which is what child.text() reads back on
    // loading.
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

void appendNumber(QDomDocument &document, QDomElement &parent, const QString &tag, qint64 value)
{
    appendText(document, parent, tag, QString::number(value));
}

// A false flag writes nothing, so on reading an absent flag leaves the item's default.
void appendFlag(QDomDocument &document, QDomElement &parent, const QString &tag, bool flag)
{
    if (flag)
        appendText(document, parent, tag, kTrue);
}

void appendTriggers(QDomDocument &document, QDomElement &parent, const QString &itemId,
    const QMultiHash<MidiKey, MidiTrigger> &triggers)
{
    // Scans the whole trigger table for every item written, so the work grows with items times
    // triggers, and the output order follows the hash's iteration, not the order the triggers were
    // added.
    for (auto it = triggers.cbegin(); it != triggers.cend(); ++it) {
        const MidiTrigger &trigger = it.value();
        if (trigger.itemId != itemId)
            continue;
        QDomElement element = document.createElement("MidiTrigger");
        element.setAttribute("device", int(trigger.device));
        element.setAttribute("channel", int(trigger.channel));
        element.setAttribute("command", int(trigger.command));
        element.setAttribute("data1", int(trigger.data1));
        // control is written signed. Reading maps "-1" through toByte to 255, and the qint8 cast
        // makes that -1 again.
        element.setAttribute("control", int(trigger.control));
        parent.appendChild(element);
    }
}

void appendMidiOuts(QDomDocument &document, QDomElement &parent, const BoardItem &item)
{
    for (const MidiOut &message : item.midiOutMessages) {
        QDomElement element = document.createElement("MidiOut");
        element.setAttribute("device", int(message.device));
        element.setAttribute("channel", int(message.channel));
        element.setAttribute("command", int(message.command));
        element.setAttribute("data1", int(message.data1));
        element.setAttribute("data2On", int(message.data2On));
        element.setAttribute("data2Off", int(message.data2Off));
        parent.appendChild(element);
    }
}

// An item with no page keeps only its id, key, triggers and MIDI outs. Its name, color and
// type-specific settings are not written.
QDomElement specialItemElement(
    QDomDocument &document, const BoardItem &item, const QMultiHash<MidiKey, MidiTrigger> &triggers)
{
    QDomElement element = document.createElement("Item");
    element.setAttribute("id", item.id);
    // A key of 0 stands for no key and is left out, so reading leaves the item's default key.
    if (item.key != 0)
        appendNumber(document, element, "Key", item.key);
    appendTriggers(document, element, item.id, triggers);
    appendMidiOuts(document, element, item);
    return element;
}

void appendButtonElements(QDomDocument &document, QDomElement &element, const BoardItem &item)
{
    // A type past the table is written as the first entry, so an out-of-range value reloads as
    // MACRO.
    appendText(
        document, element, "Type", item.type < 3 ? kButtonTypes[item.type] : kButtonTypes[0]);
    if (!item.path.isEmpty())
        appendText(document, element, "Path", item.path);
    if (item.priority == 1 || item.priority == 2)
        appendText(document, element, "Priority", kPriorities[item.priority]);
    appendFlag(document, element, "Flash", item.flash);
    appendFlag(document, element, "AutoStart", item.autoStart);
    if (item.nbLoops != 0)
        appendNumber(document, element, "NbLoops", item.nbLoops);
    appendFlag(document, element, "HTP", item.htp);
    appendFlag(document, element, "Relative", item.relative);
    appendFlag(document, element, "FadeIn", item.fadeIn);
    appendFlag(document, element, "FadeOut", item.fadeOut);
    // Only the slider value is saved. On reading, a FaderSlider gets the fixed range 0 to 100 and
    // a SpeedSlider -400 to 400, so other ranges are not kept; ShiftSlider alone stores its range
    // in the from and to attributes.
    if (item.faderSlider)
        appendNumber(document, element, "FaderSlider", item.faderSliderValue);
    if (!item.masterSpeed.isEmpty())
        appendText(document, element, "MasterSpeed", item.masterSpeed);
    if (item.speedSlider)
        appendNumber(document, element, "SpeedSlider", item.speedSliderValue);
    if (item.mainChannel != 0)
        appendNumber(document, element, "MainChannel", item.mainChannel);
    if (item.shiftSlider) {
        QDomElement shift = document.createElement("ShiftSlider");
        shift.setAttribute("from", int(item.shiftSliderFrom));
        shift.setAttribute("to", int(item.shiftSliderTo));
        shift.appendChild(document.createTextNode(QString::number(item.shiftSliderValue)));
        element.appendChild(shift);
    }
    // A preset of -1 stands for none. Any other value is written along with its name attribute.
    if (item.preset != -1) {
        QDomElement preset = document.createElement("Preset");
        preset.setAttribute("name", item.presetName);
        preset.appendChild(document.createTextNode(QString::number(item.preset)));
        element.appendChild(preset);
    }
    if (item.speedMode != 0)
        appendNumber(document, element, "SpeedMode", item.speedMode);
    // A step other than 1 is written with six significant digits; for example 0.1f is written as
    // "0.1", and toFloat reads it back as 0.1f.
    if (item.speedStep != 1.0f)
        appendText(document, element, "SpeedStep", QString::number(double(item.speedStep), 'g', 6));
    if (item.speedTrigger != 0)
        appendNumber(document, element, "SpeedTrigger", item.speedTrigger);
    if (!item.channelIconPath.isEmpty())
        appendText(document, element, "ChannelIconPath", item.channelIconPath);
    if (!item.levelIconPath.isEmpty())
        appendText(document, element, "LevelIconPath", item.levelIconPath);
}

void appendFaderElements(QDomDocument &document, QDomElement &element, const BoardItem &item)
{
    // Out-of-range fader types and controls fall back to the first table entry, DIMMER and SLIDER.
    appendText(document, element, "Type",
        item.faderType < 3 ? kFaderTypes[item.faderType] : kFaderTypes[0]);
    appendText(document, element, "Control",
        item.control < 2 ? kFaderControls[item.control] : kFaderControls[0]);
    appendNumber(document, element, "Value", item.value);
    appendNumber(document, element, "From", item.from);
    appendNumber(document, element, "To", item.to);
    // Only DIMMER and CHANNEL faders have live entries, and their channel list is taken from that
    // entry rather than from the item.
    if (item.liveFader && (item.faderType == 0 || item.faderType == 2)) {
        for (const LiveChannel &channel : item.liveFader->channels) {
            QDomElement fixtureChannel = document.createElement("FixtureChannel");
            // first is the fixture id and second the channel name, matching the pair readBoardItem
            // builds.
            fixtureChannel.setAttribute("fixtureId", channel.first);
            fixtureChannel.setAttribute("channelName", channel.second);
            element.appendChild(fixtureChannel);
        }
    }
}

// Writes the elements every item has, then the ones for its board's type. Items on a colors board
// get nothing more.
QDomElement boardItemElement(QDomDocument &document, const Board &board, const BoardItem &item,
    const QMultiHash<MidiKey, MidiTrigger> &triggers)
{
    QDomElement element = document.createElement("Item");
    element.setAttribute("name", item.name);
    element.setAttribute("id", item.id);
    // An invalid color is written as black, so it reloads as a valid black color.
    appendText(document, element, "Color", item.color.isValid() ? item.color.name() : "#000000");
    if (!item.image.isEmpty())
        appendText(document, element, "Image", item.image);
    if (item.duration != 0)
        appendNumber(document, element, "Duration", item.duration);
    for (const LinkedItem &linked : item.linkedItems) {
        QDomElement link = document.createElement("LinkedItem");
        link.setAttribute("itemId", linked.itemId);
        // Zero slider values are left out, and reading defaults missing ones to "0", so they come
        // back the same.
        if (linked.speedSliderValue != 0)
            link.setAttribute("speedSliderValue", int(linked.speedSliderValue));
        if (linked.shiftSliderValue != 0)
            link.setAttribute("shiftSliderValue", int(linked.shiftSliderValue));
        if (linked.faderSliderValue != 0)
            link.setAttribute("faderSliderValue", int(linked.faderSliderValue));
        element.appendChild(link);
    }
    if (item.key != 0)
        appendNumber(document, element, "Key", item.key);
    appendTriggers(document, element, item.id, triggers);
    appendMidiOuts(document, element, item);

    switch (board.type) {
    case ButtonsBoard:
        appendButtonElements(document, element, item);
        break;
    case FadersBoard:
        appendFaderElements(document, element, item);
        break;
    case SpotsBoard:
        if (item.pan != 0)
            appendNumber(document, element, "Pan", item.pan);
        if (item.tilt != 0)
            appendNumber(document, element, "Tilt", item.tilt);
        break;
    default:
        break;
    }
    return element;
}

// ---- reading ----

MidiTrigger readTrigger(const QDomElement &element, const QString &itemId)
{
    MidiTrigger trigger;
    trigger.itemId = itemId;
    trigger.device = toByte(element.attribute("device", "0"));
    trigger.channel = toByte(element.attribute("channel", "0"));
    trigger.command = toByte(element.attribute("command", "0"));
    trigger.data1 = toByte(element.attribute("data1", "0"));
    trigger.control = qint8(toByte(element.attribute("control", "0")));
    return trigger;
}

MidiOut readMidiOut(const QDomElement &element)
{
    MidiOut message;
    message.device = toByte(element.attribute("device", "0"));
    message.channel = toByte(element.attribute("channel", "0"));
    message.command = toByte(element.attribute("command", "0"));
    message.data1 = toByte(element.attribute("data1", "0"));
    message.data2On = qint8(toByte(element.attribute("data2On", "0")));
    message.data2Off = qint8(toByte(element.attribute("data2Off", "0")));
    return message;
}

// Drops a fader entry of the read lists (the record pointing at it was
// replaced by a later one of the same id).
void dropFader(LiveFader *fader, LiveFaders &first, LiveFaders &second)
{
    // Finds the entry by address in either list, erases the first match and stops. A pointer found
    // in neither list leaves both unchanged.
    for (LiveFaders *list : {&first, &second}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (&*it == fader) {
                list->erase(it);
                return;
            }
        }
    }
}

} // namespace

bool Boards::saveProject(const QString &name, const BoardsProject &project)
{
    // The name becomes a file name in the projects folder.
    if (!LightShowStore::isValidLightShowName(name)) {
        qDebug().noquote() << "Boards::saveProject : Invalid project name " + name;
        return false;
    }
    const QMultiHash<MidiKey, MidiTrigger> &triggers
        = m_context->midiItemTriggers()->triggerTable();

    QDomDocument document;
    // Gives the document its XML declaration, so the output starts with version 1.0 and UTF-8.
    document.appendChild(
        document.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"));
    QDomElement root = document.createElement("Boards");
    document.appendChild(root);

    QDomElement items = document.createElement("Items");
    root.appendChild(items);
    // Special items are picked out by page -1. Every item on a page is written again below, under
    // its board.
    for (const auto &entry : project.items) {
        if (entry.second.page == -1)
            items.appendChild(specialItemElement(document, entry.second, triggers));
    }

    QDomElement pages = document.createElement("Pages");
    root.appendChild(pages);
    // Page order, board order and each board's itemIds order become the page, board and position
    // indices when the file is read back.
    for (const BoardPage &page : project.pages) {
        QDomElement pageElement = document.createElement("Page");
        pageElement.setAttribute("name", page.name);
        pageElement.setAttribute("maxBoardsInLine", int(page.maxBoardsInLine));
        pages.appendChild(pageElement);
        for (const Board &board : page.boards) {
            QDomElement boardElement = document.createElement("Board");
            boardElement.setAttribute("name", board.name);
            boardElement.setAttribute("fadeInTime", int(board.fadeInTime));
            boardElement.setAttribute("fadeOutTime", int(board.fadeOutTime));
            boardElement.setAttribute("maxItemsInLine", int(board.maxItemsInLine));
            boardElement.setAttribute(
                "type", board.type <= SpotsBoard ? kBoardTypes[board.type] : kBoardTypes[0]);
            // The solo, radio and chase flags are written only for buttons boards, the group only
            // for colors boards and the fixture only for spots boards, matching what
            // readPagesElement reads for each type.
            if (board.type == ButtonsBoard) {
                if (board.solo)
                    boardElement.setAttribute("solo", kTrue);
                if (board.radio)
                    boardElement.setAttribute("radio", kTrue);
                if (board.chase)
                    boardElement.setAttribute("chase", kTrue);
            } else if (board.type == ColorsBoard && !board.group.isEmpty()) {
                boardElement.setAttribute("group", board.group);
            } else if (board.type == SpotsBoard && !board.fixture.isEmpty()) {
                boardElement.setAttribute("fixture", board.fixture);
            }
            pageElement.appendChild(boardElement);
            for (const QString &id : board.itemIds) {
                // An id without its record has nothing to store.
                if (const BoardItem *item = project.items.value(id))
                    boardElement.appendChild(boardItemElement(document, board, *item, triggers));
            }
        }
    }

    const QString path = projectFilePath(name);
    // The old file stays whole when the new one cannot be written.
    SafeFile::Failure failure;
    // Indents the XML by two spaces. The failure kind picks which message is logged.
    if (!SafeFile::save(path, document.toByteArray(2), &failure)) {
        if (failure == SafeFile::Failure::Opening)
            qDebug() << "Boards::saveProject : Error while opening file";
        else
            qDebug().noquote() << "Boards::saveProject : Error while writing file " + path;
        return false;
    }
    return true;
}

// The project is changed only after the whole file has been read, so a missing or unparsable file
// leaves the open project as it was.
bool Boards::loadProject(const QString &name, BoardsProject &project)
{
    BoardsProjectData data;
    if (!readProject(name, data))
        return false;
    applyProject(std::move(data), project);
    return true;
}

bool Boards::readProject(const QString &name, BoardsProjectData &data)
{
    // The name of the last project opened is empty until one has been
    // opened: there is no file to look for, and nothing to tell.
    if (name.isEmpty())
        return false;
    const QString path = projectFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Boards::loadProject : Error while opening file " + path;
        return false;
    }
    QDomDocument document;
    // false on a parse failure, and the file is closed either way before that is checked.
    const bool parsed = NestingDepth::readDocument(document, file.readAll());
    file.close();
    if (!parsed) {
        qDebug() << "Boards::loadProject : Error in XML file";
        return false;
    }

    // The root's tag name is not checked, and children other than Items and Pages are skipped.
    // They are read in document order, so when an id appears in both, whichever record comes later
    // replaces the other.
    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        if (element.tagName() == QLatin1String("Items"))
            readItemsElement(element, data);
        else if (element.tagName() == QLatin1String("Pages"))
            readPagesElement(element, data);
    }
    return true;
}

// Each child element becomes an item with no page, whatever its tag. Only Key, MidiTrigger and
// MidiOut are read from it.
void Boards::readItemsElement(const QDomElement &itemsElement, BoardsProjectData &data)
{
    for (QDomElement element = itemsElement.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        BoardItem item;
        // Page -1 is what saveProject uses to pick special items, and applyProject adds no page
        // offset to negative pages.
        item.page = -1;
        item.board = -1;
        item.id = element.attribute("id");
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            if (tag == QLatin1String("Key"))
                item.key = toInt16(child.text());
            else if (tag == QLatin1String("MidiTrigger"))
                data.triggers.append(readTrigger(child, item.id));
            else if (tag == QLatin1String("MidiOut"))
                item.midiOutMessages.append(readMidiOut(child));
        }
        storeItem(std::move(item), data);
    }
}

void Boards::readPagesElement(const QDomElement &pagesElement, BoardsProjectData &data)
{
    // Page, board and position counters step on every child element, so indices follow document
    // order, counted from 0.
    qint16 pageIndex = 0;
    for (QDomElement pageElement = pagesElement.firstChildElement(); !pageElement.isNull();
         pageElement = pageElement.nextSiblingElement(), ++pageIndex) {
        BoardPage page;
        page.name = pageElement.attribute("name");
        // A missing attribute uses the default 4, while a present but invalid one gives 0 through
        // parsedOr.
        page.maxBoardsInLine = toInt16(pageElement.attribute("maxBoardsInLine", "4"));

        qint16 boardIndex = 0;
        for (QDomElement boardElement = pageElement.firstChildElement(); !boardElement.isNull();
             boardElement = boardElement.nextSiblingElement(), ++boardIndex) {
            Board board;
            board.name = boardElement.attribute("name");
            // Fade times default to 3000 when the attribute is missing.
            board.fadeInTime = toInt16(boardElement.attribute("fadeInTime", "3000"));
            board.fadeOutTime = toInt16(boardElement.attribute("fadeOutTime", "3000"));
            // An unknown type matches no branch, so the board keeps its default type and
            // maxItemsInLine is not read.
            const QString type = boardElement.attribute("type");
            if (type == QLatin1String("buttons")) {
                board.type = ButtonsBoard;
                board.maxItemsInLine = toInt16(boardElement.attribute("maxItemsInLine", "10"));
                board.solo = boardElement.attribute("solo") == kTrue;
                board.radio = boardElement.attribute("radio") == kTrue;
                board.chase = boardElement.attribute("chase") == kTrue;
            } else if (type == QLatin1String("faders")) {
                board.type = FadersBoard;
                board.maxItemsInLine = toInt16(boardElement.attribute("maxItemsInLine", "10"));
            } else if (type == QLatin1String("colors")) {
                board.type = ColorsBoard;
                board.maxItemsInLine = toInt16(boardElement.attribute("maxItemsInLine", "2"));
                board.group = boardElement.attribute("group");
            } else if (type == QLatin1String("spots")) {
                board.type = SpotsBoard;
                board.maxItemsInLine = toInt16(boardElement.attribute("maxItemsInLine", "2"));
                board.fixture = boardElement.attribute("fixture");
            }

            qint16 position = 0;
            for (QDomElement itemElement = boardElement.firstChildElement(); !itemElement.isNull();
                 itemElement = itemElement.nextSiblingElement(), ++position) {
                // The board is passed in so that its type decides which tags are read.
                BoardItem item = readBoardItem(itemElement, board, data);
                item.page = pageIndex;
                item.board = boardIndex;
                item.position = position;
                // The id is appended even if a later record of the same id replaces this one, so
                // an id repeated on a board appears twice in itemIds while only the last record is
                // kept.
                board.itemIds.append(item.id);
                storeItem(std::move(item), data);
            }
            // The board is copied into the page only after all its items have been read.
            page.boards.append(board);
        }
        data.project.pages.append(page);
    }
}

BoardItem Boards::readBoardItem(
    const QDomElement &itemElement, const Board &board, BoardsProjectData &data)
{
    BoardItem item;
    item.name = itemElement.attribute("name");
    // The id is read before the children so that each trigger read below is tied to it.
    item.id = itemElement.attribute("id");
    // A fader's channels and value reach its live entry once the whole item
    // is read, so the order of its elements does not matter.
    QMap<QString, LiveChannel> fixtureChannels;

    for (QDomElement child = itemElement.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString text = child.text();
        // Elements every item may have.
        if (tag == QLatin1String("Color")) {
            // Text QColor cannot parse gives an invalid color, which saveProject writes back as
            // #000000.
            item.color = QColor::fromString(text);
            continue;
        } else if (tag == QLatin1String("Image")) {
            item.image = text;
            continue;
        } else if (tag == QLatin1String("Duration")) {
            item.duration = toInt32(text);
            continue;
        } else if (tag == QLatin1String("LinkedItem")) {
            LinkedItem linked;
            linked.itemId = child.attribute("itemId");
            linked.speedSliderValue = toInt16(child.attribute("speedSliderValue", "0"));
            linked.shiftSliderValue = toInt16(child.attribute("shiftSliderValue", "0"));
            linked.faderSliderValue = toInt16(child.attribute("faderSliderValue", "0"));
            item.linkedItems.append(linked);
            continue;
        } else if (tag == QLatin1String("Key")) {
            item.key = toInt16(text);
            continue;
        } else if (tag == QLatin1String("MidiTrigger")) {
            data.triggers.append(readTrigger(child, item.id));
            continue;
        } else if (tag == QLatin1String("MidiOut")) {
            item.midiOutMessages.append(readMidiOut(child));
            continue;
        }

        // Type-specific tags are read only for their board's type, and on any other board they are
        // ignored.
        if (board.type == ButtonsBoard) {
            if (tag == QLatin1String("Type")) {
                const int type = indexOf(kButtonTypes, text);
                if (type >= 0)
                    item.type = quint8(type);
            } else if (tag == QLatin1String("Path")) {
                // The project the button plays, edits and saves, below the
                // show's projects: a path leading elsewhere is not kept.
                if (text.isEmpty() || PathNames::isRelativeBelow(text))
                    item.path = text;
                else
                    qDebug().noquote() << "Boards::loadProject : Invalid project path " + text;
            } else if (tag == QLatin1String("Priority")) {
                const int priority = indexOf(kPriorities, text);
                if (priority >= 0)
                    item.priority = quint8(priority);
            } else if (tag == QLatin1String("Flash")) {
                item.flash = text == kTrue;
            } else if (tag == QLatin1String("AutoStart")) {
                item.autoStart = text == kTrue;
            } else if (tag == QLatin1String("HTP")) {
                item.htp = text == kTrue;
            } else if (tag == QLatin1String("Relative")) {
                item.relative = text == kTrue;
            } else if (tag == QLatin1String("FadeIn")) {
                item.fadeIn = text == kTrue;
            } else if (tag == QLatin1String("FadeOut")) {
                item.fadeOut = text == kTrue;
            } else if (tag == QLatin1String("NbLoops")) {
                item.nbLoops = toInt16(text);
            } else if (tag == QLatin1String("FaderSlider")) {
                // The range is fixed on reading, since only the value is saved.
                item.faderSlider = true;
                item.faderSliderValue = toInt16(text);
                item.faderSliderFrom = 0;
                item.faderSliderTo = 100;
            } else if (tag == QLatin1String("MasterSpeed")) {
                item.masterSpeed = text;
            } else if (tag == QLatin1String("SpeedSlider")) {
                item.speedSlider = true;
                item.speedSliderValue = toInt16(text);
                item.speedSliderFrom = -400;
                item.speedSliderTo = 400;
            } else if (tag == QLatin1String("MainChannel")) {
                item.mainChannel = toInt16(text);
            } else if (tag == QLatin1String("ShiftSlider")) {
                item.shiftSlider = true;
                item.shiftSliderValue = toInt16(text);
                // A missing from or to gives 0.
                item.shiftSliderFrom = toInt16(child.attribute("from", "0"));
                item.shiftSliderTo = toInt16(child.attribute("to", "0"));
            } else if (tag == QLatin1String("Preset")) {
                item.preset = toInt16(text);
                item.presetName = child.attribute("name");
            } else if (tag == QLatin1String("SpeedMode")) {
                item.speedMode = toByte(text);
            } else if (tag == QLatin1String("SpeedStep")) {
                item.speedStep = toFloat(text);
            } else if (tag == QLatin1String("SpeedTrigger")) {
                item.speedTrigger = toByte(text);
            } else if (tag == QLatin1String("ChannelIconPath")) {
                item.channelIconPath = text;
                // Icons are looked up only when there is a context. If an item has both icon
                // paths, the one later in the document sets the icon.
                if (m_context)
                    item.icon = *m_context->fixtures()->channelIcon(text);
            } else if (tag == QLatin1String("LevelIconPath")) {
                item.levelIconPath = text;
                if (m_context)
                    item.icon = *m_context->fixtures()->levelIcon(text, QString());
            }
        } else if (board.type == FadersBoard) {
            if (tag == QLatin1String("Type")) {
                const int type = indexOf(kFaderTypes, text);
                // An unknown fader type is ignored, and the previous type with its live entry
                // stays.
                if (type < 0)
                    continue;
                // A repeated "Type" leaves no stray entry behind.
                if (item.liveFader) {
                    dropFader(item.liveFader, data.dimmerFaders, data.channelFaders);
                    item.liveFader = nullptr;
                }
                item.faderType = quint8(type);
                // Each Type sets a default range. A From or To element after Type overrides it,
                // but one before Type is overwritten, so for these two the element order matters:
                // a DIMMER gets -100 to 0 unless From or To follows.
                if (type == 0) {
                    item.from = -100;
                    item.to = 0;
                    // The entry is added to the read lists now, and item.liveFader points at the
                    // last element of that list.
                    data.dimmerFaders.emplace_back();
                    item.liveFader = &data.dimmerFaders.back();
                } else if (type == 1) {
                    item.from = -400;
                    item.to = 400;
                } else {
                    item.from = 0;
                    item.to = 100;
                    data.channelFaders.emplace_back();
                    item.liveFader = &data.channelFaders.back();
                }
            } else if (tag == QLatin1String("Control")) {
                const int control = indexOf(kFaderControls, text);
                if (control >= 0)
                    item.control = quint8(control);
            } else if (tag == QLatin1String("Value")) {
                item.value = toInt16(text);
            } else if (tag == QLatin1String("From")) {
                item.from = toInt16(text);
            } else if (tag == QLatin1String("To")) {
                item.to = toInt16(text);
            } else if (tag == QLatin1String("FixtureChannel")) {
                const QString fixtureId = child.attribute("fixtureId");
                const QString channelName = child.attribute("channelName");
                // Keyed by liveChannelKey, so a channel listed twice for the same fixture is kept
                // once.
                fixtureChannels.insert(
                    liveChannelKey(fixtureId, channelName), {fixtureId, channelName});
            }
        } else if (board.type == SpotsBoard) {
            if (tag == QLatin1String("Pan"))
                item.pan = toUInt16(text);
            else if (tag == QLatin1String("Tilt"))
                item.tilt = toUInt16(text);
        }
    }

    // A SPEED fader, or a fader without "Type", has no live entry.
    if (item.liveFader) {
        // Copied only after all children are read, so the value and channels are complete whatever
        // their order.
        item.liveFader->value = item.value;
        item.liveFader->channels = fixtureChannels;
    }
    return item;
}

// Adds one read item to data. It keeps the fader lists and the set of active channel faders in
// step with the record that is kept for each id.
void Boards::storeItem(BoardItem item, BoardsProjectData &data)
{
    // A later record of the same id replaces the earlier one, and with it
    // the earlier one's fader entry.
    if (const BoardItem *earlier = data.project.items.value(item.id)) {
        // The earlier fader entry is dropped only when it differs from the new record's entry, and
        // its id leaves the active set; the next step puts the id back if the new record is
        // active.
        if (earlier->liveFader && earlier->liveFader != item.liveFader) {
            dropFader(earlier->liveFader, data.dimmerFaders, data.channelFaders);
            data.activeChannelFaders.remove(item.id);
        }
    }
    // A fader counts as active only when it is a CHANNEL fader with a live entry and a non-zero
    // value.
    if (item.liveFader && item.faderType == 2 && item.value != 0)
        data.activeChannelFaders.insert(item.id);
    data.project.items.insert(std::move(item));
}

void Boards::applyProject(BoardsProjectData &&data, BoardsProject &project)
{
    Live *live = m_context->live();
    // The engine's mutex guards the items, pages and fader lists changed here. Triggers are
    // registered after it is released.
    QMutexLocker locker(&live->mutex());

    // Items are appended, so pages read follow the pages already there.
    const qint16 pageOffset = qint16(project.pages.size());
    for (auto &entry : data.project.items) {
        BoardItem &item = entry.second;
        // Items with no page keep -1.
        if (item.page >= 0)
            item.page = qint16(item.page + pageOffset);
        // A record of the same id already open gives way, with its fader entry.
        const BoardItem *earlier = project.items.value(item.id);
        if (earlier && earlier->liveFader) {
            // The earlier record's live entry is removed from Live's own lists, since it now
            // belongs to the engine and no longer to data.
            dropFader(earlier->liveFader, live->getDimmerFaders(), live->getChannelFaders());
            live->getActiveChannelFaders().remove(item.id);
        }
        project.items.insert(std::move(item));
    }
    project.pages.append(data.project.pages);

    // splice moves the entries rather than copying them, so the liveFader pointers taken while
    // reading still point at the entries now in Live.
    live->getDimmerFaders().splice(live->getDimmerFaders().end(), data.dimmerFaders);
    live->getChannelFaders().splice(live->getChannelFaders().end(), data.channelFaders);
    // Adds the read ids to Live's set of active channel faders.
    live->getActiveChannelFaders().unite(data.activeChannelFaders);
    locker.unlock();

    MidiTriggers *triggers = m_context->midiItemTriggers();
    for (const MidiTrigger &trigger : data.triggers)
        triggers->addTrigger(
            midiKey(trigger.device, trigger.channel, trigger.command, trigger.data1), trigger);
    // data is an rvalue reference, so the caller's object is left empty after the merge.
    data = BoardsProjectData();
}
