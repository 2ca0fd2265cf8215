/*
 * Qt Test suite that drives the board items of BoardsForm through a whole App built fresh for each
 * test on a shared temporary data folder, with Art-Net sent to a UDP port the test holds. init
 * builds the App and empties its MIDI trigger and learnt-message hashes, and cleanup destroys it,
 * so the form and live pointers are valid only between the two. Most tests call addBoards first,
 * then create items, change them through BoardsForm, and check item records, board id lists, the
 * selection, the trigger hash and live scenes. saveEffect writes generator projects of patched
 * dimmer fixtures for the button tests. The JACK test destroys the App, starts its own jackd, and
 * rebuilds the App to watch which MIDI feedback leaves when out messages are deleted.
 */
#include "AnalysedMode.h"
#include "App.h"
#include "BoardTypes.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Live.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <RtMidi.h>

#include "BrokenPng.h"
#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>
#include <vector>

namespace {
// Builds an analysed fixture mode from a channel spec, with a model name of "Model " plus the same
// spec, so "dimmer" gives "Model dimmer".
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model " + channels);
}

// Only the item id, command and first data byte are set; device, channel and the remaining fields
// keep the MidiTrigger defaults. In these tests command 11 is listed as "Control change", 8 as
// "Note off" and 9 is used for note on.
MidiTrigger trigger(const QString &itemId, quint8 command, quint8 data1)
{
    MidiTrigger t;
    t.itemId = itemId;
    t.command = command;
    t.data1 = data1;
    return t;
}

// Gives the key under which a trigger is stored in the trigger and learnt-message hashes, built
// from device, channel, command and data1. Triggers with equal fields share one key, which lets
// tests file several items' triggers under a single key.
MidiKey keyOf(const MidiTrigger &t)
{
    return midiKey(t.device, t.channel, t.command, t.data1);
}

// Creates any missing parent folders, then saves an 8x8 dark cyan image in the given Qt format.
// Returns whether the save worked, so callers can QVERIFY it.
bool writePicture(const QString &path, const char *format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, format);
}
} // namespace

// Qt Test drives every private slot in declaration order, so the JACK test runs after all the
// others. Each slot gets an App of its own from init.
class TestBoardItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void creatingButtons();
    void macroLinksTheSelection();
    void presetButtons();
    void presetButtonsTakeTheirLevelColour();
    void movesAndIds();
    void renamedChannelFaderKeepsItsTrigger();
    void sliders();
    void coloursSelectionAndLinks();
    void itemTriggersAndFeedback();
    void itemImageTakesPicturesOnly_data();
    void itemImageTakesPicturesOnly();
    void unknownIdsChangeNothing_data();
    void unknownIdsChangeNothing();
    // Last: it starts a JACK server of its own.
    void deletedFeedbackDarkensTheController();

private:
    // A buttons board 0, a faders board 1 and a colours board 2 on page 0.
    void addBoards();
    // Writes a generator project named name. The point count defaults to three.
    void saveEffect(const QString &name, int fixtures, int points = 3);
    // Ids of a page 0 board in board order; the tests expect each item's position to match its
    // index here.
    QStringList ids(short board)
    {
        return m_form->getBoardsProject().pages[0].boards[board].itemIds;
    }
    // Yields null for an unknown id, which the tests use to check that an id is gone.
    BoardItem *item(const QString &id) { return m_form->items().value(id); }

    // Lives as long as the single test object, so project and picture files one test writes are
    // still there for the later ones.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Kept so the JACK test can rebuild the App with the same settings.
    AppConfig m_config;
    std::unique_ptr<App> m_app;
    // Points into m_app and is valid only while that App exists; init resets it.
    BoardsForm *m_form = nullptr;
    Live *m_live = nullptr;
    // Fixture ids that saveEffect has already patched into the current App. This stops a second
    // call, for example "Many" after "Three", from adding f0 to f2 again.
    QSet<QString> m_patched;
    // Members rather than locals because fixture levels keep pointers to them as icons for the
    // rest of the test.
    QImage m_red;
    QImage m_black;
};

