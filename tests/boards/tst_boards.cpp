/*
 * Tests the boards layer: the record types' defaults and helpers, the folders Boards::init makes,
 * and the XML project writer and reader. One App and one Boards serve the whole run. init()
 * empties the shared MIDI trigger table, Live's fader lists and the log before every test, so each
 * test starts from empty tables. Writer tests build a project with buildRichProject, which also
 * fills the trigger table and Live's fader lists, then inspect the file or a reloaded copy. Reader
 * tests write raw XML with writeProjectFile and load it, and failure tests check the return value,
 * the logged lines and that the open project and tables are left as they were.
 */
#include "App.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "Live.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "LogRecorder.h"
#include "TestConfig.h"
#include <memory>
#include <set>
#include <tuple>

namespace {
using TriggerRow = std::tuple<MidiKey, QString, int, int, int, int, int>;

// A trigger table as a set: its order follows a hash.
std::set<TriggerRow> triggerSet(const QMultiHash<MidiKey, MidiTrigger> &table)
{
    // Each hash entry becomes one row holding the key and every trigger field, so two items
    // sharing a key stay two rows, while two identical entries would collapse into one.
    std::set<TriggerRow> rows;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const MidiTrigger &t = it.value();
        rows.insert({it.key(), t.itemId, t.device, t.channel, t.command, t.data1, t.control});
    }
    return rows;
}

// Builds a trigger from its fields; data2On and data2Off keep their defaults, -1 each as
// newRecordDefaults checks.
MidiTrigger trigger(const QString &itemId, quint8 device, quint8 channel, quint8 command,
    quint8 data1, qint8 control)
{
    MidiTrigger t;
    t.itemId = itemId;
    t.device = device;
    t.channel = channel;
    t.command = command;
    t.data1 = data1;
    t.control = control;
    return t;
}

// Builds a MIDI-out record; on and off fill data2On and data2Off, and they are signed so the
// writer test can check that -1 and -2 come out as given.
MidiOut midiOut(quint8 device, quint8 channel, quint8 command, quint8 data1, qint8 on, qint8 off)
{
    MidiOut m;
    m.device = device;
    m.channel = channel;
    m.command = command;
    m.data1 = data1;
    m.data2On = on;
    m.data2Off = off;
    return m;
}

// Tag names of the direct children in document order, repeats kept, so the writer's element order
// and counts compare as one list; a null element gives an empty list.
QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        tags.append(child.tagName());
    return tags;
}

// Sorted, because QDomNamedNodeMap does not keep the order the attributes had in the file.
QStringList attributeNames(const QDomElement &element)
{
    QStringList names;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    return names;
}

// Searches every descendant named Item, so page items and special items are both found; returns
// the first with that id, or a null element when none matches.
QDomElement findItem(const QDomElement &root, const QString &id)
{
    const QDomNodeList items = root.elementsByTagName("Item");
    for (int i = 0; i < items.count(); ++i) {
        const QDomElement item = items.at(i).toElement();
        if (item.attribute("id") == id)
            return item;
    }
    return QDomElement();
}
} // namespace

// Each private slot is one test, run by QTEST_MAIN in declaration order; a _data slot supplies the
// rows for the slot of the same name.
class TestBoards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void speedCurve_data();
    void speedCurve();
    void triggerKey_data();
    void triggerKey();
    void newRecordDefaults();
    void itemTableNeverCreatesOnLookup();
    void renumberFollowsListOrder();
    void newItemIdSkipsTakenIds();
    void initCreatesFolders();

    void roundTrip();
    void writerShape();
    void readerRules_data();
    void readerRules();
    void faderEntriesFromFile();
    void duplicateIdsKeepLastRecord();
    void loadAppendsAfterOpenPages();
    void failuresChangeNothing();

private:
    void clearTables();
    void writeProjectFile(const QString &name, const QByteArray &content);
    BoardsProject buildRichProject();

    QTemporaryDir m_data;
    std::unique_ptr<App> m_app;
    // Members are destroyed in reverse order, so Boards and then App go before the temporary
    // folder they point into is removed.
    std::unique_ptr<Boards> m_boards;
};

void TestBoards::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    // Installed before App and Boards exist, so messages from their construction and init are
    // captured for LogRecorder::contains.
    LogRecorder::install();
    AppConfig config = testConfig(m_data.path());
    m_app = std::make_unique<App>(application(), nullptr, config);
    m_boards = std::make_unique<Boards>(m_app.get());
    // init makes the boards and projects folders under the show path; initCreatesFolders checks
    // them.
    m_boards->init();
}

void TestBoards::cleanupTestCase()
{
    // Boards was built on a pointer to App, so it is destroyed first.
    m_boards.reset();
    m_app.reset();
    LogRecorder::uninstall();
}

void TestBoards::init()
{
    // Runs before every test; the trigger table and fader lists live in the shared App, so without
    // this one test's entries would leak into the next.
    clearTables();
    LogRecorder::clear();
}

void TestBoards::clearTables()
{
    m_app->midiTriggers()->clear();
    Live *live = m_app->live();
    // The DMX tick reads these lists meanwhile.
    QMutexLocker locker(&live->mutex());
    live->getDimmerFaders().clear();
    live->getChannelFaders().clear();
    live->getActiveChannelFaders().clear();
}

void TestBoards::writeProjectFile(const QString &name, const QByteArray &content)
{
    // Writes raw bytes at the path Boards uses for that project name, bypassing the writer. A
    // failed open ends this helper with the failure recorded.
    QFile file(m_boards->projectFilePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestBoards::speedCurve_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("speed");
    // Every expected speed is a perfect square: -400 gives 5² = 25, 200 gives 15² = 225, 400 gives
    // 20² = 400.
    QTest::newRow("-400") << -400 << 25;
    QTest::newRow("-320") << -320 << 36;
    QTest::newRow("-8") << -8 << 81;
    QTest::newRow("40") << 40 << 121;
    QTest::newRow("200") << 200 << 225;
    QTest::newRow("400") << 400 << 400;
    // Far outside the sliders: the curve neither turns back up nor overflows.
    QTest::newRow("-880") << -880 << 0;
    QTest::newRow("-32768") << -32768 << 0;
    // 181² = 32761 is the largest square that fits in qint16, so the top of the curve stops there
    // instead of wrapping negative.
    QTest::newRow("32767") << 32767 << 181 * 181;
    // Every value from -7 to 39 gives the default speed of 100, so small moves around the middle
    // leave the speed alone.
    for (int v = -7; v <= 39; ++v)
        QTest::addRow("%d", v) << v << 100;
}

void TestBoards::speedCurve()
{
    QFETCH(int, value);
    QFETCH(int, speed);
    // The result is compared as int, so a wrap to a negative speed would show as a mismatch.
    LiveScene scene;
    scene.setSpeed(qint16(value));
    QCOMPARE(int(scene.speed), speed);
}

void TestBoards::triggerKey_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("data1");
    QTest::addColumn<uint>("key");
    // The expected keys fit one packing: device from bit 16, data1 in bits 8–15, command in bits
    // 4–7, channel in bits 0–3; 60 << 8 | 9 << 4 | 0 = 0x3C90.
    QTest::newRow("note on 60") << 0 << 0 << 9 << 60 << 0x3C90u;
    // Every field at its limit: 2 << 16 | 127 << 8 | 11 << 4 | 15 = 0x027FBF, so no field spills
    // into another.
    QTest::newRow("every field") << 2 << 15 << 11 << 127 << 0x027FBFu;
}

