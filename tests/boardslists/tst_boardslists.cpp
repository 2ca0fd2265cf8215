/*
 * Exercises the boards form of a lighting app, where pages hold boards, each board holds an
 * ordered list of item ids, and a shared item table records each item's page, board and position.
 * Before every test, init builds a fresh App over the shared temporary data folder and patches two
 * fixtures, and cleanup destroys it, so no project or engine state carries from one test to the
 * next. Helpers build projects of a given shape, save one-channel generator effects for buttons to
 * play, and snapshot or check that the item table and the board lists agree. Reads of project and
 * engine state take the Live mutex because the engine's worker changes them while tests run.
 */
#include "AnalysedMode.h"
#include "App.h"
#include "BoardTypes.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Groups.h"
#include "Live.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <algorithm>
#include <atomic>
#include <memory>

namespace {
// Builds an analysed mode from a comma-separated channel list and names its model after that list,
// e.g. "dimmer,gobo" gives the model "Model dimmer,gobo".
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model " + channels);
}

// One generator curve point; saveEffect places two of these with the same level so the curve stays
// flat over its whole length.
GeneratorPoint point(qint32 time, qint32 y)
{
    GeneratorPoint p;
    p.time = time;
    p.y = y;
    return p;
}

// Sorting lets a map's keys be compared with an expected list whatever order the map yields them
// in.
QStringList sortedKeys(const QVariant &map)
{
    QStringList keys = map.toMap().keys();
    keys.sort();
    return keys;
}

// Takes the list by value so callers can pass temporaries and get a sorted copy back.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// The patch: absolute start channels.
constexpr int kRgb = 0; // red, green, blue
// Fixture 5 covers channels 20 and 21, so its gobo is read back at kWash + 1. Fixture 1's blue is
// at kRgb + 2.
constexpr int kWash = 20; // dimmer, gobo

// The shape of a project: per page, per board, the number of items.
using Shape = QList<QList<int>>;
} // namespace

// QtTest fixture. Each private slot is a test, and each _data slot feeds rows to the test of the
// same name. initTestCase runs once, and init and cleanup run around every test.
class TestBoardsLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Lists
    void entryKeys_data();
    void entryKeys();
    void listValues();
    void imageUrls_data();
    void imageUrls();

    // Pages and boards
    void addBoardAndPage();
    void delPageMovesLaterPages();
    void delBoardReleasesAndDeletes();
    void delBoardRenumbersLaterBoards();
    void movesAtTheEdgesChangeNothing_data();
    void movesAtTheEdgesChangeNothing();
    void movesSwapPagesAndBoards();
    void changeBoardPage();
    void boardSettings();
    void colourBoards();
    void delItemsByKind();
    void saveProject();
    void unknownIndexesAndIds_data();
    void unknownIndexesAndIds();
    void editsWhileAChasePlays();

private:
    // Builds pages of boards of the given types with n items each; returns
    // the item ids per page and board.
    QList<QList<QStringList>> build(const Shape &shape, quint8 type = 0);
    // Defined below: the path decides the item type.
    QString addButton(qint16 page, qint16 board, const QString &path = QString());
    void saveEffect(
        const QString &name, const QString &fixtureId, const QString &channel, int level);
    // Every listed item carries its page, board and position; special items
    // sit on no board; no item is listed twice or left unlisted.
    void checkInvariant();
    // Page names, board names and item ids, for "nothing changed".
    QString snapshot();
    // Looks an item up without creating it. The deletion tests read a null result as "the item is
    // gone".
    BoardItem *item(const QString &id) { return m_form->items().value(id); }
    // Returns the form's live project by reference, so tests can also edit pages and boards
    // directly, as listValues does with a dangling id.
    BoardsProject &project() { return m_form->getBoardsProject(); }
    bool hasScene(const QString &id);
    bool scenesLeft();
    // Items made this way sit on no board. checkInvariant accepts an item with page -1 only if its
    // board is -1 too.
    void addSpecial(const QString &id)
    {
        // obtain adds the id to the table if it is absent. Both indexes are then set to -1
        // together.
        BoardItem &special = m_form->items().obtain(id);
        special.page = special.board = -1;
    }

    // Created once with the test object, so every test's App works in the same folder.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Rebuilt in each init from the data folder and the held port.
    AppConfig m_config;
    // Owns everything the tests touch. m_form and m_live point into it and are valid only between
    // init and cleanup.
    std::unique_ptr<App> m_app;
    BoardsForm *m_form = nullptr;
    Live *m_live = nullptr;
    // A small non-null image, used to check that a button's icon comes back out of the list
    // unchanged and flags isIcon.
    QImage m_levelIcon;
};

void TestBoardsLists::initTestCase()
{
    // Set before any App exists, so whatever the App derives from the application identity is
    // fixed for every test.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    m_levelIcon = QImage(4, 4, QImage::Format_ARGB32);
    m_levelIcon.fill(Qt::green);
}

void TestBoardsLists::init()
{
    // Gives App the temporary folder for its data and the held port as its Art-Net destination.
    m_config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    m_form = m_app->boardsForm();
    m_live = m_app->live();

    Fixtures *fixtures = m_app->fixtures();
    // Patches a fixture in universe 1 whose 1-based address is its 0-based start plus one, e.g.
    // start 20 gives address 21. The mode goes through the fixture cache before the fixture is
    // added.
    auto add = [&](const QString &id, int start, const QString &channels) {
        Fixture fixture;
        fixture.id = id;
        fixture.name = "Fixture " + id;
        fixture.universe = 1;
        fixture.address = qint16(start + 1);
        fixture.start = qint16(start);
        fixture.mode = fixtures->cacheMode(makeMode(channels));
        fixtures->addFixture(fixture);
    };
    add("1", kRgb, "red,green,blue");
    add("5", kWash, "dimmer,gobo");
    // Run after the patch so App's universe count covers the fixtures just added.
    m_app->updateNbUniverses();
    m_app->streamDMXFlags()[4] = true;
}

void TestBoardsLists::cleanup()
{
    // Tearing App down after every test ends any playing scenes and drops the project before the
    // next init.
    m_app.reset();
}