void TestBoardItems::initTestCase()
{
    // Set before any App exists; Qt derives default settings locations and standard paths from
    // these names.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestBoardItems::init()
{
    // A new config each time, pointing data at the shared temporary folder and Art-Net at the held
    // port.
    m_config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    m_form = m_app->boardsForm();
    m_live = m_app->live();
    // Empties both hashes so that whatever the App loaded from the data folder cannot leak in;
    // unknownIdsChangeNothing relies on the trigger hash ending empty.
    m_app->midiTriggers()->clear();
    m_app->midiLearntMessages()->clear();
    // The new App has a fresh fixture store, so saveEffect must patch every fixture again.
    m_patched.clear();
}

void TestBoardItems::cleanup()
{
    // Destroying the App leaves m_form and m_live dangling until the next init.
    m_app.reset();
}

void TestBoardItems::addBoards()
{
    // addBoard(page, type) returns the new board's index, so on an empty page types 0, 1 and 2
    // land at indexes 0, 1 and 2.
    QCOMPARE(m_form->addBoard(0, 0), short(0));
    QCOMPARE(m_form->addBoard(0, 1), short(1));
    QCOMPARE(m_form->addBoard(0, 2), short(2));
    // These names feed the link labels checked later, such as "Colors board 1 - Color - #ff0000".
    m_form->renameBoard(0, 0, "Buttons board 1");
    m_form->renameBoard(0, 2, "Colors board 1");
}

// A project of that many dimmer fixtures whose first channel holds points.
void TestBoardItems::saveEffect(const QString &name, int fixtures, int points)
{
    Fixtures *store = m_app->fixtures();
    // A single cached mode is shared by all fixtures of the project.
    FixtureMode *mode = store->cacheMode(makeMode("dimmer"));
    Generator *generator = m_app->generator();
    GeneratorProject project;
    project.Duration = 1000;
    for (int i = 0; i < fixtures; ++i) {
        const QString id = QString("f%1").arg(i);
        if (!m_patched.contains(id)) {
            m_patched.insert(id);
            Fixture fixture;
            fixture.id = id;
            fixture.name = id;
            // Universe 1 with 1-based addresses, so fixture f2 sits at address 3 and starts at 2.
            fixture.universe = 1;
            fixture.address = qint16(i + 1);
            fixture.start = qint16(i);
            fixture.mode = mode;
            store->addFixture(fixture);
        }
        GeneratorFixture member;
        // Fails if the id is not patched, which the m_patched check guarantees against.
        QVERIFY(generator->initFixture(member, id));
        project.fixtures.append(member);
    }
    // Renumber, create channels, then create per-fixture points, in that order, before channel 0
    // is edited.
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    QVERIFY(project.channels.size() > 0);
    GeneratorChannel &channel = project.channels[0];
    // The sliders test expects a shift slider value of 12 from this Shift with three fixtures.
    channel.Shift = 12.7f;
    channel.points.clear();
    for (int i = 0; i < points; ++i) {
        GeneratorPoint p;
        // With three points, times are 0, 1000 and 2000 and values 0, 4096 and 8192. Only point 1
        // is named, and presetButtons reads that name as "Half".
        p.time = i * 1000;
        p.value = i * 4096;
        if (i == 1)
            p.name = "Half";
        channel.points.append(p);
    }
    QVERIFY(generator->saveProject(name, project));
}

// ---- creating ----

void TestBoardItems::creatingButtons()
{
    addBoards();
    // A fixed clock makes ids predictable: the first button gets the clock value as its id, and a
    // second one in the same millisecond gets the value plus one.
    m_form->setItemIdClock([] { return qint64(1700000000000); });
    // An empty Effect.xml in the projects folder is enough for addGeneratorButton to accept
    // "Effect"; "Missing" has no file, so it gets an empty id.
    QFile file(m_app->generator()->getPathProjects() + "Effect.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QCOMPARE(m_form->addGeneratorButton(0, 0, "Missing"), QString());
    QVERIFY(ids(0).isEmpty());

    const QString first = m_form->addGeneratorButton(0, 0, "Effect");
    const QString second = m_form->addGeneratorButton(0, 0, "Effect");
    QCOMPARE(first, QString("1700000000000"));
    QCOMPARE(second, QString("1700000000001"));
    QCOMPARE(ids(0), QStringList({first, second}));
    const BoardItem *button = item(second);
    // The second button on the board has position 1 and type 1, with default grey, no preset (-1)
    // and a speed range starting at -100.
    QCOMPARE(button->position, qint16(1));
    QCOMPARE(button->type, quint8(1));
    QCOMPARE(button->color, QColor("#aaaaaa"));
    QCOMPARE(button->name, QString("Effect"));
    QCOMPARE(button->path, QString("Effect"));
    QCOMPARE(button->preset, qint16(-1));
    QCOMPARE(button->speedSliderFrom, qint16(-100));

    // A board that does not exist gets nothing.
    QCOMPARE(m_form->addGeneratorButton(0, 7, "Effect"), QString());
    // The refused add on board 7 created no item, so only the two buttons exist.
    QCOMPARE(m_form->items().size(), 2);
}

void TestBoardItems::macroLinksTheSelection()
{
    addBoards();
    QFile file(m_app->generator()->getPathProjects() + "Effect.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString generator = m_form->addGeneratorButton(0, 0, "Effect");
    m_form->addMacroButton(0, 0);
    const QString macro = ids(0).last();
    // spare1 and spare2 only fill the buttons board up to four items.
    const QString spare1 = m_form->addGeneratorButton(0, 0, "Effect");
    const QString spare2 = m_form->addGeneratorButton(0, 0, "Effect");
    const QString fader = m_form->addDimmerFader(0, 1);
    const QString color = m_form->addColor(0, 2);
    item(generator)->speedSliderValue = 40;
    item(generator)->faderSliderValue = -20;

    // Selection order is colour, macro, fader, generator.
    m_form->selectItem(color, true);
    m_form->selectItem(macro, true);
    m_form->selectItem(fader, true);
    m_form->selectItem(generator, true);
    QCOMPARE(ids(0).size(), 4);
    // With four items on the board, the new macro is named "Macro 5". It links only the colour and
    // the generator, in selection order: the selected macro and dimmer fader are left out, and the
    // generator's link copies its slider values 40 and -20.
    m_form->addMacroButton(0, 0);
    const BoardItem *made = item(ids(0).last());
    QCOMPARE(made->name, QString("Macro 5"));
    QCOMPARE(made->type, quint8(0));
    QCOMPARE(made->color, QColor("#aaaaaa"));
    QCOMPARE(made->linkedItems.size(), 2);
    QCOMPARE(made->linkedItems[0].itemId, color);
    QCOMPARE(made->linkedItems[0].speedSliderValue, qint16(0));
    QCOMPARE(made->linkedItems[1].itemId, generator);
    QCOMPARE(made->linkedItems[1].speedSliderValue, qint16(40));
    QCOMPARE(made->linkedItems[1].faderSliderValue, qint16(-20));
    // Making the macro does not clear the selection.
    QCOMPARE(m_form->selection().size(), 4);
    Q_UNUSED(spare1);
    Q_UNUSED(spare2);
}

void TestBoardItems::presetButtons()
{
    addBoards();
    // Two fixtures, with four points on channel 0.
    saveEffect("Presets", 2, 4);
    GeneratorProject loaded;
    QVERIFY(m_app->generator()->loadProject("Presets", loaded, false));
    // A plain dimmer channel loads back as TypeSingle.
    QCOMPARE(loaded.channels[0].Type, qint32(GeneratorChannel::TypeSingle));

    m_form->addGeneratorPresetButtons(0, 0, "Presets", 0);
    QCOMPARE(ids(0).size(), 3);
    // Unnamed points are labelled "Preset :" plus their 1-based index; point 1 carries its own
    // name.
    const QStringList names = {"Preset :1", "Half", "Preset :3"};
    for (int i = 0; i < 3; ++i) {
        const BoardItem *button = item(ids(0).at(i));
        QCOMPARE(button->preset, qint16(i));
        QCOMPARE(button->mainChannel, qint16(0));
        QCOMPARE(button->name, QString("Presets"));
        QCOMPARE(button->presetName, names.at(i));
    }
    // No project, or no such channel: nothing.
    m_form->addGeneratorPresetButtons(0, 0, "Missing", 0);
    // Channel index 99 is past the project's channels.
    m_form->addGeneratorPresetButtons(0, 0, "Presets", 99);
    QCOMPARE(ids(0).size(), 3);
    QCOMPARE(m_form->getGeneratorChannelsList("Missing"), QStringList());
    QVERIFY(!m_form->getGeneratorChannelsList("Presets").isEmpty());
    QVERIFY(!m_form->getButtonPresetsList(ids(0).first(), 0).isEmpty());
}

void TestBoardItems::presetButtonsTakeTheirLevelColour()
{
    addBoards();
    m_red = QImage(4, 4, QImage::Format_RGB32);
    m_red.fill(Qt::red);
    m_black = QImage(4, 4, QImage::Format_RGB32);
    m_black.fill(Qt::black);
    // A gobo mode with two levels: open (0-127, red icon) and dark (128-255, black icon). The mode
    // is analysed again after the levels are appended.
    FixtureMode model = makeMode("gobo");
    FixtureLevel open;
    open.name = "open";
    open.start = 0;
    open.end = 127;
    open.icon = &m_red;
    FixtureLevel dark = open;
    dark.name = "dark";
    dark.start = 128;
    dark.end = 255;
    dark.icon = &m_black;
    model.channels[0].levels.append(open);
    model.channels[0].levels.append(dark);
    Fixtures::analyseModeChannels(&model);
    Fixture fixture;
    fixture.id = "g";
    fixture.name = "Gobo";
    fixture.universe = 1;
    fixture.address = 1;
    fixture.start = 0;
    fixture.mode = m_app->fixtures()->cacheMode(std::move(model));
    m_app->fixtures()->addFixture(fixture);

    Generator *generator = m_app->generator();
    GeneratorProject project;
    project.Duration = 1000;
    GeneratorFixture member;
    QVERIFY(generator->initFixture(member, "g"));
    project.fixtures.append(member);
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    int index = -1;
    // Keeps the last channel that has levels and "gobo" in its name.
    for (int i = 0; i < project.channels.size(); ++i) {
        if (project.channels[i].Type == GeneratorChannel::TypeSingleLevels
            && project.channels[i].name.contains("gobo"))
            index = i;
    }
    QVERIFY(index >= 0);
    GeneratorPoint first;
    // The values are scaled by 256: 10 << 8 is 2560 and 200 << 8 is 51200. Their upper bytes, 10
    // and 200, fall in open and dark, which is why the first button gets the red icon and the
    // second the black one.
    first.value = 10 << 8;
    GeneratorPoint second;
    second.time = 500;
    second.value = 200 << 8;
    project.channels[index].points = {first, second};
    QVERIFY(generator->saveProject("Gobos", project));

    GeneratorProject loaded;
    // Loaded with the third argument true, and the checks below expect the channel to carry an
    // icon.
    QVERIFY(generator->loadProject("Gobos", loaded, true));
    QVERIFY(loaded.channels[index].icon);
    // The channel's icon, from the icon cache the buttons read too: a
    // half-transparent blue gives opaque blue.
    QImage &channelIcon = *loaded.channels[index].icon;
    channelIcon = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    channelIcon.fill(QColor(0, 0, 255, 128));
    const QColor channelColour(Qt::blue);
    // First path segment of the channel's icon path; the open level's path is this folder plus
    // "/open".
    const QString folder = loaded.channels[index].iconPath.section('/', 0, 0);

    // A channel with levels: every point is a preset.
    m_form->addGeneratorPresetButtons(0, 0, "Gobos", short(index));
    QCOMPARE(ids(0).size(), 2);
    const BoardItem *red = item(ids(0).at(0));
    const BoardItem *black = item(ids(0).at(1));
    // The open button takes red as its colour. The dark button takes the channel icon's colour
    // instead, not the colour of its black icon.
    QCOMPARE(red->color, QColor(Qt::red));
    QCOMPARE(red->levelIconPath, folder + "/open");
    QCOMPARE(red->icon, m_red);
    QCOMPARE(black->icon, m_black);
    QCOMPARE(black->color, channelColour);
    // The second point has no name, so it gets its 1-based label.
    QCOMPARE(black->presetName, QString("Preset :2"));
}

// ---- placing and ids ----

void TestBoardItems::movesAndIds()
{
    addBoards();
    const QString a = m_form->addColor(0, 2);
    const QString b = m_form->addColor(0, 2);
    const QString c = m_form->addColor(0, 2);
    // moveItem(page, board, from, to) moves a at index 0 to index 2 and rewrites every position:
    // [a, b, c] becomes [b, c, a].
    m_form->moveItem(0, 2, 0, 2);
    QCOMPARE(ids(2), QStringList({b, c, a}));
    QCOMPARE(item(b)->position, qint16(0));
    QCOMPARE(item(c)->position, qint16(1));
    QCOMPARE(item(a)->position, qint16(2));
    // Target index 9 is past the end, so the order stays.
    m_form->moveItem(0, 2, 0, 9);
    QCOMPARE(ids(2), QStringList({b, c, a}));

    // Onto a board of another type: nothing; onto its own: last.
    m_form->moveItemToPageBoard(b, 0, 1);
    QCOMPARE(ids(2), QStringList({b, c, a}));
    QVERIFY(ids(1).isEmpty());
    m_form->moveItemToPageBoard(b, 0, 2);
    QCOMPARE(ids(2), QStringList({c, a, b}));
    QCOMPARE(item(b)->position, qint16(2));

    // A renamed SPEED fader: its buttons, the running scene and the
    // selection follow.
    const QString speed = m_form->addSpeedFader(0, 1);
    const QString macro = m_form->addColor(0, 2);
    item(speed)->linkedItems.append(LinkedItem {a, 0, 0, 0});
    item(a)->masterSpeed = speed;
    m_form->selectItem(speed, true);
    // A trigger filed under the old id; after the rename it must name "master".
    m_app->midiTriggers()->insert(keyOf(trigger(speed, 11, 7)), trigger(speed, 11, 7));
    {
        // Live scenes are touched only under the live mutex.
        QMutexLocker locker(&m_live->mutex());
        LiveScene scene;
        scene.itemId = a;
        scene.masterSpeed = speed;
        m_live->getScenes().push_back(scene);
    }
    const BoardItem *record = item(speed);
    // Renaming to an id that already exists (c) is refused, and both items remain.
    QVERIFY(!m_form->changeItemId(speed, c));
    QVERIFY(item(speed) && item(c));
    QVERIFY(m_form->changeItemId(speed, "master"));
    QVERIFY(!item(speed));
    QCOMPARE(item("master"), record); // re-keyed, not copied
    QCOMPARE(record->id, QString("master"));
    QCOMPARE(ids(1), QStringList({"master"}));
    QCOMPARE(item(a)->masterSpeed, QString("master"));
    QCOMPARE(m_form->selection(), QStringList({"master"}));
    // This is the only trigger, so begin() reaches it.
    QCOMPARE(m_app->midiTriggers()->begin().value().itemId, QString("master"));
    {
        QMutexLocker locker(&m_live->mutex());
        QCOMPARE(m_live->getScenes().back().masterSpeed, QString("master"));
    }
    Q_UNUSED(macro);

    // A special item changes only its key.
    m_form->getItemData("bpmButton");
    QVERIFY(m_form->changeItemId("bpmButton", "tempo"));
    // After renaming, it still sits on no page (-1).
    QCOMPARE(item("tempo")->page, qint16(-1));
}

void TestBoardItems::renamedChannelFaderKeepsItsTrigger()
{
    addBoards();
    const QString fader = m_form->addChannelFader(0, 1);
    const MidiTrigger t = trigger(fader, 11, 21);
    m_app->midiTriggers()->insert(keyOf(t), t);
    // The rename happens first, so the trigger filed under the old id must follow to "house".
    QVERIFY(m_form->changeItemId(fader, "house"));
    {
        QMutexLocker locker(&m_live->mutex());
        // The fader is marked active in live so that incoming MIDI can move it.
        m_live->getActiveChannelFaders().insert("house");
    }
    // A message with command 11 and data 21 matches the trigger above.
    m_app->midiInMessage(0, 0, 11, 21, 127);
    QVERIFY(item("house")->value != 0);

    // The trigger must survive a save and reload still pointing at the new id, with no copy left
    // under the old one.
    QVERIFY(m_form->saveProject("Show"));
    QVERIFY(m_form->loadProject("Show"));
    const QList<MidiTrigger> kept = m_app->midiTriggers()->values(keyOf(t));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].itemId, QString("house"));
    // Resetting to 0 makes the effect of the second message visible.
    m_form->setFaderValue("house", 0);
    m_app->midiInMessage(0, 0, 11, 21, 64);
    QVERIFY(item("house")->value != 0);
}

// ---- settings ----

void TestBoardItems::sliders()
{
    addBoards();
    saveEffect("Three", 3);
    // "Many" reuses f0 to f2 from "Three" and patches 147 more fixtures.
    saveEffect("Many", 150);
    const QString three = m_form->addGeneratorButton(0, 0, "Three");
    const QString many = m_form->addGeneratorButton(0, 0, "Many");
    QVERIFY(!three.isEmpty() && !many.isEmpty());

    item(three)->speedSliderValue = 120;
    // false resets the value to 0 and sets a range of -400 to 400.
    m_form->setButtonSpeedSlider(three, false);
    QCOMPARE(item(three)->speedSliderValue, qint16(0));
    QCOMPARE(item(three)->speedSliderFrom, qint16(-400));
    QCOMPARE(item(three)->speedSliderTo, qint16(400));

    item(three)->faderSliderValue = 30;
    // true gives a range of 0 to 100, and the value 30 fits, so it is kept.
    m_form->setButtonFaderSlider(three, true);
    QCOMPARE(item(three)->faderSliderFrom, qint16(0));
    QCOMPARE(item(three)->faderSliderTo, qint16(100));
    QCOMPARE(item(three)->faderSliderValue, qint16(30));

    m_form->setButtonShiftSlider(three, true);
    QVERIFY(item(three)->shiftSlider);
    QCOMPARE(item(three)->shiftSliderFrom, qint16(0));
    QCOMPARE(item(three)->shiftSliderTo, qint16(33));
    QCOMPARE(item(three)->shiftSliderValue, qint16(12));
    // With 150 fixtures, the shift slider's upper end is 0.
    m_form->setButtonShiftSlider(many, true);
    QCOMPARE(item(many)->shiftSliderTo, qint16(0));

    // A main channel past the project's: the range, the value kept.
    item(many)->shiftSliderValue = 5;
    // Main channel 99 is past the project's channels; switching the shift slider on then leaves
    // the value 5 alone.
    m_form->setButtonMainChannel(many, 99);
    m_form->setButtonShiftSlider(many, true);
    QCOMPARE(item(many)->shiftSliderValue, qint16(5));

    m_form->setItemDuration(three, 90000);
    QCOMPARE(item(three)->duration, qint32(90000));
    // The picture name holds a space and a #. It is passed as a fully encoded file URL and stored
    // as a plain name relative to the light show folder.
    QVERIFY(writePicture(m_app->lightShowPath() + "a #1.png", "PNG"));
    QCOMPARE(
        m_form->setItemImage(three,
            QUrl::fromLocalFile(m_app->lightShowPath() + "a #1.png").toString(QUrl::FullyEncoded)),
        PictureFile::Accepted);
    QCOMPARE(item(three)->image, QString("a #1.png"));
}

// Each row names the file, what to write into it, how to hand it over, and the path the item
// should end up storing.
void TestBoardItems::itemImageTakesPicturesOnly_data()
{
    // "<show>" stands for the light show's folder, "<out>" for a folder
    // outside it.
    QTest::addColumn<QString>("file");
    // "png", "jpeg", "svg", "wav", "empty", "text", "broken" (a PNG whose
    // header is whole and body broken) or "none" (not written).
    QTest::addColumn<QString>("content");
    // true hands over a fully encoded file URL; false hands over a path, made relative to the show
    // folder when it lies inside it.
    QTest::addColumn<bool>("asUrl");
    // The item's stored path; empty: refused, the former one kept.
    QTest::addColumn<QString>("stored");

    // Pictures inside the show are stored relative to it; pictures outside are stored as absolute
    // paths.
    QTest::newRow("PNG inside the show, name with #") << "<show>pics/a #1.png"
                                                      << "png" << true << "pics/a #1.png";
    QTest::newRow("JPEG outside, name with % and #") << "<out>b 100% #2.jpg"
                                                     << "jpeg" << true << "<out>b 100% #2.jpg";
    QTest::newRow("SVG, name with colon, inside the show") << "<show>plan: c.svg"
                                                           << "svg" << true << "plan: c.svg";
    QTest::newRow("PNG as a path relative to the show") << "<show>pics/d.png"
                                                        << "png" << false << "pics/d.png";
    // Each row from here on expects a refusal.
    QTest::newRow("WAV") << "<out>a.wav"
                         << "wav" << true << QString();
    QTest::newRow("empty file") << "<out>empty.png"
                                << "empty" << true << QString();
    QTest::newRow("text named x.png") << "<out>x.png"
                                      << "text" << true << QString();
    QTest::newRow("PNG whose header is whole and body broken") << "<out>broken.png"
                                                               << "broken" << true << QString();
    QTest::newRow("missing file") << "<out>none.png"
                                  << "none" << true << QString();
    QTest::newRow("drive path of another system") << "C:/pics/e.png"
                                                  << "none" << false << QString();
}

void TestBoardItems::itemImageTakesPicturesOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(bool, asUrl);
    QFETCH(QString, stored);
    // A new folder outside the show for each row.
    QTemporaryDir outside;
    const QString show = m_app->lightShowPath();
    const QString out = outside.path() + "/";
    file.replace("<show>", show).replace("<out>", out);
    // <show> rows already store a relative path, so only <out> needs expanding.
    stored.replace("<out>", out);
    addBoards();
    m_form->addMacroButton(0, 0);
    const QString button = ids(0).last();
    // A picture is set first so that refused rows can show it is kept.
    QVERIFY(writePicture(show + "former.png", "PNG"));
    QCOMPARE(m_form->setItemImage(button, show + "former.png"), PictureFile::Accepted);
    QCOMPARE(item(button)->image, QString("former.png"));

    // "none" writes nothing, so the file does not exist.
    if (content == "png" || content == "jpeg")
        QVERIFY(writePicture(file, content.toUpper().toLatin1().constData()));
    else if (content == "svg")
        QVERIFY(writeFile(file,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect "
            "width=\"8\" height=\"8\"/></svg>"));
    else if (content == "wav")
        QVERIFY(writeFile(file, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0')));
    else if (content == "empty")
        QVERIFY(writeFile(file, QByteArray()));
    else if (content == "text")
        QVERIFY(writeFile(file, "not a picture\n"));
    else if (content == "broken")
        QVERIFY(writeFile(file, brokenpng::bytes()));

    // Relative or as-is paths for asUrl false; an encoded URL otherwise.
    const QString given = !asUrl ? (file.startsWith(show) ? file.mid(show.size()) : file)
                                 : QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    // NotAPicture is expected exactly when no stored path is given.
    QCOMPARE(m_form->setItemImage(button, given),
        stored.isEmpty() ? PictureFile::NotAPicture : PictureFile::Accepted);
    QCOMPARE(item(button)->image, stored.isEmpty() ? QString("former.png") : stored);

    // The list hands the picture's URL; handed back unchanged it stays, as
    // does a stored path that is not found here.
    const QString listed = m_form->getButtonsList(0, 0).last().toMap().value("image").toString();
    const QString image = item(button)->image;
    // A relative image resolves against the show folder.
    QCOMPARE(QUrl(listed).toLocalFile(), QDir::isAbsolutePath(image) ? image : show + image);
    QCOMPARE(m_form->setItemImage(button, listed), PictureFile::Accepted);
    QCOMPARE(item(button)->image, image);
    // A path that does not exist on this system, passed back through the list, must stay as it is.
    item(button)->image = "D:/elsewhere/f.png";
    QCOMPARE(m_form->setItemImage(
                 button, m_form->getButtonsList(0, 0).last().toMap().value("image").toString()),
        PictureFile::Accepted);
    QCOMPARE(item(button)->image, QString("D:/elsewhere/f.png"));
    // An empty path removes the picture.
    QCOMPARE(m_form->setItemImage(button, QString()), PictureFile::Accepted);
    QVERIFY(item(button)->image.isEmpty());
}

void TestBoardItems::coloursSelectionAndLinks()
{
    addBoards();
    m_form->addMacroButton(0, 0);
    const QString macro = ids(0).last();
    const QString fader = m_form->addDimmerFader(0, 1);
    const QString color = m_form->addColor(0, 2);
    const QString gone = m_form->addColor(0, 2);
    // The colour item is red; the macro and dimmer fader are blue.
    m_form->setItemColor(color, QColor(Qt::red));
    m_form->setItemColor(macro, QColor(Qt::blue));
    m_form->setItemColor(fader, QColor(Qt::blue));

    // Records every itemSelected signal.
    QSignalSpy selected(m_form, &BoardsForm::itemSelected);
    m_form->selectItem(color, true);
    // The selection is a list that keeps duplicates, and unselecting removes just one entry.
    m_form->selectItem(color, true);
    QCOMPARE(m_form->selection(), QStringList({color, color}));
    m_form->selectItem(color, false);
    QCOMPARE(m_form->selection(), QStringList({color}));
    // The last signal carries the colour item's page 0, board 2 and position 0, followed by 0.
    QCOMPARE(selected.last(), QVariantList({short(0), short(2), short(0), short(0)}));
    m_form->selectItem(color, true);
    m_form->selectItem(macro, true);
    m_form->selectItem(fader, true);
    // An invalid colour returns the macro to #aaaaaa and the fader to #888888 but leaves the
    // colour item red.
    m_form->setItemsColor(QColor());
    QCOMPARE(item(macro)->color, QColor("#aaaaaa"));
    QCOMPARE(item(fader)->color, QColor("#888888"));
    QCOMPARE(item(color)->color, QColor(Qt::red));
    // A valid colour reaches every selected item, the colour item included.
    m_form->setItemsColor(QColor(Qt::green));
    QCOMPARE(item(color)->color, QColor(Qt::green));
    m_form->setItemColor(color, QColor(Qt::red));

    selected.clear();
    // One signal is sent per selected item, three here.
    m_form->unselectItems();
    QCOMPARE(selected.size(), 3);
    QVERIFY(m_form->selection().isEmpty());
    QVERIFY(!item(color)->selected);

    m_form->selectItem(gone, true);
    m_form->selectItem(color, true);
    // The macro's links are rebuilt from the selection: gone, then color.
    m_form->updateMacroButton(macro);
    // The label reads the current colour, so a change after linking shows as #12abcd.
    m_form->setItemColor(gone, QColor(0x12, 0xab, 0xcd));
    QCOMPARE(m_form->getItemLinkedList(macro),
        QStringList({"Colors board 1 - Color - #12abcd", "Colors board 1 - Color - #ff0000"}));
    // The first link's item goes: its row stays, and deleting row 0 removes
    // that link, not the red one.
    m_form->delColor(gone);
    // Once the linked item is deleted, its row shows the bare id.
    QCOMPARE(
        m_form->getItemLinkedList(macro), QStringList({gone, "Colors board 1 - Color - #ff0000"}));
    m_form->delItemLinkedButton(macro, 0);
    QCOMPARE(m_form->getItemLinkedList(macro), QStringList({"Colors board 1 - Color - #ff0000"}));

    // A SPEED fader's link: the button loses its master speed.
    const QString speed = m_form->addSpeedFader(0, 1);
    item(speed)->linkedItems.append(LinkedItem {macro, 0, 0, 0});
    item(macro)->masterSpeed = speed;
    // Deleting a SPEED fader's link row 0 also clears the linked button's master speed.
    m_form->delItemLinkedButton(speed, 0);
    QVERIFY(item(macro)->masterSpeed.isEmpty());
    QVERIFY(item(speed)->linkedItems.isEmpty());
}

// ---- triggers and feedback ----

void TestBoardItems::itemTriggersAndFeedback()
{
    addBoards();
    // A special control comes to exist on first request, once.
    const int before = m_form->items().size();
    // Special items get key 0 and page and board -1.
    const QVariantMap data = m_form->getItemData("bpmButton");
    QCOMPARE(data.value("id").toString(), QString("bpmButton"));
    QCOMPARE(data.value("key").toInt(), 0);
    QCOMPARE(item("bpmButton")->page, qint16(-1));
    QCOMPARE(item("bpmButton")->board, qint16(-1));
    // A second request creates nothing new.
    m_form->getItemData("bpmButton");
    QCOMPARE(m_form->items().size(), before + 1);

    const QString fader = m_form->addDimmerFader(0, 1);
    const QString other = m_form->addDimmerFader(0, 1);
    m_form->addItemMidiOutMessage(fader);
    // A new out message starts with command 0 and both data2 values at -1.
    QVariantMap entry = m_form->getItemMidiOutList(fader).value(0).toMap();
    QCOMPARE(entry.value("command").toUInt(), 0u);
    QCOMPARE(entry.value("data2On").toInt(), -1);
    QCOMPARE(entry.value("data2Off").toInt(), -1);
    // -2 is stored as given.
    m_form->setItemMidiOutData2On(fader, 0, -2);
    m_form->setItemMidiOutData1(fader, 0, 64);
    entry = m_form->getItemMidiOutList(fader).value(0).toMap();
    QCOMPARE(entry.value("data2On").toInt(), -2);
    QCOMPARE(entry.value("data1").toUInt(), 64u);

    // Learnt: a control change and a note-off replace the fader's triggers;
    // another item's trigger under the same key stays.
    QMultiHash<MidiKey, MidiTrigger> &triggers = *m_app->midiTriggers();
    // The fader's old note-on trigger, which learning must remove.
    const MidiTrigger old = trigger(fader, 9, 1);
    triggers.insert(keyOf(old), old);
    const MidiTrigger cc = trigger(QString(), 11, 5);
    const MidiTrigger off = trigger(QString(), 8, 6);
    // Another item's trigger under the control-change key, which learning must keep.
    triggers.insert(keyOf(cc), trigger(other, 11, 5));
    MidiTrigger learntCc = cc;
    learntCc.data2On = learntCc.data2Off = -1;
    m_app->midiLearntMessages()->insert(keyOf(cc), learntCc);
    m_app->midiLearntMessages()->insert(keyOf(off), off);
    // Afterwards three triggers remain: other's control change plus the fader's control change and
    // note-off, and none under the old key.
    m_form->setItemLearntMidiTriggers(fader);
    QCOMPARE(triggers.size(), 3);
    QCOMPARE(triggers.count(keyOf(old)), 0);
    QCOMPARE(triggers.count(keyOf(cc)), 2);
    QCOMPARE(triggers.value(keyOf(off)).itemId, fader);
    const QVariantList listed = m_form->getItemMidiTriggersList(fader);
    QCOMPARE(listed.size(), 2);
    QStringList commands;
    for (const QVariant &v : listed)
        commands.append(v.toMap().value("command").toString());
    commands.sort();
    QCOMPARE(commands, QStringList({"Control change", "Note off"}));

    // The key is passed as an int; only the fader's trigger under that key gets control -1, and
    // other's keeps 0.
    m_form->setItemMidiTriggerControl(fader, int(keyOf(cc)), -1);
    for (auto it = triggers.find(keyOf(cc)); it != triggers.end() && it.key() == keyOf(cc); ++it)
        QCOMPARE(it.value().control, qint8(it.value().itemId == fader ? -1 : 0));

    // Feedback: learnt and cloned leave the note-off out.
    m_form->setItemLearntMidiOut(fader);
    QCOMPARE(m_form->getItemMidiOutList(fader).size(), 1);
    QCOMPARE(m_form->getItemMidiOutList(fader).value(0).toMap().value("command").toUInt(), 11u);
    // After a blank message is added, the clone leaves one entry whose data1 is 5, the learnt
    // control change's.
    m_form->addItemMidiOutMessage(fader);
    m_form->setItemMidiOutClone(fader);
    QCOMPARE(m_form->getItemMidiOutList(fader).size(), 1);
    QCOMPARE(m_form->getItemMidiOutList(fader).value(0).toMap().value("data1").toUInt(), 5u);
    m_form->addItemMidiOutMessage(other);
    // bpmButton has no triggers, so cloning leaves its list empty.
    m_form->setItemMidiOutClone("bpmButton");
    QVERIFY(m_form->getItemMidiOutList("bpmButton").isEmpty());
    m_form->delItemMidiOut(fader);
    QVERIFY(m_form->getItemMidiOutList(fader).isEmpty());
}

// ---- ids that name nothing, indexes out of range ----

void TestBoardItems::unknownIdsChangeNothing_data()
{
    // The row index selects the matching case in the switch below, so the name list and the cases
    // must stay in the same order.
    QTest::addColumn<int>("operation");
    const char *names[] = {"setItemName", "setButtonSpeedSlider", "changeItemId",
        "moveItemToPageBoard", "selectItem", "getItemLinkedList",
        "delItemLinkedButton out of range", "moveItem out of range", "getItemMidiTriggersList",
        "setItemLearntMidiTriggers", "getItemMidiOutList", "addItemMidiOutMessage",
        "setItemMidiOutCommand out of range", "setItemMidiOutClone", "delItemMidiOut",
        "setItemsColor none selected", "addMacroButton no board", "getButtonChannelsList"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestBoardItems::unknownIdsChangeNothing()
{
    QFETCH(int, operation);
    addBoards();
    // Setup: a colour with one default out message, a learnt message under key 1, and a speed
    // fader linked to the colour. The counts and a copy of the colour are taken for the checks
    // after the operation.
    const QString color = m_form->addColor(0, 2);
    m_form->addItemMidiOutMessage(color);
    m_app->midiLearntMessages()->insert(1, trigger(QString(), 9, 1));
    const QString fader = m_form->addSpeedFader(0, 1);
    item(fader)->linkedItems.append(LinkedItem {color, 0, 0, 0});
    const int items = m_form->items().size();
    const QStringList colors = ids(2);
    const BoardItem snapshot = *item(color);

    const QString nobody = "nobody";
    switch (operation) {
    case 0:
        m_form->setItemName(nobody, "x");
        break;
    case 1:
        m_form->setButtonSpeedSlider(nobody, false);
        break;
    case 2:
        QVERIFY(!m_form->changeItemId(nobody, "other"));
        break;
    case 3:
        m_form->moveItemToPageBoard(nobody, 0, 2);
        break;
    case 4:
        m_form->selectItem(nobody, true);
        break;
    case 5:
        QVERIFY(m_form->getItemLinkedList(nobody).isEmpty());
        break;
    case 6:
        // The fader has one link, so rows 5 and -1 are both out of range.
        m_form->delItemLinkedButton(fader, 5);
        m_form->delItemLinkedButton(fader, -1);
        break;
    case 7:
        // First a target past the single colour item, then page 3.
        m_form->moveItem(0, 2, 0, 3);
        m_form->moveItem(3, 2, 0, 0);
        break;
    case 8:
        QVERIFY(m_form->getItemMidiTriggersList(nobody).isEmpty());
        break;
    case 9:
        m_form->setItemLearntMidiTriggers(nobody);
        break;
    case 10:
        QVERIFY(m_form->getItemMidiOutList(nobody).isEmpty());
        break;
    case 11:
        m_form->addItemMidiOutMessage(nobody);
        break;
    case 12:
        // Only message 0 exists.
        m_form->setItemMidiOutCommand(color, 1, 9);
        m_form->setItemMidiOutCommand(color, -1, 9);
        break;
    case 13:
        m_form->setItemMidiOutClone(nobody);
        break;
    case 14:
        m_form->delItemMidiOut(nobody);
        break;
    case 15:
        // Nothing is selected at this point.
        m_form->setItemsColor(QColor(Qt::green));
        break;
    case 16:
        // Board 9 on page 0, then page 4.
        m_form->addMacroButton(0, 9);
        m_form->addMacroButton(4, 0);
        break;
    case 17:
        QVERIFY(m_form->getButtonChannelsList(nobody).isEmpty());
        break;
    default:
        QFAIL("no such operation");
    }
    // Every case must leave the items, the colour board, the link, the selection, the triggers and
    // the colour's fields as they were.
    QCOMPARE(m_form->items().size(), items);
    QVERIFY(!item(nobody));
    QCOMPARE(ids(2), colors);
    QCOMPARE(item(fader)->linkedItems.size(), 1);
    QVERIFY(m_form->selection().isEmpty());
    QVERIFY(m_app->midiTriggers()->isEmpty());
    const BoardItem *now = item(color);
    QCOMPARE(now->name, snapshot.name);
    QCOMPARE(now->color, snapshot.color);
    QCOMPARE(now->position, snapshot.position);
    QCOMPARE(now->midiOutMessages.size(), 1);
    QCOMPARE(now->midiOutMessages[0].command, quint8(0));
}

// ---- feedback sent on deletion ----

namespace {
// A MIDI input port of the test: collects what arrives on it.
struct Monitor
{
    // A JACK input named "Test Monitor" with a virtual port "in", which the App's MIDI out setting
    // names as "Test Monitor:in".
    Monitor()
        : port(RtMidi::UNIX_JACK, "Test Monitor")
    {
        // Keeps sysex, timing and active sensing, so every message that arrives is recorded.
        port.ignoreTypes(false, false, false);
        port.setCallback(&Monitor::received, this);
        port.openVirtualPort("in");
    }
    // Runs on RtMidi's thread, so it appends under the mutex.
    static void received(double, std::vector<unsigned char> *message, void *self)
    {
        auto *monitor = static_cast<Monitor *>(self);
        QMutexLocker locker(&monitor->mutex);
        monitor->messages.push_back(*message);
    }
    // Returns a copy under the lock and leaves the recorded messages in place.
    std::vector<std::vector<unsigned char>> take()
    {
        QMutexLocker locker(&mutex);
        return messages;
    }
    RtMidiIn port;
    QMutex mutex;
    std::vector<std::vector<unsigned char>> messages;
};
} // namespace

void TestBoardItems::deletedFeedbackDarkensTheController()
{
    // The old App is dropped before the JACK variables change, so the next one opens MIDI on this
    // server.
    m_app.reset();
    // A server of our own name, so parallel runs never meet.
    const QString name = QString("corvalux-items-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate());
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    QProcess jack;
    jack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No realtime, the server named above, and the dummy driver, so no sound hardware is needed.
    jack.start("jackd", {"-r", "-n", name, "-d", "dummy"});
    // Destroys the App first so its ports close before the server stops; jackd is terminated, then
    // killed if it is still running after 5 s.
    const auto stopJack = qScopeGuard([&] {
        m_app.reset();
        jack.terminate();
        if (!jack.waitForFinished(5000)) {
            jack.kill();
            jack.waitForFinished(5000);
        }
        qunsetenv("JACK_DEFAULT_SERVER");
    });
    bool running = false;
    // RtMidi crashes opening a port without a server: wait until it answers.
    QDeadlineTimer deadline(30000);
    // Polls jack_lsp every 100 ms until it exits with code 0, jackd stops, or 30 s pass.
    while (
        jack.waitForStarted(10000) && !deadline.hasExpired() && jack.state() == QProcess::Running) {
        QProcess probe;
        probe.start("jack_lsp", {});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            running = true;
            break;
        }
        QThread::msleep(100);
    }
    if (!running || App::midiApiName() != "jack")
        QSKIP("no JACK MIDI here");

    // Made before the App, so the port already exists when the App opens its output.
    auto monitor = std::make_unique<Monitor>();
    {
        // The block scope ends the QSettings object, writing param.ini before the App reads it.
        QSettings settings(m_data.path() + "/param.ini", QSettings::IniFormat);
        settings.setValue("Midi/MIDIOUTDEVICE_0", "Test Monitor:in");
    }
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    m_form = m_app->boardsForm();
    addBoards();
    const QString fader = m_form->addDimmerFader(0, 1);
    // Note on, note off, control change, program change, pitch wheel.
    const QList<QPair<int, int>> messages = {{9, 60}, {8, 61}, {11, 7}, {12, 3}, {14, 0}};
    for (int i = 0; i < messages.size(); ++i) {
        m_form->addItemMidiOutMessage(fader);
        // Every message uses channel 2 and has data2Off set to 99.
        m_form->setItemMidiOutChannel(fader, short(i), 2);
        m_form->setItemMidiOutCommand(fader, short(i), short(messages[i].first));
        m_form->setItemMidiOutData1(fader, short(i), short(messages[i].second));
        m_form->setItemMidiOutData2Off(fader, short(i), 99);
    }
    // Deleting sends only note on 60, control change 7 and program change 3, each on channel 2
    // with a last byte of 0. Note off and pitch wheel send nothing.
    m_form->delItemMidiOut(fader);
    QVERIFY(m_form->getItemMidiOutList(fader).isEmpty());
    // Waits for three messages, then 200 ms more, so that any extra one would show up in the exact
    // comparison.
    QTRY_COMPARE_WITH_TIMEOUT(monitor->take().size(), std::size_t(3), 10000);
    QTest::qWait(200);
    const std::vector<std::vector<unsigned char>> expected
        = {{0x92, 60, 0}, {0xB2, 7, 0}, {0xC2, 3, 0}};
    QCOMPARE(monitor->take(), expected);
}

QTEST_MAIN(TestBoardItems)
#include "tst_boarditems.moc"