void TestBoards::triggerKey()
{
    QFETCH(int, device);
    QFETCH(int, channel);
    QFETCH(int, command);
    QFETCH(int, data1);
    QFETCH(uint, key);
    QCOMPARE(midiKey(quint8(device), quint8(channel), quint8(command), quint8(data1)), key);
}

void TestBoards::newRecordDefaults()
{
    // These are the values a record has before anything is set; readerRules shows where the reader
    // puts in its own defaults instead, such as fade times of 3000.
    const BoardItem item;
    QCOMPARE(item.preset, qint16(-1));
    QCOMPARE(item.speedStep, 1.0f);
    QVERIFY(!item.color.isValid());
    for (const auto &[from, to, value] :
        {std::tuple(item.speedSliderFrom, item.speedSliderTo, item.speedSliderValue),
            std::tuple(item.shiftSliderFrom, item.shiftSliderTo, item.shiftSliderValue),
            std::tuple(item.faderSliderFrom, item.faderSliderTo, item.faderSliderValue),
            std::tuple(item.from, item.to, item.value)}) {
        QCOMPARE(from, qint16(-100));
        QCOMPARE(to, qint16(100));
        QCOMPARE(value, qint16(0));
    }
    QCOMPARE(item.page, qint16(0));
    QCOMPARE(item.board, qint16(0));
    QCOMPARE(item.position, qint16(0));

    const MidiTrigger message;
    QCOMPARE(message.control, qint8(0));
    QCOMPARE(message.data2On, qint8(-1));
    QCOMPARE(message.data2Off, qint8(-1));

    const LiveScene scene;
    QCOMPARE(scene.fadeInTime, qint16(3000));
    QCOMPARE(scene.fadeOutTime, qint16(3000));
    QCOMPARE(scene.speed, qint16(100));
    QCOMPARE(scene.speedStep, 1.0f);
    QCOMPARE(scene.snapshot[5119], quint8(0));

    const Board board;
    QCOMPARE(board.maxItemsInLine, qint16(0));
    QCOMPARE(board.fadeInTime, qint16(0));
    // A page that sets nothing lays out four boards per line; the fresh project in writerShape
    // reads back the same 4.
    QCOMPARE(BoardPage().maxBoardsInLine, qint16(4));
}

void TestBoards::itemTableNeverCreatesOnLookup()
{
    BoardItems items;
    // Neither value nor find may insert: a lookup of an absent id gives null or end, and the table
    // stays empty.
    QVERIFY(!items.value("bpmButton"));
    QVERIFY(items.find("bpmButton") == items.end());
    QVERIFY(items.isEmpty());

    // Creation on purpose: the id is set, the rest has the defaults; a
    // second request gives the same record.
    BoardItem &created = items.obtain("bpmButton");
    QCOMPARE(created.id, QString("bpmButton"));
    QCOMPARE(created.preset, qint16(-1));
    QCOMPARE(&items.obtain("bpmButton"), &created);

    // Records keep their addresses through insertions and replacement.
    for (int i = 0; i < 200; ++i) {
        BoardItem other;
        other.id = QString::number(i);
        items.insert(other);
    }
    BoardItem replacement;
    replacement.id = "bpmButton";
    replacement.key = 66;
    // Inserting an id that is already present overwrites the record in place and returns it, so
    // the reference taken before the 200 insertions still points at the live record.
    BoardItem *address = &items.insert(replacement);
    QCOMPARE(address, &created);
    QCOMPARE(created.key, qint16(66));
    // 200 numbered records plus bpmButton; the replacement added no second record.
    QCOMPARE(items.size(), 201);
}

void TestBoards::renumberFollowsListOrder()
{
    BoardsProject project;
    BoardPage page;
    Board board;
    // The board under test is board 1 of page 0, and board 0 stays empty; "missing" has no record.
    board.itemIds = {"c", "a", "missing", "b"};
    page.boards = {Board(), board};
    project.pages.append(page);
    for (const char *id : {"a", "b", "c"}) {
        BoardItem item;
        item.id = id;
        item.position = 9;
        // Every position starts at 9, so a record the calls below leave alone is easy to spot.
        project.items.insert(item);
    }

    // Outside the project, and on an empty board, nothing changes.
    project.renumberBoardItems(0, 2);
    project.renumberBoardItems(1, 0);
    project.renumberBoardItems(-1, 1);
    project.renumberBoardItems(0, 0);
    // Page 1 and page -1 do not exist, board 2 does not exist and board 0 is empty, so position 9
    // on "a" shows all four calls returned without renumbering.
    QCOMPARE(project.items.value("a")->position, qint16(9));

    // Positions follow the index in itemIds: c 0, a 1, b 3. Index 2 belongs to "missing", which is
    // skipped but still counted, and no record is made for it.
    project.renumberBoardItems(0, 1);
    QCOMPARE(project.items.value("c")->position, qint16(0));
    QCOMPARE(project.items.value("a")->position, qint16(1));
    QCOMPARE(project.items.value("b")->position, qint16(3));
    QVERIFY(!project.items.contains("missing"));
}

void TestBoards::newItemIdSkipsTakenIds()
{
    BoardsProject project;
    // Ids now to now+5 (milliseconds) are taken; the new id must be free and at least now+6, that
    // is, past every taken one.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qint64 id = now; id < now + 6; ++id) {
        BoardItem item;
        item.id = QString::number(id);
        project.items.insert(item);
    }
    const QString id = project.newItemId();
    QVERIFY(!project.items.contains(id));
    QVERIFY(id.toLongLong() >= now + 6);
}

void TestBoards::initCreatesFolders()
{
    const QString boardsPath = m_app->lightShowPath() + "boards/";
    QCOMPARE(m_boards->getPathBoards(), boardsPath);
    QCOMPARE(m_boards->getPathProjects(), boardsPath + "projects/");
    QVERIFY(QDir(boardsPath + "projects").exists());

    // Existing folders stay as they are; a removed one comes back.
    QFile marker(boardsPath + "projects/keep.xml");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // A second Boards on the same App: its paths stay empty until init, and its init must leave a
    // folder that already exists, with its files, as it is.
    Boards other(m_app.get());
    QVERIFY(other.getPathProjects().isEmpty());
    other.init();
    QVERIFY(QFile::exists(boardsPath + "projects/keep.xml"));
    QVERIFY(QFile::remove(boardsPath + "projects/keep.xml"));
    // rmdir removes only an empty folder, so the marker is deleted first.
    QVERIFY(QDir(boardsPath).rmdir("projects"));
    other.init();
    QVERIFY(QDir(boardsPath + "projects").exists());
}