// Returns ids[page][board][position], e.g. shape {{2, 0}} gives one page whose board 0 has two ids
// and whose board 1 has none. Item names encode their place, such as "P0B1I2".
QList<QList<QStringList>> TestBoardsLists::build(const Shape &shape, quint8 type)
{
    // newProject leaves a single page, which is why the loop below adds pages only from the second
    // one on.
    m_form->newProject();
    for (int p = 1; p < shape.size(); ++p)
        m_form->addPage();
    QList<QList<QStringList>> ids;
    for (int p = 0; p < shape.size(); ++p) {
        ids.append(QList<QStringList>());
        for (int count : shape.at(p)) {
            // The returned board index is used directly to index ids[p]. This holds because each
            // page starts empty and addBoard appends; a -1 from a failed addBoard would not fit
            // that indexing.
            const qint16 board = m_form->addBoard(qint16(p), type);
            ids[p].append(QStringList());
            for (int i = 0; i < count; ++i) {
                BoardItem button;
                button.name = QString("P%1B%2I%3").arg(p).arg(board).arg(i);
                // addItem returns the new item's id, which is recorded in position order.
                ids[p][board].append(m_form->addItem(qint16(p), board, button));
            }
        }
    }
    return ids;
}

// An empty path makes a type-0 button. Any path makes a type-1 button that names a saved generator
// effect, which is how the tests give buttons something to play.
QString TestBoardsLists::addButton(qint16 page, qint16 board, const QString &path)
{
    BoardItem button;
    button.type = path.isEmpty() ? 0 : 1;
    button.path = path;
    return m_form->addItem(page, board, button);
}

// Saves a generator effect, Duration 1000, on one fixture where only the named channel is selected
// and held at level throughout. The level is shifted left by 8, e.g. 77 gives 19712, and the tests
// then read 77 back on the DMX output.
void TestBoardsLists::saveEffect(
    const QString &name, const QString &fixtureId, const QString &channel, int level)
{
    Generator *generator = m_app->generator();
    GeneratorProject effect;
    effect.Duration = 1000;
    GeneratorFixture member;
    // QVERIFY in a helper only returns from the helper. The failure is recorded, but the calling
    // test goes on.
    QVERIFY(generator->initFixture(member, fixtureId));
    effect.fixtures.append(member);
    // Fixtures are renumbered before the channels are created, and points are initialised before
    // the loop overwrites the chosen channel's curve.
    effect.renumberFixtures();
    generator->createChannels(effect, false);
    effect.initFixturesPoints();
    for (GeneratorChannel &c : effect.channels) {
        if (c.name != channel)
            continue;
        c.Selected = true;
        c.points = {point(0, level << 8), point(65535, level << 8)};
        // The same curve is copied into each fixture's copy of the channel, found by the channel's
        // index.
        for (GeneratorFixture &f : effect.fixtures)
            f.channels[c.index].points = c.points;
    }
    QVERIFY(generator->saveProject(name, effect));
}

// Runs under the Live mutex so the worker cannot move items mid-check. The set catches an id
// listed twice across all boards, and each listed item's page, board and position must match where
// it was found.
void TestBoardsLists::checkInvariant()
{
    QMutexLocker locker(&m_live->mutex());
    QSet<QString> listed;
    const QList<BoardPage> &pages = project().pages;
    for (int p = 0; p < pages.size(); ++p) {
        for (int b = 0; b < pages[p].boards.size(); ++b) {
            const QStringList &ids = pages[p].boards[b].itemIds;
            for (int k = 0; k < ids.size(); ++k) {
                const BoardItem *listedItem = item(ids[k]);
                QVERIFY2(listedItem, qPrintable("no item " + ids[k]));
                QCOMPARE(int(listedItem->page), p);
                QCOMPARE(int(listedItem->board), b);
                QCOMPARE(int(listedItem->position), k);
                QVERIFY2(!listed.contains(ids[k]), qPrintable("listed twice " + ids[k]));
                listed.insert(ids[k]);
            }
        }
    }
    // Every item with a page must have been seen in some board list. Special items are exempt only
    // with both indexes at -1.
    for (const auto &[id, record] : project().items) {
        if (record.page == -1)
            QCOMPARE(int(record.board), -1);
        else
            QVERIFY2(listed.contains(id), qPrintable("unlisted " + id));
    }
}

// Serialises page names with their boards-per-line, board names with their item order, and every
// item's page, board and position, e.g. "Page 1(4){Buttons board 1[a,b]} a:0/0/0 b:0/0/1". Item
// names and other board settings are not part of the text.
QString TestBoardsLists::snapshot()
{
    QMutexLocker locker(&m_live->mutex());
    QString text;
    for (const BoardPage &page : std::as_const(project().pages)) {
        text += page.name + QString("(%1){").arg(page.maxBoardsInLine);
        for (const Board &board : page.boards)
            text += board.name + "[" + board.itemIds.join(',') + "]";
        text += "}";
    }
    for (const auto &[id, record] : project().items)
        text += QString(" %1:%2/%3/%4")
                    .arg(id)
                    .arg(record.page)
                    .arg(record.board)
                    .arg(record.position);
    return text;
}

// The engine's scene list is read under its mutex because the worker adds and removes scenes.
bool TestBoardsLists::hasScene(const QString &id)
{
    QMutexLocker locker(&m_live->mutex());
    return std::any_of(m_live->getScenes().begin(), m_live->getScenes().end(),
        [&](const LiveScene &scene) { return scene.itemId == id; });
}

// True while the engine still holds any scene, whichever item it belongs to.
bool TestBoardsLists::scenesLeft()
{
    QMutexLocker locker(&m_live->mutex());
    return !m_live->getScenes().empty();
}

// ---- Lists ----