BoardsProject TestBoards::buildRichProject()
{
    Live *live = m_app->live();
    // The live engine's lists are read by its cycle on the DMX worker.
    QMutexLocker liveLocker(&live->mutex());
    BoardsProject project;

    BoardItem wash;
    wash.id = "b1";
    // The name holds XML special characters, so it only compares equal after the round trip if the
    // writer escapes them.
    wash.name = "Wash <&> \"all\"";
    wash.color = QColor("#12ab34");
    wash.image = "images/wash.png";
    wash.duration = 5000;
    // The second linked item has all three values at 0; writerShape expects it written with itemId
    // only.
    wash.linkedItems = {{"b2", 10, -20, 30}, {"b3", 0, 0, 0}};
    wash.key = 65;
    // Negative second-data values -1 and -2 check that a signed byte survives writing and reading.
    wash.midiOutMessages = {midiOut(1, 2, 9, 60, -1, -2), midiOut(0, 15, 11, 7, 100, 0)};
    wash.type = 1;
    wash.path = "wash";
    wash.priority = 2;
    // Every boolean flag is on, so each one's element is written.
    wash.flash = wash.autoStart = wash.htp = wash.relative = wash.fadeIn = wash.fadeOut = true;
    wash.nbLoops = 3;
    wash.faderSlider = true;
    wash.faderSliderFrom = -5;
    wash.faderSliderValue = 40;
    wash.masterSpeed = "f2";
    wash.speedSlider = true;
    // -120 with the speed slider on; the reader resets this slider's range to -400..400 but keeps
    // the value.
    wash.speedSliderValue = -120;
    wash.mainChannel = 2;
    wash.shiftSlider = true;
    wash.shiftSliderFrom = -50;
    wash.shiftSliderTo = 60;
    wash.shiftSliderValue = 5;
    // Preset 0 differs from the default -1, so its element is written with the text 0.
    wash.preset = 0;
    wash.presetName = "Red";
    wash.speedMode = 1;
    wash.speedStep = 0.25f;
    wash.speedTrigger = 2;
    wash.channelIconPath = "color_wheel";
    wash.pressed = wash.selected = true; // run-time state, not stored

    BoardItem macro;
    macro.id = "b2";
    macro.name = "Macro";
    macro.priority = 1;
    macro.levelIconPath = "gobo_wheel/";
    macro.speedSliderFrom = 0; // not stored without the slider

    BoardItem timeline;
    timeline.id = "b3";
    timeline.name = "Show";
    timeline.type = 2;
    timeline.path = "show";
    // 2.0 differs from the default step of 1.0 and is written as 2.
    timeline.speedStep = 2.0f;

    // The entry is added to Live's list here, and the item keeps a pointer to it; the file's
    // FixtureChannel elements for f1 come from this entry's channels.
    LiveFader &dimmerEntry = live->getDimmerFaders().emplace_back();
    dimmerEntry.value = -30;
    // With keys of the form fixture,channel, as faderEntriesFromFile shows, "12,dimmer#2" sorts
    // before "7,dimmer", so writerShape finds fixture 12 first.
    dimmerEntry.channels.insert(liveChannelKey("7", "dimmer"), {"7", "dimmer"});
    dimmerEntry.channels.insert(liveChannelKey("12", "dimmer#2"), {"12", "dimmer#2"});
    BoardItem dimmer;
    dimmer.id = "f1";
    dimmer.name = "Master";
    dimmer.color = QColor("#ffffff");
    dimmer.faderType = 0;
    dimmer.from = -100;
    dimmer.to = 0;
    // The value is set on both item and entry; after a reload the new entry gets the file's value.
    dimmer.value = -30;
    dimmer.liveFader = &dimmerEntry;

    BoardItem speed;
    speed.id = "f2";
    speed.name = "Speed";
    speed.faderType = 1;
    // Control 1 is written as TUMBLER.
    speed.control = 1;
    speed.from = -400;
    speed.to = 400;
    speed.value = 50;

    LiveFader &channelEntry = live->getChannelFaders().emplace_back();
    channelEntry.value = 40;
    channelEntry.channels.insert(liveChannelKey("3", "red"), {"3", "red"});
    channelEntry.channels.insert(liveChannelKey("3", "green"), {"3", "green"});
    BoardItem channel;
    channel.id = "f3";
    channel.name = "Red";
    channel.faderType = 2;
    channel.from = 0;
    channel.to = 100;
    channel.value = 40;
    channel.liveFader = &channelEntry;

    // This entry keeps value 0: after reload f3, with 40, is active and f4 is not.
    LiveFader &idleEntry = live->getChannelFaders().emplace_back();
    BoardItem idle;
    idle.id = "f4";
    idle.name = "Idle";
    idle.faderType = 2;
    idle.from = 10; // a stored range wins over the type's
    idle.to = 90;
    idle.liveFader = &idleEntry;

    BoardItem red;
    red.id = "c1";
    red.name = "Red";
    red.color = QColor("#ff0000");
    BoardItem noColour;
    noColour.id = "c2";
    noColour.name = "None";

    BoardItem spot;
    spot.id = "s1";
    spot.name = "Centre";
    // Pan and tilt other than 0 are written; 65535 is the top of a quint16 and has to round-trip.
    spot.pan = 1000;
    spot.tilt = 65535;
    BoardItem home;
    home.id = "s2";
    home.name = "Home";

    BoardItem beat;
    beat.id = "beatButton";
    // Page and board -1 mark a special item, stored under Items rather than on a board.
    beat.page = beat.board = -1;
    beat.key = 66;
    beat.midiOutMessages = {midiOut(0, 9, 9, 36, 127, 0)};
    BoardItem pageTwo;
    pageTwo.id = "boardsPage|2";
    pageTwo.page = pageTwo.board = -1;
    // Same key as beatButton: keys need not be unique between items.
    pageTwo.key = 66;
    BoardItem bpm;
    bpm.id = "bpmButton";
    bpm.page = bpm.board = -1;
    // A special item's name and colour are not stored; it is written as an Item element carrying
    // only its id.
    bpm.name = "not stored";
    bpm.color = QColor("#123456");

    BoardPage main;
    main.name = "Main";
    main.maxBoardsInLine = 3;
    Board scenes;
    scenes.name = "Scenes";
    scenes.solo = scenes.chase = true;
    scenes.maxItemsInLine = 6;
    scenes.fadeInTime = 1500;
    scenes.fadeOutTime = 2500;
    scenes.itemIds = {"b1", "b2", "b3"};
    Board faders;
    faders.name = "Faders";
    faders.type = 1;
    faders.maxItemsInLine = 8;
    faders.fadeInTime = 0;
    faders.fadeOutTime = 0;
    faders.itemIds = {"f1", "f2", "f3", "f4"};
    main.boards = {scenes, faders};

    BoardPage second;
    second.name = "Second";
    Board colours;
    colours.name = "Colours";
    colours.type = 2;
    colours.group = "Front";
    colours.maxItemsInLine = 2;
    colours.color = QColor("#ff0000"); // not stored
    colours.activated = true; // not stored
    colours.itemIds = {"c1", "c2"};
    Board spots;
    spots.name = "Spots";
    spots.type = 3;
    spots.fixture = "7";
    spots.maxItemsInLine = 3;
    spots.pan = spots.currentTilt = 100; // not stored
    spots.itemIds = {"s1", "s2"};
    // A board with no items is still written and read back.
    Board empty;
    empty.name = "Empty";
    second.boards = {colours, spots, empty};
    project.pages = {main, second};

    // Places each listed item: page and board from their index in the project, position from the
    // order in itemIds; the record is then copied into the table. Every id listed here matches one
    // of the local records.
    int page = 0;
    for (const BoardPage &p : project.pages) {
        int index = 0;
        for (const Board &b : p.boards) {
            int position = 0;
            for (const QString &id : b.itemIds) {
                BoardItem *item = nullptr;
                for (BoardItem *candidate : {&wash, &macro, &timeline, &dimmer, &speed, &channel,
                         &idle, &red, &noColour, &spot, &home}) {
                    if (candidate->id == id)
                        item = candidate;
                }
                item->page = qint16(page);
                item->board = qint16(index);
                item->position = qint16(position++);
                project.items.insert(*item);
            }
            ++index;
        }
        ++page;
    }
    // Special items sit on no board, so they are inserted separately.
    for (const BoardItem *special : {&beat, &pageTwo, &bpm})
        project.items.insert(*special);

    auto &triggers = *m_app->midiTriggers();
    // b1 has two triggers and f1 shares b1's first key (0, 0, 9, 60), so the table holds two
    // values under one key; f1's control of -1 is checked in writerShape.
    for (const MidiTrigger &t : {trigger("b1", 0, 0, 9, 60, 2), trigger("b1", 1, 3, 11, 7, 3),
             trigger("f1", 0, 0, 9, 60, -1), trigger("beatButton", 0, 9, 9, 36, 0)})
        triggers.insert(midiKey(t.device, t.channel, t.command, t.data1), t);
    return project;
}