void TestBoardsLists::entryKeys_data()
{
    // type is the board type index, 0 to 3, and the two lists are the exact key sets expected for
    // a board and for one of its items.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("boardKeys");
    QTest::addColumn<QStringList>("itemKeys");

    // Keys shared by every board type. Each row adds its type's own board keys to these.
    const QStringList common {"page", "board", "name", "type", "maxItemsInLine", "model"};
    QTest::newRow("buttons")
        << 0 << (common + QStringList {"solo", "radio", "chase", "fadeInTime", "fadeOutTime"})
        << QStringList {"id", "name", "selected", "color", "image", "picture", "isIcon", "icon",
               "type", "path", "pressed", "nbLoops", "duration", "priority", "flash", "autoStart",
               "htp", "relative", "fadeIn", "fadeOut", "faderSlider", "faderSliderFrom",
               "faderSliderTo", "faderSliderValue", "key", "speedSlider", "speedSliderFrom",
               "speedSliderTo", "speedSliderValue", "mainChannel", "shiftSlider", "shiftSliderFrom",
               "shiftSliderTo", "shiftSliderValue", "preset", "presetName", "speedMode",
               "speedStep", "speedTrigger"};
    QTest::newRow("faders") << 1 << common
                            << QStringList {"id", "name", "selected", "color", "image", "picture",
                                   "type", "control", "from", "to", "value"};
    QTest::newRow("colors") << 2 << (common + QStringList {"group", "color", "activated"})
                            << QStringList {"id", "selected", "color", "pressed", "key"};
    QTest::newRow("spots") << 3 << (common + QStringList {"fixture", "pan", "tilt", "activated"})
                           << QStringList {"id", "name", "selected", "color", "pressed", "key",
                                  "pan", "tilt"};
}

void TestBoardsLists::entryKeys()
{
    QFETCH(int, type);
    QFETCH(QStringList, boardKeys);
    QFETCH(QStringList, itemKeys);
    // Counting the expected keys guards the tables themselves, e.g. buttons have 6 common plus 5
    // own keys for 11, and faders have the 6 common keys only.
    QCOMPARE(boardKeys.size(), QList<int>({11, 6, 9, 10}).at(type));
    QCOMPARE(itemKeys.size(), QList<int>({39, 11, 5, 8}).at(type));

    // A board without items first, then with one.
    QCOMPARE(m_form->addBoard(0, qint16(type)), qint16(0));
    QVariantList boards = m_form->getBoardsList(0);
    QCOMPARE(boards.size(), 1);
    QCOMPARE(sortedKeys(boards[0]), sorted(boardKeys));
    // With no items, the board's model is an empty list, not a missing key.
    QVERIFY(boards[0].toMap()["model"].toList().isEmpty());

    // A default-built item is added to the board whatever its type, so one entry is listed.
    m_form->addItem(0, 0, BoardItem());
    boards = m_form->getBoardsList(0);
    const QVariantMap board = boards[0].toMap();
    // The page goes out as a plain int even though the form's methods take qint16.
    QCOMPARE(board["page"].typeId(), int(QMetaType::Int));
    QCOMPARE(board["type"], QVariant(type));
    const QVariantList model = board["model"].toList();
    QCOMPARE(model.size(), 1);
    QCOMPARE(sortedKeys(model[0]), sorted(itemKeys));
    // The model is the board type's item list.
    const QVariantList direct
        = QList<QVariantList>({m_form->getButtonsList(0, 0), m_form->getFadersList(0, 0),
                                  m_form->getColorsList(0, 0), m_form->getSpotsList(0, 0)})
              .at(type);
    QCOMPARE(model, direct);
    // Listing creates nothing.
    QCOMPARE(m_form->items().size(), 1);
}

void TestBoardsLists::listValues()
{
    // A page without boards.
    QVERIFY(m_form->getBoardsList(0).isEmpty());
    // Adds page 1 without boards. It is checked at the end for an empty list.
    m_form->addPage();

    // Spots board: no fixture, an unpatched one, then patched.
    const qint16 spots = m_form->addBoard(0, 3);
    // Re-reads the board list on every call, so the fixture name is looked up again after the
    // patch below.
    auto spotFixture = [&] { return m_form->getBoardsList(0)[spots].toMap()["fixture"]; };
    QCOMPARE(spotFixture(), QVariant(QString()));
    // Id "9" is not patched yet, so the board still lists an empty fixture name.
    m_form->setBoardFixture(0, spots, "9");
    QCOMPARE(spotFixture(), QVariant(QString()));
    Fixture fixture;
    fixture.id = "9";
    fixture.name = "Mover 9";
    fixture.universe = 1;
    fixture.address = 101;
    fixture.start = 100;
    m_app->fixtures()->addFixture(fixture);
    QCOMPARE(spotFixture(), QVariant(QString("Mover 9")));
    // 65535 would read as -1 if it passed through a signed 16-bit value. Both the board's pan and
    // the spot's pan must come back as 65535.
    m_form->setBoardSpot(0, spots, 65535, 12);
    const QVariantMap spotBoard = m_form->getBoardsList(0)[spots].toMap();
    QCOMPARE(spotBoard["pan"], QVariant(65535));
    QCOMPARE(spotBoard["pan"].typeId(), int(QMetaType::Int));
    const QString spot = m_form->addSpot(0, spots);
    m_form->setSpotPanTilt(spot, 65535, 1);
    QCOMPARE(m_form->getSpotsList(0, spots)[0].toMap()["pan"], QVariant(65535));

    // Colours board: the base colour while an item is pressed.
    const qint16 colors = m_form->addBoard(0, 2);
    // Red is the base colour. Pressing the blue item changes the board's currentColor, but the
    // list keeps reporting the base colour.
    m_form->setBoardColor(0, colors, QColor(Qt::red));
    const QString color = m_form->addColor(0, colors);
    item(color)->color = QColor(Qt::blue);
    m_form->pressColor(color);
    QCOMPARE(project().pages[0].boards[colors].currentColor, QColor(Qt::blue));
    const QVariantMap colorBoard = m_form->getBoardsList(0)[colors].toMap();
    QCOMPARE(colorBoard["color"], QVariant(QColor(Qt::red)));
    QCOMPARE(colorBoard["model"].toList()[0].toMap()["pressed"], QVariant(true));
    QCOMPARE(colorBoard["model"].toList()[0].toMap()["color"], QVariant(QColor(Qt::blue)));

    // Buttons: the float, the signed preset, the icons.
    const qint16 buttons = m_form->addBoard(0, 0);
    const QString plain = addButton(0, buttons);
    const QString preset = addButton(0, buttons);
    // speedStep must reach the list as a float, not widened to double.
    item(plain)->speedStep = 0.25f;
    item(preset)->preset = 2;
    item(preset)->presetName = "Open";
    item(preset)->icon = m_levelIcon;
    const QVariantList list = m_form->getButtonsList(0, buttons);
    const QVariantMap first = list[0].toMap();
    QCOMPARE(first["speedStep"].typeId(), int(QMetaType::Float));
    QCOMPARE(first["speedStep"].toFloat(), 0.25f);
    // An unset preset is listed as -1, the signed speed slider starts at -100, and no icon or
    // image means isIcon false, a null image and an empty string.
    QCOMPARE(first["preset"], QVariant(-1));
    QCOMPARE(first["speedSliderFrom"], QVariant(-100));
    QCOMPARE(first["isIcon"], QVariant(false));
    QVERIFY(first["icon"].value<QImage>().isNull());
    QCOMPARE(first["image"], QVariant(QString()));
    const QVariantMap second = list[1].toMap();
    QCOMPARE(second["preset"], QVariant(2));
    QCOMPARE(second["presetName"], QVariant(QString("Open")));
    QCOMPARE(second["isIcon"], QVariant(true));
    QCOMPARE(second["icon"].value<QImage>(), m_levelIcon);

    // A fader's signed range; an id without item is skipped.
    const qint16 faders = m_form->addBoard(0, 1);
    const QString dimmer = m_form->addDimmerFader(0, faders);
    // An id without an item is slipped into the list to check that listing skips it and creates
    // nothing. It is removed afterwards so later checks see consistent boards.
    project().pages[0].boards[faders].itemIds.append("ghost");
    const QVariantList faderList = m_form->getFadersList(0, faders);
    QCOMPARE(faderList.size(), 1);
    QCOMPARE(faderList[0].toMap()["from"], QVariant(-100));
    QCOMPARE(faderList[0].toMap()["id"], QVariant(dimmer));
    QVERIFY(!m_form->items().contains("ghost"));
    project().pages[0].boards[faders].itemIds.removeLast();

    // The page count gives an empty list, and so does page 1 (no boards).
    QVERIFY(m_form->getBoardsList(2).isEmpty());
    QVERIFY(m_form->getBoardsList(1).isEmpty());
}

void TestBoardsLists::imageUrls_data()
{
    QTest::addColumn<QString>("image");
    // Each row pairs an item's stored image path with the URL the lists must give for it.
    QTest::addColumn<QString>("expected"); // "<show>" stands for the light-show folder

    QTest::newRow("none") << QString() << QString();
    QTest::newRow("relative") << "images/spot #1.png"
                              << "<show>images/spot #1.png";
    QTest::newRow("drive") << "C:/x.png"
                           << "file:///C:/x.png";
    QTest::newRow("absolute") << "/opt/pictures/x.png"
                              << "file:///opt/pictures/x.png";
}

void TestBoardsLists::imageUrls()
{
    QFETCH(QString, image);
    QFETCH(QString, expected);
    // mid(6) drops the six characters of "<show>", and the rest is resolved under the app's
    // light-show path.
    if (expected.startsWith("<show>"))
        expected = QUrl::fromLocalFile(m_app->lightShowPath() + expected.mid(6)).toString();

    // Board 0 takes buttons and board 1 takes faders, so both list kinds are checked with the same
    // image.
    m_form->addBoard(0, 0);
    m_form->addBoard(0, 1);
    item(addButton(0, 0))->image = image;
    m_form->items().value(m_form->addSpeedFader(0, 1))->image = image;
    const QString button = m_form->getButtonsList(0, 0)[0].toMap()["image"].toString();
    QCOMPARE(button, expected);
    QCOMPARE(m_form->getFadersList(0, 1)[0].toMap()["image"].toString(), expected);
    // An absolute path already starts with '/', and the URL must not gain a fourth slash before
    // it.
    QVERIFY(!button.startsWith("file:////"));
    // For relative paths the URL must turn back into the show folder path. The '#' in the relative
    // row has to be encoded in the URL, or toLocalFile would treat the rest as a fragment.
    if (!expected.isEmpty() && !image.contains(':') && !image.startsWith('/'))
        QCOMPARE(QUrl(button).toLocalFile(), QDir::cleanPath(m_app->lightShowPath() + image));
}

// ---- Pages and boards ----

void TestBoardsLists::addBoardAndPage()
{
    // Without pages: -1 and nothing changes.
    m_form->delPage(0);
    QVERIFY(project().pages.isEmpty());
    // With no pages, addBoard reports -1 and adds none.
    QCOMPARE(m_form->addBoard(0, 0), qint16(-1));
    QVERIFY(project().pages.isEmpty());

    // Two empty boards first, so the next board gets index 2 and is named from index plus one:
    // "Buttons board 3".
    build({{0, 0}});
    QCOMPARE(m_form->addBoard(0, 0), qint16(2));
    const Board &board = project().pages[0].boards[2];
    QCOMPARE(board.name, QString("Buttons board 3"));
    QCOMPARE(board.fadeInTime, qint16(3000));
    QCOMPARE(board.fadeOutTime, qint16(3000));
    QCOMPARE(board.maxItemsInLine, qint16(10));
    QVERIFY(!board.solo && !board.radio && !board.chase && !board.activated);
    QVERIFY(board.itemIds.isEmpty());

    // Colours and spots boards: 2 per line; no group without groups, then
    // the first group by name.
    QCOMPARE(m_form->addBoard(0, 2), qint16(3));
    QCOMPARE(project().pages[0].boards[3].name, QString("Colors board 4"));
    QCOMPARE(project().pages[0].boards[3].maxItemsInLine, qint16(2));
    QVERIFY(project().pages[0].boards[3].group.isEmpty());
    // Indexing the groups map adds each group. Wash is added before Back, yet the board picks
    // Back, the first by name.
    m_app->groups()->groups()["Wash"].name = "Wash";
    m_app->groups()->groups()["Back"].name = "Back";
    QCOMPARE(m_form->addBoard(0, 2), qint16(4));
    QCOMPARE(project().pages[0].boards[4].group, QString("Back"));
    QCOMPARE(m_form->addBoard(0, 3), qint16(5));
    QCOMPARE(project().pages[0].boards[5].name, QString("Spots board 6"));
    QVERIFY(project().pages[0].boards[5].fixture.isEmpty());
    QCOMPARE(m_form->addBoard(0, 1), qint16(6));
    QCOMPARE(project().pages[0].boards[6].name, QString("Faders board 7"));
    QCOMPARE(m_form->getBoardsNameList(0).size(), 7);

    // The fourth page is Page 4, whatever the others are named.
    m_form->addPage();
    m_form->addPage();
    m_form->renamePage(1, "Page 4");
    m_form->addPage();
    QCOMPARE(m_form->getPagesList(), QStringList({"Page 1", "Page 4", "Page 3", "Page 4"}));
    // A new page allows 4 boards per line, and out-of-range page indexes read as 0.
    QCOMPARE(m_form->getPageMaxBoardsInLine(3), qint16(4));
    m_form->setPageMaxBoardsInLine(3, 6);
    QCOMPARE(m_form->getPageMaxBoardsInLine(3), qint16(6));
    QCOMPARE(m_form->getPageMaxBoardsInLine(-1), qint16(0));
    QCOMPARE(m_form->getPageMaxBoardsInLine(4), qint16(0));
    checkInvariant();
}