void TestBoards::roundTrip()
{
    const BoardsProject saved = buildRichProject();
    const auto savedTriggers = triggerSet(*m_app->midiTriggers());
    QCOMPARE(savedTriggers.size(), std::size_t(4));
    QVERIFY(m_boards->saveProject("rich", saved));
    // The saved items' fader entries go with the tables.
    QHash<QString, LiveFader> savedFaders;
    // Copies are taken now because clearTables empties Live's lists, after which the saved items'
    // liveFader pointers can no longer be read.
    for (const auto &[id, item] : saved.items) {
        if (item.liveFader)
            savedFaders.insert(id, *item.liveFader);
    }
    // f1, f3 and f4 have entries; the SPEED fader f2 has none.
    QCOMPARE(savedFaders.size(), 3);

    // With the tables emptied first, any trigger or fader entry found after the load came from the
    // file.
    clearTables();
    BoardsProject loaded;
    QVERIFY(m_boards->loadProject("rich", loaded));

    // Triggers come back under the same keys; two items share one key.
    QCOMPARE(triggerSet(*m_app->midiTriggers()), savedTriggers);
    QCOMPARE(m_app->midiTriggers()->values(midiKey(0, 0, 9, 60)).size(), 2);

    QCOMPARE(loaded.pages.size(), saved.pages.size());
    for (int p = 0; p < saved.pages.size(); ++p) {
        const BoardPage &want = saved.pages[p];
        const BoardPage &got = loaded.pages[p];
        QCOMPARE(got.name, want.name);
        QCOMPARE(got.maxBoardsInLine, want.maxBoardsInLine);
        QCOMPARE(got.boards.size(), want.boards.size());
        for (int b = 0; b < want.boards.size(); ++b) {
            const Board &w = want.boards[b];
            const Board &g = got.boards[b];
            QCOMPARE(g.name, w.name);
            QCOMPARE(g.type, w.type);
            QCOMPARE(g.solo, w.solo);
            QCOMPARE(g.radio, w.radio);
            QCOMPARE(g.chase, w.chase);
            QCOMPARE(g.maxItemsInLine, w.maxItemsInLine);
            QCOMPARE(g.fadeInTime, w.fadeInTime);
            QCOMPARE(g.fadeOutTime, w.fadeOutTime);
            QCOMPARE(g.group, w.group);
            QCOMPARE(g.fixture, w.fixture);
            QCOMPARE(g.itemIds, w.itemIds);
            // Run-time and base values of colour and spot boards are not stored.
            QVERIFY(!g.activated);
            QVERIFY(!g.color.isValid());
            QCOMPARE(g.pan, quint16(0));
            QCOMPARE(g.currentTilt, quint16(0));
            QVERIFY(!g.liveColor && !g.liveSpot);
        }
    }

    QCOMPARE(loaded.items.size(), saved.items.size());
    for (const auto &[id, w] : saved.items) {
        const BoardItem *found = loaded.items.value(id);
        QVERIFY2(found, qPrintable(id));
        const BoardItem &g = *found;
        // Page -1 marks the three special items.
        const bool special = w.page == -1;
        QCOMPARE(g.id, w.id);
        QCOMPARE(g.page, w.page);
        QCOMPARE(g.board, w.board);
        QCOMPARE(g.position, w.position);
        QCOMPARE(g.key, w.key);
        QCOMPARE(g.midiOutMessages.size(), w.midiOutMessages.size());
        for (int i = 0; i < w.midiOutMessages.size(); ++i) {
            const MidiOut &a = g.midiOutMessages[i];
            const MidiOut &e = w.midiOutMessages[i];
            // Loaded MIDI-out records carry neither an item id nor a control; only device,
            // channel, command, data1 and the two data2 values come from the file.
            QVERIFY(a.itemId.isEmpty());
            QCOMPARE(std::tuple(a.device, a.channel, a.command, a.data1, a.control),
                std::tuple(e.device, e.channel, e.command, e.data1, qint8(0)));
            QCOMPARE(a.data2On, e.data2On);
            QCOMPARE(a.data2Off, e.data2Off);
        }
        // pressed and selected were set on b1 but are run-time state, so loading leaves them false
        // and scene unset.
        QVERIFY(!g.pressed && !g.selected && !g.scene);
        if (special) {
            // A special item keeps only its key and MIDI records.
            QVERIFY(g.name.isEmpty());
            QVERIFY(!g.color.isValid());
            continue;
        }
        QCOMPARE(g.name, w.name);
        // An invalid colour is written as black, so it comes back as #000000 rather than invalid.
        QCOMPARE(g.color, w.color.isValid() ? w.color : QColor("#000000"));
        QCOMPARE(g.image, w.image);
        QCOMPARE(g.duration, w.duration);
        QCOMPARE(g.linkedItems.size(), w.linkedItems.size());
        for (int i = 0; i < w.linkedItems.size(); ++i) {
            const LinkedItem &a = g.linkedItems[i];
            const LinkedItem &e = w.linkedItems[i];
            QCOMPARE(
                std::tuple(a.itemId, a.speedSliderValue, a.shiftSliderValue, a.faderSliderValue),
                std::tuple(e.itemId, e.speedSliderValue, e.shiftSliderValue, e.faderSliderValue));
        }
        QCOMPARE(g.type, w.type);
        QCOMPARE(g.path, w.path);
        QCOMPARE(g.priority, w.priority);
        QCOMPARE(g.flash, w.flash);
        QCOMPARE(g.autoStart, w.autoStart);
        QCOMPARE(g.htp, w.htp);
        QCOMPARE(g.relative, w.relative);
        QCOMPARE(g.fadeIn, w.fadeIn);
        QCOMPARE(g.fadeOut, w.fadeOut);
        QCOMPARE(g.nbLoops, w.nbLoops);
        QCOMPARE(g.masterSpeed, w.masterSpeed);
        QCOMPARE(g.mainChannel, w.mainChannel);
        QCOMPARE(g.preset, w.preset);
        QCOMPARE(g.presetName, w.presetName);
        QCOMPARE(g.speedMode, w.speedMode);
        QCOMPARE(g.speedStep, w.speedStep);
        QCOMPARE(g.speedTrigger, w.speedTrigger);
        QCOMPARE(g.channelIconPath, w.channelIconPath);
        QCOMPARE(g.levelIconPath, w.levelIconPath);
        // An icon is loaded only when the item has a channel or level icon path.
        QCOMPARE(!g.icon.isNull(), !w.channelIconPath.isEmpty() || !w.levelIconPath.isEmpty());
        // The reader fixes the fader and speed slider ranges; the shift
        // slider's is stored.
        QCOMPARE(g.faderSlider, w.faderSlider);
        QCOMPARE(g.faderSliderValue, w.faderSliderValue);
        // With the slider on, the fader slider range is 0..100 whatever was saved (b1 saved from
        // -5); with it off, the default -100..100 stays.
        QCOMPARE(g.faderSliderFrom, qint16(w.faderSlider ? 0 : -100));
        QCOMPARE(g.faderSliderTo, qint16(100));
        QCOMPARE(g.speedSlider, w.speedSlider);
        QCOMPARE(g.speedSliderValue, w.speedSliderValue);
        QCOMPARE(g.speedSliderFrom, qint16(w.speedSlider ? -400 : -100));
        QCOMPARE(g.speedSliderTo, qint16(w.speedSlider ? 400 : 100));
        QCOMPARE(g.shiftSlider, w.shiftSlider);
        QCOMPARE(g.shiftSliderValue, w.shiftSliderValue);
        // With the shift slider on, b1's -50..60 comes back as saved; with it off, the defaults.
        QCOMPARE(g.shiftSliderFrom, w.shiftSlider ? w.shiftSliderFrom : qint16(-100));
        QCOMPARE(g.shiftSliderTo, w.shiftSlider ? w.shiftSliderTo : qint16(100));
        QCOMPARE(g.faderType, w.faderType);
        QCOMPARE(g.control, w.control);
        QCOMPARE(g.from, w.from);
        QCOMPARE(g.to, w.to);
        QCOMPARE(g.value, w.value);
        // Only DIMMER and CHANNEL faders get a new entry, and its value and channels match the
        // copy taken before clearing.
        QCOMPARE(bool(g.liveFader), savedFaders.contains(id));
        if (g.liveFader) {
            QCOMPARE(g.liveFader->value, savedFaders.value(id).value);
            QCOMPARE(g.liveFader->channels, savedFaders.value(id).channels);
        }
        QCOMPARE(g.pan, w.pan);
        QCOMPARE(g.tilt, w.tilt);
    }

    // The live entries: one per DIMMER or CHANNEL fader, in Live's lists.
    Live *live = m_app->live();
    QCOMPARE(live->getDimmerFaders().size(), std::size_t(1));
    // The one DIMMER entry belongs to f1; of the two CHANNEL entries, the last is f4's, as f4
    // follows f3 on the board.
    QCOMPARE(&live->getDimmerFaders().front(), loaded.items.value("f1")->liveFader);
    QCOMPARE(live->getChannelFaders().size(), std::size_t(2));
    QCOMPARE(&live->getChannelFaders().back(), loaded.items.value("f4")->liveFader);
    // Only f3, the channel fader with a value other than 0, is listed as active.
    QCOMPARE(live->getActiveChannelFaders(), QSet<QString>({"f3"}));
}

void TestBoards::writerShape()
{
    const BoardsProject saved = buildRichProject();
    QVERIFY(m_boards->saveProject("shape", saved));
    QFile file(m_boards->projectFilePath("shape"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Declaration first and two-space indentation, so the layout of the file is the same from save
    // to save.
    QVERIFY(content.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    QVERIFY(content.contains("\n  <Items>\n    <Item"));
    QDomDocument document;
    QVERIFY(document.setContent(content));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QString("Boards"));
    // Items comes before Pages.
    QCOMPARE(childTags(root), QStringList({"Items", "Pages"}));

    // Special items, in any order.
    QStringList specials;
    for (QDomElement item = root.firstChildElement("Items").firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        // Items holds only the special items, each with id as its only attribute; page items are
        // nested in their boards.
        QCOMPARE(attributeNames(item), QStringList({"id"}));
        specials.append(item.attribute("id"));
    }
    specials.sort();
    QCOMPARE(specials, QStringList({"beatButton", "boardsPage|2", "bpmButton"}));
    const QDomElement pageTwo = findItem(root, "boardsPage|2");
    // boardsPage|2 keeps just its key.
    QCOMPARE(childTags(pageTwo), QStringList({"Key"}));
    QCOMPARE(pageTwo.firstChildElement("Key").text(), QString("66"));
    // bpmButton has no key or MIDI, so its element is empty even though a name and colour were
    // set.
    QCOMPARE(childTags(findItem(root, "bpmButton")), QStringList());
    QCOMPARE(
        childTags(findItem(root, "beatButton")), QStringList({"Key", "MidiTrigger", "MidiOut"}));

    // Board attributes: flags only when set, group and fixture by type.
    const QDomElement scenes
        = root.firstChildElement("Pages").firstChildElement("Page").firstChildElement("Board");
    // Flags appear only when set, so radio is absent; the fade times and line count are written
    // with their values.
    QCOMPARE(attributeNames(scenes),
        QStringList(
            {"chase", "fadeInTime", "fadeOutTime", "maxItemsInLine", "name", "solo", "type"}));
    QCOMPARE(scenes.attribute("solo"), QString("TRUE"));
    const QDomElement colours
        = root.firstChildElement("Pages").lastChildElement("Page").firstChildElement("Board");
    // Board type 2 is written as the word colors; this colours board writes its group but no
    // fixture attribute.
    QCOMPARE(colours.attribute("type"), QString("colors"));
    QCOMPARE(colours.attribute("group"), QString("Front"));
    QVERIFY(!colours.hasAttribute("fixture"));

    // Every element of a full button, in the fixed order.
    const QDomElement wash = findItem(root, "b1");
    // The order comes from the writer, not from the order fields were set; the item's name and id
    // are attributes, not children.
    QCOMPARE(childTags(wash),
        QStringList({"Color", "Image", "Duration", "LinkedItem", "LinkedItem", "Key", "MidiTrigger",
            "MidiTrigger", "MidiOut", "MidiOut", "Type", "Path", "Priority", "Flash", "AutoStart",
            "NbLoops", "HTP", "Relative", "FadeIn", "FadeOut", "FaderSlider", "MasterSpeed",
            "SpeedSlider", "MainChannel", "ShiftSlider", "Preset", "SpeedMode", "SpeedStep",
            "SpeedTrigger", "ChannelIconPath"}));
    QCOMPARE(wash.firstChildElement("Color").text(), QString("#12ab34"));
    QCOMPARE(wash.firstChildElement("Preset").text(), QString("0"));
    QCOMPARE(wash.firstChildElement("SpeedStep").text(), QString("0.25"));
    // Priority 2 is written as HIGH.
    QCOMPARE(wash.firstChildElement("Priority").text(), QString("HIGH"));
    // A linked item whose three values are 0 keeps only its itemId.
    QCOMPARE(attributeNames(wash.lastChildElement("LinkedItem")), QStringList({"itemId"}));
    const QDomElement out = wash.firstChildElement("MidiOut");
    QCOMPARE(out.attribute("data2On"), QString("-1"));
    QCOMPARE(out.attribute("data2Off"), QString("-2"));
    // MIDI-out records are written without itemId or control.
    QCOMPARE(attributeNames(out),
        QStringList({"channel", "command", "data1", "data2Off", "data2On", "device"}));

    // A bare button: invalid colour as black, default step not written.
    QCOMPARE(childTags(findItem(root, "b2")),
        QStringList({"Color", "Type", "Priority", "LevelIconPath"}));
    // b2's speedSliderFrom of 0 was not written because its slider is off; its colour, never set,
    // comes out as #000000.
    QCOMPARE(findItem(root, "b2").firstChildElement("Color").text(), QString("#000000"));
    // A whole-number step is written without a decimal point.
    QCOMPARE(findItem(root, "b3").firstChildElement("SpeedStep").text(), QString("2"));

    // Faders: range always, channels in key order; none for SPEED.
    const QDomElement dimmer = findItem(root, "f1");
    // FixtureChannel elements follow the entry's key order, so fixture 12 comes before fixture 7.
    QCOMPARE(childTags(dimmer),
        QStringList({"Color", "MidiTrigger", "Type", "Control", "Value", "From", "To",
            "FixtureChannel", "FixtureChannel"}));
    QCOMPARE(dimmer.firstChildElement("MidiTrigger").attribute("control"), QString("-1"));
    QCOMPARE(dimmer.firstChildElement("FixtureChannel").attribute("fixtureId"), QString("12"));
    // The SPEED fader has no entry, so it has no FixtureChannel.
    QCOMPARE(childTags(findItem(root, "f2")),
        QStringList({"Color", "Type", "Control", "Value", "From", "To"}));
    QCOMPARE(findItem(root, "f2").firstChildElement("Control").text(), QString("TUMBLER"));

    // Spots: only positions other than 0; colours: nothing of their own.
    QCOMPARE(childTags(findItem(root, "s1")), QStringList({"Color", "Pan", "Tilt"}));
    QCOMPARE(childTags(findItem(root, "s2")), QStringList({"Color"}));
    QCOMPARE(childTags(findItem(root, "c1")), QStringList({"Color"}));

    // A new project: one empty page, an empty "Items" element.
    BoardsProject fresh;
    BoardPage page;
    page.name = "Page 1";
    fresh.pages.append(page);
    // The triggers left by buildRichProject are cleared so they are not written into this project.
    m_app->midiTriggers()->clear();
    QVERIFY(m_boards->saveProject("fresh", fresh));
    clearTables();
    BoardsProject back;
    QVERIFY(m_boards->loadProject("fresh", back));
    QCOMPARE(back.pages.size(), 1);
    QCOMPARE(back.pages[0].name, QString("Page 1"));
    // The page comes back with the default of four boards per line.
    QCOMPARE(back.pages[0].maxBoardsInLine, qint16(4));
    QVERIFY(back.pages[0].boards.isEmpty());
    QVERIFY(back.items.isEmpty());
    QFile freshFile(m_boards->projectFilePath("fresh"));
    QVERIFY(freshFile.open(QIODevice::ReadOnly));
    // Even with no items, an empty Items element is written.
    QVERIFY(freshFile.readAll().contains("<Items/>"));
}

void TestBoards::readerRules_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    // Each row is one file: the board's attributes, the item's child XML, the field to read and
    // its expected value as an int.
    const auto rule
        = [](const char *name, const QString &board, const QString &item, const char *field,
              int expected) { QTest::newRow(name) << board << item << QString(field) << expected; };

    // Board defaults.
    rule("fade in default", R"(type="buttons")", "", "fadeInTime", 3000);
    rule("fade out default", R"(type="faders")", "", "fadeOutTime", 3000);
    // A missing fade time reads as 3000, unlike Board()'s 0; a value that is not a number reads as
    // 0.
    rule("fade in malformed", R"(type="buttons" fadeInTime="x")", "", "fadeInTime", 0);
    // The per-line default depends on the type: 10 for buttons and faders, 2 for colors and spots.
    rule("buttons per line", R"(type="buttons")", "", "maxItemsInLine", 10);
    rule("faders per line", R"(type="faders")", "", "maxItemsInLine", 10);
    rule("colors per line", R"(type="colors")", "", "maxItemsInLine", 2);
    rule("spots per line", R"(type="spots")", "", "maxItemsInLine", 2);
    // Without a type attribute the board counts as buttons, but its other attributes are not read:
    // line count 0 and solo off.
    rule("no type: buttons", R"(maxItemsInLine="6" solo="TRUE")", "", "type", 0);
    rule("no type: no line count", R"(maxItemsInLine="6")", "", "maxItemsInLine", 0);
    rule("no type: no flags", R"(solo="TRUE")", "", "solo", 0);
    // Only the exact text TRUE counts as set.
    rule("solo only as TRUE", R"(type="buttons" solo="true")", "", "solo", 0);

    // Fader types set ranges; stored From and To override them.
    const QString faders = R"(type="faders")";
    // Ranges by fader type: DIMMER -100..0, SPEED -400..400, CHANNEL 0..100; another type name
    // gives type 0 with the default -100..100.
    rule("DIMMER from", faders, "<Type>DIMMER</Type>", "from", -100);
    rule("DIMMER to", faders, "<Type>DIMMER</Type>", "to", 0);
    rule("SPEED from", faders, "<Type>SPEED</Type>", "from", -400);
    rule("SPEED to", faders, "<Type>SPEED</Type>", "to", 400);
    rule("CHANNEL from", faders, "<Type>CHANNEL</Type>", "from", 0);
    rule("CHANNEL to", faders, "<Type>CHANNEL</Type>", "to", 100);
    rule("CHANNEL type", faders, "<Type>CHANNEL</Type>", "faderType", 2);
    rule("other type", faders, "<Type>LASER</Type>", "faderType", 0);
    rule("other type keeps range", faders, "<Type>LASER</Type>", "from", -100);
    rule(
        "stored From wins", faders, "<Type>CHANNEL</Type><From>-20</From><To>20</To>", "from", -20);
    rule("stored To wins", faders, "<Type>DIMMER</Type><To>50</To>", "to", 50);

    // Button sliders: fixed ranges except the shift slider's.
    const QString buttons = R"(type="buttons")";
    // The fader slider range is always 0..100 and the speed slider's -400..400; the shift slider
    // reads its from and to attributes, an absent one as 0.
    rule("fader slider from", buttons, "<FaderSlider>5</FaderSlider>", "faderSliderFrom", 0);
    rule("fader slider to", buttons, "<FaderSlider>5</FaderSlider>", "faderSliderTo", 100);
    rule("speed slider from", buttons, "<SpeedSlider>5</SpeedSlider>", "speedSliderFrom", -400);
    rule("speed slider to", buttons, "<SpeedSlider>5</SpeedSlider>", "speedSliderTo", 400);
    rule("shift slider missing from", buttons, R"(<ShiftSlider to="9">5</ShiftSlider>)",
        "shiftSliderFrom", 0);
    rule("flag not TRUE", buttons, "<Flash>FALSE</Flash>", "flash", 0);
    // speedStep is compared as an int after multiplying by 100: the default 1.0 gives 100, an
    // unparseable step 0.
    rule("speed step default", buttons, "", "speedStep*100", 100);
    rule("speed step bad", buttons, "<SpeedStep>fast</SpeedStep>", "speedStep*100", 0);
    // A priority text other than the known words gives 0.
    rule("priority other", buttons, "<Priority>URGENT</Priority>", "priority", 0);
    // GENERATOR gives item type 1; on a colors board the Type element is not read, so the type
    // stays 0.
    rule("button type", buttons, "<Type>GENERATOR</Type>", "itemType", 1);
    rule("type on colours board", R"(type="colors")", "<Type>TIMELINE</Type>", "itemType", 0);

    // 8-bit fields keep the low byte of any 32-bit value.
    const QString trigger = R"(<MidiTrigger device="%1" control="%2" data1="%3"/>)";
    rule("control -1", buttons, trigger.arg(0).arg(-1).arg(0), "trigger.control", -1);
    // 255 is 0xFF, which as a qint8 is -1.
    rule("control 255", buttons, trigger.arg(0).arg(255).arg(0), "trigger.control", -1);
    // 300 - 256 = 44.
    rule("data1 300", buttons, trigger.arg(0).arg(0).arg(300), "trigger.data1", 44);
    // 2^32 has low byte 0; 2^32-1 has low byte 0xFF, which is 255.
    rule("device 2^32", buttons, trigger.arg("4294967296").arg(0).arg(0), "trigger.device", 0);
    rule("device 2^32-1", buttons, trigger.arg("4294967295").arg(0).arg(0), "trigger.device", 255);
    // A trigger read from a file keeps data2On at its default of -1.
    rule("trigger data2On", buttons, trigger.arg(0).arg(0).arg(0), "trigger.data2On", -1);
    // A MidiOut without data2On reads 0, not the -1 a new trigger starts with.
    rule("MidiOut missing data2On", buttons, "<MidiOut/>", "out.data2On", 0);
    rule("MidiOut 255", buttons, R"(<MidiOut data2Off="255"/>)", "out.data2Off", -1);
    // -1 as a quint8 is 255.
    rule("speed mode -1", buttons, "<SpeedMode>-1</SpeedMode>", "speedMode", 255);

    // 16-bit fields out of range give 0; Duration is 32-bit.
    rule("key 65", buttons, "<Key>65</Key>", "key", 65);
    // 40000 is above qint16's 32767, so the field falls back to 0 instead of wrapping.
    rule("key 40000", buttons, "<Key>40000</Key>", "key", 0);
    rule("loops not a number", buttons, "<NbLoops>3x</NbLoops>", "nbLoops", 0);
    // -32768 is qint16's lower limit; one below it gives 0.
    rule("value -32768", faders, "<Value>-32768</Value>", "value", -32768);
    rule("value -32769", faders, "<Value>-32769</Value>", "value", 0);
    rule("pan 65535", R"(type="spots")", "<Pan>65535</Pan>", "pan", 65535);
    // Pan and tilt are unsigned 16-bit: 65536 and -1 both give 0.
    rule("pan 65536", R"(type="spots")", "<Pan>65536</Pan>", "pan", 0);
    rule("tilt -1", R"(type="spots")", "<Tilt>-1</Tilt>", "tilt", 0);
    rule("duration 40000", buttons, "<Duration>40000</Duration>", "duration", 40000);
    // 2^31 is one above the largest signed 32-bit int.
    rule("duration 2^31", buttons, "<Duration>2147483648</Duration>", "duration", 0);
    // Colour is compared as its 24-bit RGB: names and #rgb shorthand are accepted, and an
    // unparseable value leaves the colour invalid, shown as -1.
    rule("colour name", buttons, "<Color>red</Color>", "color", int(0xff0000));
    rule("colour 3 digits", buttons, "<Color>#0f0</Color>", "color", int(0x00ff00));
    rule("colour bad", buttons, "<Color>#12</Color>", "color", -1);
    // Absent linked values read as 0.
    rule("linked missing numbers", buttons, R"(<LinkedItem itemId="x"/>)", "linked.shift", 0);

    // The project a button plays stays below the show's projects.
    rule("project path", buttons, "<Path>Intro 1.2</Path>", "pathLength", 9);
    rule("project path in a folder", buttons, "<Path>Live/Intro</Path>", "pathLength", 10);
    // A path that leaves the projects folder, an absolute path and one with backslashes are all
    // dropped, leaving an empty path.
    rule("project path up and out", buttons, "<Path>../../../other/Generator/Victim</Path>",
        "pathLength", 0);
    rule("project path absolute", buttons, "<Path>/tmp/Victim</Path>", "pathLength", 0);
    rule("project path with backslashes", buttons, R"(<Path>..\..\Victim</Path>)", "pathLength", 0);
}

void TestBoards::readerRules()
{
    QFETCH(QString, board);
    QFETCH(QString, item);
    QFETCH(QString, field);
    QFETCH(int, expected);
    // One page, one board and one item with id i; the row fills the board's attributes and the
    // item's children.
    writeProjectFile("rules",
        QString(
            R"(<Boards><Pages><Page name="P"><Board name="B" %1><Item name="I" id="i">%2</Item></Board></Page></Pages></Boards>)")
            .arg(board, item)
            .toUtf8());
    BoardsProject project;
    QVERIFY(m_boards->loadProject("rules", project));
    QCOMPARE(project.pages.size(), 1);
    const Board &b = project.pages[0].boards.at(0);
    const BoardItem *found = project.items.value("i");
    QVERIFY(found);
    const BoardItem &i = *found;
    // init emptied the trigger table, so any trigger here came from this file; value(0) gives a
    // default trigger when there is none.
    const QList<MidiTrigger> triggers = m_app->midiTriggers()->values();
    const MidiTrigger t = triggers.value(0);
    const MidiOut out = i.midiOutMessages.value(0);

    // Every candidate field is read up front and the row picks one by name; the contains check
    // catches a misspelt field in a data row.
    const QHash<QString, int> fields {
        {"fadeInTime", b.fadeInTime},
        {"fadeOutTime", b.fadeOutTime},
        {"maxItemsInLine", b.maxItemsInLine},
        {"type", b.type},
        {"solo", b.solo},
        {"from", i.from},
        {"to", i.to},
        {"faderType", i.faderType},
        {"faderSliderFrom", i.faderSliderFrom},
        {"faderSliderTo", i.faderSliderTo},
        {"speedSliderFrom", i.speedSliderFrom},
        {"speedSliderTo", i.speedSliderTo},
        {"shiftSliderFrom", i.shiftSliderFrom},
        {"flash", i.flash},
        {"speedStep*100", int(i.speedStep * 100)},
        {"priority", i.priority},
        {"itemType", i.type},
        {"trigger.control", t.control},
        {"trigger.data1", t.data1},
        {"trigger.device", t.device},
        {"trigger.data2On", t.data2On},
        {"out.data2On", out.data2On},
        {"out.data2Off", out.data2Off},
        {"speedMode", i.speedMode},
        {"key", i.key},
        {"nbLoops", i.nbLoops},
        {"value", i.value},
        {"pan", i.pan},
        {"tilt", i.tilt},
        {"duration", i.duration},
        {"color", i.color.isValid() ? int(i.color.rgb() & 0xffffff) : -1},
        {"linked.shift", i.linkedItems.value(0).shiftSliderValue},
        {"pathLength", int(i.path.size())},
    };
    QVERIFY2(fields.contains(field), qPrintable(field));
    QCOMPARE(fields.value(field), expected);
    // A trigger read from a file is tied to the item it sits in.
    if (field.startsWith("trigger."))
        QCOMPARE(t.itemId, QString("i"));
}

void TestBoards::faderEntriesFromFile()
{
    // Two CHANNEL faders, one with value 0, a DIMMER with Value before Type, a SPEED fader with a
    // channel, an item with no Type, a comment between items, and an extra Params element.
    writeProjectFile("faders", R"(<?xml version="1.0" encoding="UTF-8"?>
<Boards>
  <Params/>
  <Pages>
    <Page name="P">
      <Board name="F" type="faders">
        <Item name="lit" id="40">
          <Type>CHANNEL</Type><Control>SLIDER</Control><Value>40</Value>
          <FixtureChannel fixtureId="3" channelName="red"/>
          <FixtureChannel fixtureId="3" channelName="green"/>
          <FixtureChannel fixtureId="3" channelName="red"/>
        </Item>
        <Item name="dark" id="0"><Type>CHANNEL</Type><Value>0</Value></Item>
        <!-- a comment counts as no item -->
        <Item name="dim" id="d"><Value>-50</Value><Type>DIMMER</Type></Item>
        <Item name="speed" id="s"><Type>SPEED</Type><FixtureChannel fixtureId="1" channelName="x"/></Item>
        <Item name="typeless" id="t"><Value>7</Value></Item>
      </Board>
    </Page>
  </Pages>
</Boards>)");
    BoardsProject project;
    QVERIFY(m_boards->loadProject("faders", project));
    Live *live = m_app->live();

    const BoardItem *lit = project.items.value("40");
    QVERIFY(lit && lit->liveFader);
    QCOMPARE(lit->liveFader->value, qint16(40));
    // The repeated red channel collapses into one key, and the keys come back sorted.
    QCOMPARE(lit->liveFader->channels.keys(), QStringList({"3,green", "3,red"}));
    QCOMPARE(lit->liveFader->channels.value("3,red"), LiveChannel("3", "red"));
    // dark, with value 0, still gets a CHANNEL entry, the last one added, but is not listed as
    // active.
    QCOMPARE(project.items.value("0")->liveFader, &live->getChannelFaders().back());
    QCOMPARE(live->getActiveChannelFaders(), QSet<QString>({"40"}));

    // The value reaches the entry whatever the element order.
    QCOMPARE(project.items.value("d")->liveFader, &live->getDimmerFaders().front());
    QCOMPARE(live->getDimmerFaders().front().value, qint16(-50));
    // SPEED faders and items with no type get no entry; the SPEED fader's FixtureChannel is not
    // used.
    QVERIFY(!project.items.value("s")->liveFader);
    QVERIFY(!project.items.value("t")->liveFader);
    QCOMPARE(project.items.value("t")->value, qint16(7));
    // typeless is the fifth Item, so position 4: the comment took no position.
    QCOMPARE(project.items.value("t")->position, qint16(4));
    // One DIMMER entry and two CHANNEL entries in all.
    QCOMPARE(live->getDimmerFaders().size(), std::size_t(1));
    QCOMPARE(live->getChannelFaders().size(), std::size_t(2));
}

void TestBoards::duplicateIdsKeepLastRecord()
{
    writeProjectFile("twice", R"(<Boards>
  <Pages><Page name="P">
    <Board name="A" type="faders"><Item name="first" id="x"><Type>CHANNEL</Type><Value>10</Value></Item></Board>
    <Board name="B" type="faders"><Item name="second" id="x"><Type>DIMMER</Type><Value>-5</Value></Item></Board>
  </Page></Pages>
  <Items><Item id="bpmButton"><Key>1</Key></Item><Item id="bpmButton"><Key>2</Key></Item></Items>
</Boards>)");
    BoardsProject project;
    QVERIFY(m_boards->loadProject("twice", project));
    // Both boards list x, but the table keeps one record: the later one, from board 1.
    QCOMPARE(project.pages[0].boards[0].itemIds, QStringList({"x"}));
    QCOMPARE(project.pages[0].boards[1].itemIds, QStringList({"x"}));
    const BoardItem *item = project.items.value("x");
    QCOMPARE(item->name, QString("second"));
    QCOMPARE(item->board, qint16(1));
    // Special items follow the same rule: the second Key, 2, wins.
    QCOMPARE(project.items.value("bpmButton")->key, qint16(2));
    QCOMPARE(project.items.value("bpmButton")->page, qint16(-1));
    // The replaced record's fader entry goes with it.
    Live *live = m_app->live();
    // The first x's CHANNEL entry was dropped with its record, so the channel list and the active
    // set are empty and only the later DIMMER entry remains.
    QVERIFY(live->getChannelFaders().empty());
    QVERIFY(live->getActiveChannelFaders().isEmpty());
    QCOMPARE(live->getDimmerFaders().size(), std::size_t(1));
    QCOMPARE(item->liveFader, &live->getDimmerFaders().front());
}

void TestBoards::loadAppendsAfterOpenPages()
{
    writeProjectFile("one",
        R"(<Boards><Pages><Page name="Q"><Board name="B" type="buttons"><Item name="I" id="i"/></Board></Page></Pages></Boards>)");
    BoardsProject project;
    // One page is already open: loaded pages go after it and the loaded items' page indexes are
    // offset to match, so i's page is 1.
    project.pages.append(BoardPage());
    QVERIFY(m_boards->loadProject("one", project));
    QCOMPARE(project.pages.size(), 2);
    QCOMPARE(project.pages[1].name, QString("Q"));
    QCOMPARE(project.items.value("i")->page, qint16(1));
}

void TestBoards::failuresChangeNothing()
{
    // An open project with a trigger and a fader entry.
    BoardsProject project;
    BoardPage page;
    page.name = "Open";
    project.pages.append(page);
    // A special item with a trigger and one fader entry, so unchanged() can tell whether a failed
    // load cleared or added anything.
    project.items.obtain("beatButton").page = -1;
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 1), trigger("beatButton", 0, 0, 9, 1, 0));
    m_app->live()->getDimmerFaders().emplace_back();

    // Checks the project's pages and items and both shared tables against the state set up above.
    const auto unchanged = [&] {
        QCOMPARE(project.pages.size(), 1);
        QCOMPARE(project.pages[0].name, QString("Open"));
        QCOMPARE(project.items.size(), 1);
        QCOMPARE(m_app->midiTriggers()->size(), 1);
        QCOMPARE(m_app->live()->getDimmerFaders().size(), std::size_t(1));
    };

    // A file that does not exist fails with a logged open error.
    QVERIFY(!m_boards->loadProject("absent", project));
    QVERIFY(LogRecorder::contains(
        "Boards::loadProject : Error while opening file " + m_boards->projectFilePath("absent")));
    unchanged();

    // No project was ever opened: the start asks the boards screen's handler
    // for the empty name it stored. Nothing to open, nothing to tell.
    LogRecorder::clear();
    QVERIFY(!m_boards->loadProject(QString(), project));
    // Both Boards and the boards screen return false for the empty name, and neither logs a
    // loadProject message.
    QVERIFY(!m_app->boardsForm()->loadProject(QString()));
    QCOMPARE(LogRecorder::countStartingWith("Boards::loadProject"), 0);
    unchanged();

    // A file cut short: nothing of it is used.
    writeProjectFile("broken",
        R"(<Boards><Items><Item id="bpmButton"><MidiTrigger device="0"/></Item></Items><Pages><Page name="X">)");
    // The file ends inside Page, so parsing fails; the bpmButton trigger in its Items section must
    // not reach the table, and no page is appended.
    QVERIFY(!m_boards->loadProject("broken", project));
    QVERIFY(LogRecorder::contains("Boards::loadProject : Error in XML file"));
    unchanged();

    // A good file stays as it was when a save cannot be done.
    QVERIFY(m_boards->saveProject("kept", project));
    QFile kept(m_boards->projectFilePath("kept"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();
    // An empty name, parent references, a slash and a colon are all refused, and none of them may
    // rewrite kept.
    for (const char *name : {"", "..", "../kept", "a/b", "c:d"})
        QVERIFY2(!m_boards->saveProject(name, BoardsProject()), qPrintable(name));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    kept.close();

    // No projects folder: the save fails and says so.
    const QString projects = m_boards->getPathProjects();
    // With the projects folder gone, opening the file fails and the save logs it.
    QVERIFY(QDir(projects).removeRecursively());
    QVERIFY(!m_boards->saveProject("kept", project));
    QVERIFY(LogRecorder::contains("Boards::saveProject : Error while opening file"));
    // init recreates the projects folder, as initCreatesFolders shows.
    m_boards->init();
}

QTEST_MAIN(TestBoards)
#include "tst_boards.moc"