void TestBoardsLists::delPageMovesLaterPages()
{
    // Page 1 holds 2+1+3+0+2 = 8 items, which is how many the table must lose when that page is
    // deleted.
    const auto ids = build({{1}, {2, 1, 3, 0, 2}, {2, 1}, {1}});
    addSpecial("beatButton");
    addSpecial("boardsPage|3");
    MidiTrigger trigger;
    // The trigger belongs to an item on the doomed page, so deleting the page must remove it too.
    trigger.itemId = ids[1][2][0];
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 1), trigger);
    const int before = m_form->items().size();

    m_form->delPage(1);
    checkInvariant();
    // Later pages move down one index but keep their names; nothing is renamed to close the gap.
    QCOMPARE(m_form->getPagesList(), QStringList({"Page 1", "Page 3", "Page 4"}));
    QCOMPARE(m_form->items().size(), before - 8);
    for (const QStringList &board : ids[1]) {
        for (const QString &id : board)
            QVERIFY(!item(id));
    }
    QVERIFY(m_app->midiTriggers()->isEmpty());
    // The item on old page 2, board 1, is now on page 1, board 1. Special items keep page -1.
    QCOMPARE(int(item(ids[2][1][0])->page), 1);
    QCOMPARE(int(item(ids[2][1][0])->board), 1);
    QCOMPARE(int(item(ids[3][0][0])->page), 2);
    QCOMPARE(int(item(ids[0][0][0])->page), 0);
    QCOMPARE(int(item("beatButton")->page), -1);
    QCOMPARE(int(item("boardsPage|3")->page), -1);

    // The last page may go too; then no board can be added.
    m_form->delPage(2);
    m_form->delPage(1);
    m_form->delPage(0);
    QVERIFY(project().pages.isEmpty());
    QCOMPARE(m_form->addBoard(0, 0), qint16(-1));
    checkInvariant();
}

void TestBoardsLists::delBoardReleasesAndDeletes()
{
    // The effect holds fixture 5's gobo at 77, which is read back on channel kWash + 1.
    saveEffect("gobo", "5", "gobo", 77);
    build({{1, 0}});
    // A radio board with three buttons that all play the same effect. Only the middle one is
    // pressed.
    m_form->setBoardRadio(0, 1, true);
    QStringList buttons;
    for (int i = 0; i < 3; ++i)
        buttons << addButton(0, 1, "gobo");
    m_form->pressButton(buttons[1]);
    QVERIFY(item(buttons[1])->pressed);
    QVERIFY(hasScene(buttons[1]));
    // DMX output follows the engine asynchronously, so it is polled until it shows the level.
    QTRY_COMPARE(int(m_app->dmxOutputValue(kWash + 1)), 77);
    // Created after the press, so it counts only releases caused by the deletion.
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);

    // Deleting the board must release the pressed button once, remove its scene and items, and
    // leave board 0 in place. The output then falls back to 0.
    m_form->delBoard(0, 1);
    QCOMPARE(released.count(), 1);
    QVERIFY(!hasScene(buttons[1]));
    for (const QString &id : buttons)
        QVERIFY(!item(id));
    QCOMPARE(project().pages[0].boards.size(), 1);
    checkInvariant();
    QTRY_COMPARE(int(m_app->dmxOutputValue(kWash + 1)), 0);
}

void TestBoardsLists::delBoardRenumbersLaterBoards()
{
    const auto ids = build({{2, 3, 2}, {1, 1}});
    // Removes the middle board of page 0 with its three items. The later board shifts to index 1
    // but keeps its name "Buttons board 3".
    m_form->delBoard(0, 1);
    checkInvariant();
    QCOMPARE(m_form->getBoardsNameList(0), QStringList({"Buttons board 1", "Buttons board 3"}));
    for (int k = 0; k < 2; ++k) {
        // Only the board index of the shifted board's items changes; their positions stay 0 and 1.
        QCOMPARE(int(item(ids[0][2][k])->board), 1);
        QCOMPARE(int(item(ids[0][2][k])->position), k);
    }
    QCOMPARE(int(item(ids[1][1][0])->board), 1);
    QCOMPARE(int(item(ids[1][1][0])->page), 1);
    for (const QString &id : ids[0][1])
        QVERIFY(!item(id));
}

// Each row is a move at an edge of the range, and the row names give the call.
void TestBoardsLists::movesAtTheEdgesChangeNothing_data()
{
    QTest::addColumn<int>("move");
    QTest::newRow("movePageUp(0)") << 0;
    QTest::newRow("movePageDown(last)") << 1;
    QTest::newRow("moveBoardDown(page, 0)") << 2;
    QTest::newRow("moveBoardUp(page, last)") << 3;
    QTest::newRow("changeBoardPage to itself") << 4;
}

void TestBoardsLists::movesAtTheEdgesChangeNothing()
{
    QFETCH(int, move);
    // Page 0 has boards 0 to 2 and page 1 (the last page) has boards 0 and 1, which is what the
    // calls below aim at.
    build({{2, 1, 1}, {1, 2}});
    const QString before = snapshot();
    switch (move) {
    case 0:
        m_form->movePageUp(0);
        break;
    case 1:
        m_form->movePageDown(1);
        break;
    case 2:
        // moveBoardDown moves a board towards index 0, so board 0 cannot move down. moveBoardUp at
        // the last board cannot move up.
        m_form->moveBoardDown(1, 0);
        break;
    case 3:
        m_form->moveBoardUp(0, 2);
        break;
    case 4:
        m_form->changeBoardPage(0, 1, 0);
        break;
    }
    // The whole layout and every item's place must be unchanged.
    QCOMPARE(snapshot(), before);
}

void TestBoardsLists::movesSwapPagesAndBoards()
{
    const auto ids = build({{2, 1}, {1}, {3}});
    addSpecial("bpmButton");

    // For pages, movePageDown moves towards a higher index and movePageUp towards a lower one, the
    // opposite of the board moves below.
    m_form->movePageDown(0);
    checkInvariant();
    QCOMPARE(m_form->getPagesList(), QStringList({"Page 2", "Page 1", "Page 3"}));
    QCOMPARE(int(item(ids[0][1][0])->page), 1);
    QCOMPARE(int(item(ids[1][0][0])->page), 0);
    m_form->movePageUp(2);
    checkInvariant();
    QCOMPARE(m_form->getPagesList(), QStringList({"Page 2", "Page 3", "Page 1"}));
    QCOMPARE(int(item(ids[2][0][2])->page), 1);
    QCOMPARE(int(item(ids[0][0][1])->page), 2);
    QCOMPARE(int(item("bpmButton")->page), -1);

    // Page 1 now sits at 2: its board 1 moves left, then back right.
    m_form->moveBoardDown(2, 1);
    checkInvariant();
    QCOMPARE(m_form->getBoardsNameList(2), QStringList({"Buttons board 2", "Buttons board 1"}));
    QCOMPARE(int(item(ids[0][1][0])->board), 0);
    QCOMPARE(int(item(ids[0][0][1])->board), 1);
    QCOMPARE(int(item(ids[0][0][1])->position), 1);
    m_form->moveBoardUp(2, 0);
    checkInvariant();
    QCOMPARE(m_form->getBoardsNameList(2), QStringList({"Buttons board 1", "Buttons board 2"}));
}

void TestBoardsLists::changeBoardPage()
{
    const auto ids = build({{2}, {1, 1}});
    // An activated colours board keeps its one live entry.
    const qint16 colors = m_form->addBoard(0, 2);
    m_form->enableBoardColor(0, colors, true);
    m_form->setBoardColor(0, colors, QColor(Qt::red));
    const LiveColor *entry = project().pages[0].boards[colors].liveColor;

    // Board 0 of page 0 goes to the end of page 1 as index 2, keeping its name and item order. The
    // colours board becomes board 0 of page 0.
    m_form->changeBoardPage(0, 0, 1);
    checkInvariant();
    QCOMPARE(m_form->getBoardsNameList(0), QStringList({"Colors board 2"}));
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(int(item(ids[0][0][k])->page), 1);
        QCOMPARE(int(item(ids[0][0][k])->board), 2);
        QCOMPARE(int(item(ids[0][0][k])->position), k);
    }

    // Moving the colours board too puts it at index 3 of page 1. It keeps the same engine entry,
    // still red, rather than getting a second one.
    m_form->changeBoardPage(0, 0, 1);
    checkInvariant();
    const Board &moved = project().pages[1].boards[3];
    QVERIFY(moved.activated);
    QCOMPARE(moved.liveColor, entry);
    QCOMPARE(m_live->getColors().size(), size_t(1));
    QCOMPARE(m_live->getColors().front().color, QColor(Qt::red));
    // It switches off from its new place, and its entry goes.
    m_form->enableBoardColor(1, 3, false);
    QVERIFY(m_live->getColors().empty());
}

void TestBoardsLists::boardSettings()
{
    // One empty board whose settings are changed through the setters and then read back from the
    // board list.
    build({{0}});
    m_form->renameBoard(0, 0, "Intro");
    m_form->setBoardChase(0, 0, true);
    m_form->setBoardRadio(0, 0, true);
    m_form->setBoardSolo(0, 0, true);
    m_form->setBoardFadeInTime(0, 0, 100);
    m_form->setBoardFadeOutTime(0, 0, 5000);
    m_form->setBoardMaxItemsInLine(0, 0, 20);
    const QVariantMap board = m_form->getBoardsList(0)[0].toMap();
    QCOMPARE(board["name"], QVariant(QString("Intro")));
    QCOMPARE(board["chase"], QVariant(true));
    QCOMPARE(board["radio"], QVariant(true));
    QCOMPARE(board["solo"], QVariant(true));
    QCOMPARE(board["fadeInTime"], QVariant(100));
    QCOMPARE(board["fadeOutTime"], QVariant(5000));
    QCOMPARE(board["maxItemsInLine"], QVariant(20));
}

void TestBoardsLists::colourBoards()
{
    // A single group holding fixture 1 (red, green, blue), so a new colours board picks it and
    // colours reach channels 0 to 2.
    m_app->groups()->groups()["RGB"].name = "RGB";
    m_app->groups()->groups()["RGB"].fixtureIds = {"1"};
    const qint16 board = m_form->addBoard(0, 2);
    QCOMPARE(project().pages[0].boards[board].group, QString("RGB"));
    const QString first = m_form->addColor(0, board);
    const QString second = m_form->addColor(0, board);
    item(second)->color = QColor(0, 0, 255);
    m_form->enableBoardColor(0, board, true);
    m_form->pressColor(second);
    // Pressing the blue item drives fixture 1's blue channel, kRgb + 2, to 255.
    QTRY_COMPARE(int(m_app->dmxOutputValue(kRgb + 2)), 255);

    // A new base colour releases the pressed colour first.
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);
    // A new base colour releases the pressed colour first (one release signal), then the output
    // shows red on kRgb with blue back at 0.
    m_form->setBoardColor(0, board, QColor(255, 0, 0));
    QCOMPARE(released.count(), 1);
    QVERIFY(!item(second)->pressed);
    QCOMPARE(project().pages[0].boards[board].currentColor, QColor(255, 0, 0));
    QTRY_COMPARE(int(m_app->dmxOutputValue(kRgb)), 255);
    QCOMPARE(int(m_app->dmxOutputValue(kRgb + 2)), 0);

    // Deleting the activated board takes its entry out of the engine.
    m_form->pressColor(first);
    m_form->delBoard(0, board);
    QVERIFY(m_live->getColors().empty());
    QVERIFY(!item(first) && !item(second));
    QVERIFY(project().pages[0].boards.isEmpty());
    checkInvariant();
}

void TestBoardsLists::delItemsByKind()
{
    // The effect holds the gobo at 90. Three boards of different kinds sit on the first page at
    // indexes 0, 1 and 2.
    saveEffect("gobo", "5", "gobo", 90);
    const qint16 buttons = m_form->addBoard(0, 0);
    const qint16 faders = m_form->addBoard(0, 1);
    const qint16 spots = m_form->addBoard(0, 3);
    const QString a = addButton(0, buttons, "gobo");
    const QString b = addButton(0, buttons, "gobo");
    const QString c = addButton(0, buttons, "gobo");
    const QString speed = m_form->addSpeedFader(0, faders);
    const QString dimmer = m_form->addDimmerFader(0, faders);
    const QString channel = m_form->addChannelFader(0, faders);
    const QString spot = m_form->addSpot(0, spots);

    // The SPEED fader drives two buttons.
    m_form->selection() = {a, c};
    m_form->updateSpeedFader(speed);
    QCOMPARE(item(a)->masterSpeed, speed);
    m_form->delFader(speed);
    QVERIFY(!item(speed));
    QVERIFY(item(a)->masterSpeed.isEmpty());
    QVERIFY(item(c)->masterSpeed.isEmpty());
    // A deleted item leaves the selection.
    m_form->delButton(c);
    QCOMPARE(m_form->selection(), QStringList({a}));

    // DIMMER and CHANNEL faders leave the engine's lists.
    m_form->setFaderValue(channel, 50);
    QVERIFY(m_live->getActiveChannelFaders().contains(channel));
    m_form->delFader(dimmer);
    QVERIFY(m_live->getDimmerFaders().empty());
    QCOMPARE(m_live->getChannelFaders().size(), size_t(1));
    m_form->delFader(channel);
    QVERIFY(m_live->getChannelFaders().empty());
    QVERIFY(m_live->getActiveChannelFaders().isEmpty());
    QVERIFY(project().pages[0].boards[faders].itemIds.isEmpty());

    // A pressed button is released and its scene leaves; its triggers go,
    // another item's under the same key stay.
    MidiTrigger mine;
    mine.itemId = b;
    MidiTrigger other;
    other.itemId = a;
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 5), mine);
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 5), other);
    m_form->pressButton(b);
    QVERIFY(hasScene(b));
    m_form->delButton(b);
    QVERIFY(!item(b));
    QVERIFY(!hasScene(b));
    QCOMPARE(m_app->midiTriggers()->size(), 1);
    QCOMPARE(m_app->midiTriggers()->values().first().itemId, a);
    QCOMPARE(int(item(a)->position), 0);

    // A fading button keeps fading after its deletion and ends without
    // bringing its item back.
    item(a)->fadeOut = true;
    m_form->setBoardFadeOutTime(0, buttons, 100);
    m_form->pressButton(a);
    QTRY_COMPARE(int(m_app->dmxOutputValue(kWash + 1)), 90);
    m_form->delButton(a);
    QVERIFY(!item(a));
    QTRY_VERIFY(!hasScene(a));
    QVERIFY(!item(a));

    // The kinds do not mix: a spot is not deleted as a button.
    m_form->pressSpot(spot);
    m_form->delButton(spot);
    m_form->delColor(spot);
    QVERIFY(item(spot));
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);
    m_form->delSpot(spot);
    QCOMPARE(released.count(), 1);
    QVERIFY(!item(spot));
    checkInvariant();
}

void TestBoardsLists::saveProject()
{
    build({{2}});
    // Saving writes <name>.xml under the projects folder and records the name as the project path.
    QVERIFY(m_form->saveProject("first"));
    QCOMPARE(m_form->getProjectPath(), QString("first"));
    QVERIFY(QFile::exists(m_form->getPathProjects() + "first.xml"));

    // With the projects folder removed, the save fails, yet the project path still takes the new
    // name.
    QVERIFY(QDir(m_form->getPathProjects()).removeRecursively());
    QVERIFY(!m_form->saveProject("second"));
    QCOMPARE(m_form->getProjectPath(), QString("second"));
}

void TestBoardsLists::unknownIndexesAndIds_data()
{
    QTest::addColumn<int>("call");
    // Row names describe the call in the matching switch case. "count" means the page count, which
    // is 2 for the project built in the test.
    const char *names[] = {"delPage(-1)", "delPage(count)", "movePageUp(count)", "movePageDown(-1)",
        "renamePage(count)", "setPageMaxBoardsInLine(-1)", "addBoard(count, 0)", "addBoard(-1, 0)",
        "addBoard(0, 4)", "addBoard(0, -1)", "changeBoardPage(0, 5, 1)", "changeBoardPage(0, 0, 9)",
        "changeBoardPage(0, 0, -1)", "delBoard(0, 3)", "delBoard(0, -1)", "delBoard(7, 0)",
        "moveBoardDown(0, 9)", "moveBoardUp(0, -1)", "moveBoardUp(8, 0)", "renameBoard(0, 9)",
        "setBoardChase(-1, 0)", "setBoardRadio(0, -1)", "setBoardSolo(9, 9)",
        "setBoardFadeInTime(0, 3)", "setBoardFadeOutTime(3, 0)", "setBoardMaxItemsInLine(0, 3)",
        "setBoardColor(0, 3)", "delButton(unknown)", "delFader(unknown)", "delColor(unknown)",
        "delSpot(unknown)", "delFader(a button)", "delItemMidiTriggers(unknown)",
        "deleteItem(unknown)", "lists"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestBoardsLists::unknownIndexesAndIds()
{
    QFETCH(int, call);
    // Two pages: page 0 with boards of 2 and 1 items, page 1 with one board of 1 item. Board and
    // page indexes beyond these are unknown.
    const auto ids = build({{2, 1}, {1}});
    MidiTrigger trigger;
    // A trigger for an id no item has. Every row must leave it in place, even
    // delItemMidiTriggers("unknown").
    trigger.itemId = "unknown";
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 1), trigger);
    const QString before = snapshot();
    const QString button = ids[0][0][0];
    switch (call) {
    case 0:
        m_form->delPage(-1);
        break;
    case 1:
        m_form->delPage(2);
        break;
    case 2:
        m_form->movePageUp(2);
        break;
    case 3:
        m_form->movePageDown(-1);
        break;
    case 4:
        m_form->renamePage(2, "x");
        break;
    case 5:
        m_form->setPageMaxBoardsInLine(-1, 3);
        break;
    case 6:
        QCOMPARE(m_form->addBoard(2, 0), qint16(-1));
        break;
    case 7:
        QCOMPARE(m_form->addBoard(-1, 0), qint16(-1));
        break;
    case 8:
        // Board types run from 0 to 3, so types 4 and -1 are refused with -1.
        QCOMPARE(m_form->addBoard(0, 4), qint16(-1));
        break;
    case 9:
        QCOMPARE(m_form->addBoard(0, -1), qint16(-1));
        break;
    case 10:
        m_form->changeBoardPage(0, 5, 1);
        break;
    case 11:
        m_form->changeBoardPage(0, 0, 9);
        break;
    case 12:
        m_form->changeBoardPage(0, 0, -1);
        break;
    case 13:
        m_form->delBoard(0, 3);
        break;
    case 14:
        m_form->delBoard(0, -1);
        break;
    case 15:
        m_form->delBoard(7, 0);
        break;
    case 16:
        m_form->moveBoardDown(0, 9);
        break;
    case 17:
        m_form->moveBoardUp(0, -1);
        break;
    case 18:
        m_form->moveBoardUp(8, 0);
        break;
    case 19:
        m_form->renameBoard(0, 9, "x");
        break;
    case 20:
        m_form->setBoardChase(-1, 0, true);
        break;
    case 21:
        m_form->setBoardRadio(0, -1, true);
        break;
    case 22:
        m_form->setBoardSolo(9, 9, true);
        break;
    case 23:
        m_form->setBoardFadeInTime(0, 3, 5);
        break;
    case 24:
        m_form->setBoardFadeOutTime(3, 0, 5);
        break;
    case 25:
        m_form->setBoardMaxItemsInLine(0, 3, 5);
        break;
    case 26:
        m_form->setBoardColor(0, 3, Qt::red);
        break;
    case 27:
        m_form->delButton("unknown");
        break;
    case 28:
        m_form->delFader("unknown");
        break;
    case 29:
        m_form->delColor("unknown");
        break;
    case 30:
        m_form->delSpot("unknown");
        break;
    case 31:
        // A button id passed to delFader must be ignored, because deletion checks the item's kind.
        m_form->delFader(button);
        break;
    case 32:
        m_form->delItemMidiTriggers("unknown");
        break;
    case 33:
        m_form->deleteItem("unknown");
        break;
    case 34:
        QVERIFY(m_form->getBoardsList(-1).isEmpty());
        QVERIFY(m_form->getBoardsList(2).isEmpty());
        QVERIFY(m_form->getBoardsNameList(5).isEmpty());
        QVERIFY(m_form->getButtonsList(0, 2).isEmpty());
        QVERIFY(m_form->getFadersList(0, -1).isEmpty());
        QVERIFY(m_form->getColorsList(3, 0).isEmpty());
        QVERIFY(m_form->getSpotsList(-1, -1).isEmpty());
        break;
    }
    // Whatever the call, the layout, the item places, the trigger count and the invariant must all
    // be unchanged.
    QCOMPARE(snapshot(), before);
    QCOMPARE(m_app->midiTriggers()->size(), 1);
    checkInvariant();
}

void TestBoardsLists::editsWhileAChasePlays()
{
    // Chase boards whose buttons end every few ticks, so the engine's worker
    // keeps releasing and pressing while the boards are moved and deleted.
    saveEffect("gobo", "5", "gobo", 60);
    // A second page, so chases play on two pages while boards move between them.
    m_form->addPage();
    // Builds a chase board with no fade-in and three buttons whose durations are 30, 40 and 50,
    // then presses the first to start the chase.
    auto addChase = [&](qint16 page) {
        const qint16 board = m_form->addBoard(page, 0);
        m_form->setBoardChase(page, board, true);
        m_form->setBoardFadeInTime(page, board, 0);
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            ids << addButton(page, board, "gobo");
            m_form->setBoardFadeOutTime(page, board, 0);
            // The duration is written under the Live mutex because the worker may already be
            // reading the items of chases added earlier.
            QMutexLocker locker(&m_live->mutex());
            item(ids.last())->duration = 30 + 10 * i;
        }
        m_form->pressButton(ids.first());
        return ids;
    };
    // Presses made by the chases on the worker, counted there.
    std::atomic<int> presses {0};
    const QMetaObject::Connection counting = connect(
        m_form, &BoardsForm::buttonPressed, m_form, [&] { ++presses; }, Qt::DirectConnection);
    // Disconnects on every way out, so the worker never runs the lambda after presses has gone out
    // of scope.
    const auto stopCounting = qScopeGuard([&] { disconnect(counting); });
    for (int round = 0; round < 8; ++round) {
        const int before = presses;
        addChase(0);
        addChase(0);
        addChase(1);
        // The chases move on before the boards are edited: three presses
        // above the three first buttons, however busy the machine is.
        QTRY_VERIFY2_WITH_TIMEOUT(
            presses >= before + 6, qPrintable(QString::number(presses)), 10000);
        // Each edit is followed by short waits so the worker steps the chases between moves, page
        // changes and deletions. The invariant is checked while the remaining chases play on.
        m_form->moveBoardUp(0, 0);
        m_form->changeBoardPage(0, 1, 1);
        QTest::qWait(60);
        m_form->movePageDown(0);
        QTest::qWait(60);
        m_form->delBoard(1, 0);
        QTest::qWait(40);
        checkInvariant();
        // Deleting page 0 and adding a page keeps two pages for the next round, whose addChase
        // calls use pages 0 and 1.
        m_form->delPage(0);
        m_form->addPage();
        QTest::qWait(40);
        checkInvariant();
    }
    // Whatever is left plays on; deleting every page stops it all.
    while (!project().pages.isEmpty())
        m_form->delPage(0);
    // No item, special ones included, may outlive the pages. Scenes end asynchronously, so their
    // emptiness is polled.
    QVERIFY(m_form->items().isEmpty());
    QTRY_VERIFY(!scenesLeft());
}

QTEST_MAIN(TestBoardsLists)
#include "tst_boardslists.moc"
