/*
 * Drives the groups handler, the 2D plan handler and the image item of a full App through Qt Test,
 * against a show folder inside a temporary directory. initTestCase builds one App for the whole
 * run, and init empties the show folder before every test, so each test starts with no patch, no
 * groups and no background. Fixtures are patched through the App's Fixtures store, and groups are
 * saved through GroupsForm. The groups XML file, the patch file and the background pictures are
 * then checked on disk, often after a reload, to show that what was written reads back the same.
 */
#include "App.h"
#include "AppForm.h"
#include "Fixtures.h"
#include "Groups.h"
#include "GroupsForm.h"
#include "ImageItem.h"
#include "TwoDViewForm.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>
#include <type_traits>

namespace {
// The bytes of a picture of one colour in the format ("PNG", "JPEG", "BMP").
QByteArray picture(const char *format, const QColor &colour, QSize size = QSize(40, 30))
{
    // RGB32 has no alpha, so every pixel is fully the given colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not checked; a format the image plugins cannot write leaves the bytes
    // empty.
    image.save(&buffer, format);
    return bytes;
}

// "name:id,id" per group, in map order.
QStringList describe(const Groups::GroupMap &groups)
{
    // GroupMap is a keyed map, so the order is by key. QString keys sort by UTF-16 code unit: ""
    // first, then upper case before lower case, so "Zed" comes before "apron".
    QStringList list;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // A group stored under another name than its own shows both.
        const QString name = it.key() == it->name ? it->name : it.key() + '/' + it->name;
        // An empty id list gives "name:", and an id that is itself empty shows as nothing between
        // two commas, e.g. "y:1,,3".
        list << name + ':' + it->fixtureIds.join(',');
    }
    return list;
}

// Builds one DMX level of a channel; start and end are cut to 0..255 by the quint8 casts.
FixtureLevel level(const char *name, int start, int end, bool highlite = false)
{
    FixtureLevel level;
    level.name = name;
    level.start = quint8(start);
    level.end = quint8(end);
    level.highlite = highlite;
    return level;
}

// The merge of the DMX engine, when this build has it: merges the groups
// layer alone into out and returns true.
template <typename A, typename = void> struct HasMergeDmxSources : std::false_type
{
};
// Chosen only when mergeDmxSources(quint8 *, const bool *) compiles on A; otherwise the primary
// template above gives false through SFINAE.
template <typename A>
struct HasMergeDmxSources<A,
    std::void_t<decltype(std::declval<A &>().mergeDmxSources(
        std::declval<quint8 *>(), std::declval<const bool *>()))>> : std::true_type
{
};

// Returns whether the merge ran, so a caller can tell "no output checked" from "output checked".
template <typename A> bool mergeGroupsLayerOnly(A &app, quint8 *out)
{
    if constexpr (HasMergeDmxSources<A>::value) {
        // One flag per source; only the third, the groups layer, is switched on, so out holds that
        // layer alone.
        const bool flags[5] = {false, false, true, false, false};
        app.mergeDmxSources(out, flags);
        return true;
    } else {
        // Q_UNUSED keeps the unused parameters from raising warnings in the branch that if
        // constexpr keeps.
        Q_UNUSED(app);
        Q_UNUSED(out);
        return false;
    }
}
} // namespace

// One QObject test class with private slots run by QTEST_MAIN. The slots are grouped by the part
// of the program they exercise, and all of them share one App.
class TestGroups : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests and builds the App that every slot shares.
    void initTestCase();
    // Runs before each test function, and before each data row of a data-driven test.
    void init();
    // Runs once after all tests.
    void cleanupTestCase();

    // The groups file.
    void fileRoundTripKeepsOrderAndUnpatchedIds();
    void fileIsWrittenAsExpected();
    // Rows for loadGroups: an XML body placed under a root element, and the describe() strings
    // expected from it.
    void loadGroups_data();
    void loadGroups();
    void missingFileGivesNoGroups();
    void brokenFileIsKeptBeforeItIsWrittenOver();
    void unwritableFileKeepsTheGroupsInMemory();

    // The groups handler.
    void addGroupWritesOnlyNewGroups();
    void renameGroup();
    void delGroupOfUnknownNameWritesNothing();
    void fixtureListsLeaveUnpatchedIdsOut();
    void moveEntry_data();
    void moveEntry();
    void groupHighlightReachesLayerTwoAndTheMergedOutput();

    // The 2D plan handler.
    void fixturePositionsAreStoredInThePatchFile();
    void positionsOfOneTurnAreWrittenOnce_data();
    void positionsOfOneTurnAreWrittenOnce();
    void planEntriesEscapeHashInPictureUrl();
    void groupFixtureIdsAsKeys();
    void backgroundSetReplacedAndRemoved();
    void choosingTheCurrentBackgroundKeepsIt_data();
    void choosingTheCurrentBackgroundKeepsIt();
    void backgroundOfAnotherFormatIsKeptAsJpegOrPng_data();
    void backgroundOfAnotherFormatIsKeptAsJpegOrPng();
    void failedBackgroundCopyKeepsTheFormerOne();

    // The image item.
    void imageItemPaint_data();
    void imageItemPaint();
    void imageItemUsesTheFastTransformation();
    void imageItemNotifiesEveryWrite();

private:
    // Patches one fixture in universe 1 at the given 1-based address. An empty channel list gives
    // a fixture with no mode at all.
    Fixture *addFixture(const QString &id, const QString &name, int address,
        const QString &model = "Spot", const QStringList &channels = {"dimmer"});
    // Ends with a separator, since file names are appended straight to it.
    QString showPath() const { return m_app->lightShowPath(); }
    QString backgroundPath(const QString &suffix) const
    {
        return showPath() + "2dview_background." + suffix;
    }

    // Root of the data folder the App is configured with; the show folder lies inside it.
    QTemporaryDir m_dataDir;
    // Holds pictures that play the part of files chosen from outside the show.
    QTemporaryDir m_outsideDir;
    // Handed to the App as a raw pointer, so it has to outlive m_app.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<App> m_app;
    // Both pointers are owned by m_app and stay valid only while it lives.
    GroupsForm *m_form = nullptr;
    TwoDViewForm *m_plan = nullptr;
};

void TestGroups::initTestCase()
{
    QVERIFY(m_dataDir.isValid());
    QVERIFY(m_outsideDir.isValid());
    // The trailing "/" matters because the App joins further names straight onto its paths.
    AppConfig config = testConfig(m_dataDir.path() + "/");
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // QTEST_MAIN makes a QApplication when the QtWidgets headers are in use, so this cast finds
    // the running application.
    m_app = std::make_unique<App>(
        qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine.get(), config);
    m_form = m_app->groupsForm();
    m_plan = m_app->twoDViewForm();
    QVERIFY(m_form && m_plan && m_app->groups());
    // Proves that every file the tests write or remove lies under the temporary directory.
    QVERIFY(showPath().startsWith(m_dataDir.path()));
}

void TestGroups::cleanupTestCase()
{
    // The App goes first because it holds a pointer to the engine.
    m_app.reset();
    m_engine.reset();
}

// Every test starts from an empty light show: no patch, no groups, no
// background, and no switches on.
void TestGroups::init()
{
    // Hidden files are included so that leftovers such as dot-files do not carry over from one
    // test to the next.
    const QStringList entries = QDir(showPath()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        QVERIFY(QFile::remove(showPath() + entry));
    // Re-reads the patch from the now empty folder, so no fixture from an earlier test is left.
    m_app->fixtures()->reload();
    // Both switch arrays have five entries, one per DMX source; all are turned off.
    for (std::atomic<bool> *flags : {m_app->stream3DFlags(), m_app->streamDMXFlags()}) {
        for (int i = 0; i < 5; ++i)
            flags[i] = false;
    }
    // Reloads the groups from the missing file and clears the layer. stop then leaves the layer
    // not playing, which init alone would not do.
    m_form->init();
    m_form->stop();
    m_plan->init();
    // Guards every test against groups left over from the one before.
    QVERIFY(m_app->groups()->groups().isEmpty());
}

Fixture *TestGroups::addFixture(const QString &id, const QString &name, int address,
    const QString &model, const QStringList &channels)
{
    FixtureMode mode;
    mode.model = model;
    mode.mode = "Standard";
    for (const QString &channelName : channels) {
        FixtureChannel channel;
        channel.name = channelName;
        mode.channels.append(channel);
    }
    // Lets Fixtures derive what it needs from the channel names before the mode is cached.
    Fixtures::analyseModeChannels(&mode);
    Fixture fixture;
    fixture.id = id;
    fixture.name = name;
    fixture.universe = 1;
    fixture.address = qint16(address);
    // start is the zero-based channel, one below the 1-based address: address 11 gives start 10.
    fixture.start = qint16(address - 1);
    // The mode is moved into the store's cache, and the fixture keeps the pointer the cache
    // returns.
    fixture.mode = channels.isEmpty() ? nullptr : m_app->fixtures()->cacheMode(std::move(mode));
    return m_app->fixtures()->addFixture(fixture);
}

// ---- The groups file ----

void TestGroups::fileRoundTripKeepsOrderAndUnpatchedIds()
{
    // Only "1001" is patched; "999", "5", "3" and "7" are ids of no fixture, and they must still
    // survive the round trip.
    addFixture("1001", "Spot 1", 1);
    // Given out of order; upper-case names sort before lower-case ones.
    m_form->saveGroup("stage", {"1001", "999"});
    m_form->saveGroup("Back", {});
    m_form->saveGroup("apron", {"5", "1001", "3"});
    // The empty string is accepted as a group name and sorts first.
    m_form->saveGroup("", {"7"});
    m_form->saveGroup("Zed", {"1001"});
    m_form->saveGroup("Bühne", {"1001"});
    // "Bühne" falls between "Back" and "Zed" because 'a' < 'ü' in the second letter and 'B' < 'Z'
    // in the first.
    const QStringList expected
        = {":7", "Back:", "Bühne:1001", "Zed:1001", "apron:5,1001,3", "stage:1001,999"};
    QCOMPARE(describe(m_app->groups()->groups()), expected);
    // The list the screen shows follows the same key order as the map.
    QCOMPARE(m_form->getGroupsList(), (QStringList {"", "Back", "Bühne", "Zed", "apron", "stage"}));

    // Reading the file back has to give the same map, ids within each group in the order they were
    // given.
    m_app->groups()->reload();
    QCOMPARE(describe(m_app->groups()->groups()), expected);

    // Written back unchanged, the file is the same byte for byte.
    const QByteArray written = readFile(m_app->groupsXmlPath());
    m_app->groups()->saveGroups();
    QCOMPARE(readFile(m_app->groupsXmlPath()), written);
}

void TestGroups::fileIsWrittenAsExpected()
{
    // Saved in the order b then a, yet the file lists a first: groups are written in key order.
    m_form->saveGroup("b", {"1", "2"});
    m_form->saveGroup("a", {});
    // Two-space indentation, an empty Fixtures element as "<Fixtures/>", and a final newline are
    // all part of what is compared.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Groups>\n"
                                "  <Group>\n"
                                "    <Name>a</Name>\n"
                                "    <Fixtures/>\n"
                                "  </Group>\n"
                                "  <Group>\n"
                                "    <Name>b</Name>\n"
                                "    <Fixtures>\n"
                                "      <Fixture id=\"1\"/>\n"
                                "      <Fixture id=\"2\"/>\n"
                                "    </Fixtures>\n"
                                "  </Group>\n"
                                "</Groups>\n";
    QCOMPARE(readFile(m_app->groupsXmlPath()), expected);
}

void TestGroups::loadGroups_data()
{
    // The body goes into a root element named "Root", so the rows also show that the root
    // element's name is not checked.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("same name twice: the later one")
        << QByteArray("<Group><Name>A</Name><Fixtures><Fixture id=\"1\"/></Fixtures></Group>"
                      "<Group><Name>A</Name><Fixtures><Fixture id=\"2\"/></Fixtures></Group>")
        << QStringList {"A:2"};
    QTest::newRow("no name: the empty name")
        << QByteArray("<Group><Fixtures><Fixture id=\"1\"/></Fixtures></Group>")
        << QStringList {":1"};
    QTest::newRow("comment first: nothing")
        << QByteArray("<!-- c --><Group><Name>A</Name></Group>") << QStringList {};
    QTest::newRow("comment after the first group ends the reading")
        << QByteArray("<Group><Name>A</Name></Group><!-- c --><Group><Name>B</Name></Group>")
        << QStringList {"A:"};
    QTest::newRow("any tag names; missing id; several Fixtures add up; last Name") << QByteArray(
        "<G><Name>x</Name><Name>y</Name><Other>z</Other>"
        "<Fixtures><F id=\"1\"/><Fixture/></Fixtures>"
        "<Fixtures><Fixture id=\"3\"/></Fixtures></G>") << QStringList {"y:1,,3"};
    QTest::newRow("a comment ends a group's children") << QByteArray(
        "<Group><Name>A</Name><!-- c --><Fixtures><Fixture id=\"1\"/></Fixtures>"
        "</Group>") << QStringList {"A:"};
}

void TestGroups::loadGroups()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    // Each row replaces the groups file, and the form's init re-reads it.
    QVERIFY(writeFile(m_app->groupsXmlPath(), "<?xml version=\"1.0\"?><Root>" + body + "</Root>"));
    m_form->init();
    QCOMPARE(describe(m_app->groups()->groups()), expected);
}

void TestGroups::missingFileGivesNoGroups()
{
    m_form->saveGroup("A", {"1"});
    QVERIFY(QFile::remove(m_app->groupsXmlPath()));
    // ignoreMessage both expects the message and keeps it out of the test log; the test fails if
    // the message does not come.
    QTest::ignoreMessage(QtDebugMsg, "Groups::loadGroups : File not found");
    m_app->groups()->reload();
    QVERIFY(m_app->groups()->groups().isEmpty());
}

void TestGroups::brokenFileIsKeptBeforeItIsWrittenOver()
{
    // The XML is cut off inside group B, so the reader meets an error after group A is complete.
    const QByteArray broken
        = "<?xml version=\"1.0\"?><Groups>"
          "<Group><Name>A</Name><Fixtures><Fixture id=\"1\"/></Fixtures></Group>"
          "<Group><Name>B</Name><Fixtures><Fixture id=\"2\"/>";
    QVERIFY(writeFile(m_app->groupsXmlPath(), broken));
    QTest::ignoreMessage(QtDebugMsg, "Groups::loadGroups : Error in XML file");
    m_form->init();
    // What was read before the error is used.
    QVERIFY(m_app->groups()->groups().contains("A"));
    QCOMPARE(m_form->getGroupFixturesIds("A"), QStringList {"1"});

    // The first write after a bad read keeps a copy of the bad file under a "groups.xml.broken-"
    // name before writing over it.
    QVERIFY(m_form->addGroup("C"));
    const QStringList copies
        = QDir(showPath()).entryList({"groups.xml.broken-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(showPath() + copies.first()), broken);

    // The file is sound again: the next save keeps no further copy.
    m_form->init();
    QVERIFY(m_form->getGroupsList().contains("C"));
    QVERIFY(m_form->addGroup("D"));
    // Still exactly one copy: the file read at the last init was sound, so no new one was made.
    QCOMPARE(QDir(showPath()).entryList({"groups.xml.broken-*"}, QDir::Files).size(), 1);
}

void TestGroups::unwritableFileKeepsTheGroupsInMemory()
{
    // A folder in the file's place cannot be written over.
    QVERIFY(QDir().mkdir(m_app->groupsXmlPath()));
    // The message names Fixtures although it comes from the groups save; it is matched exactly as
    // logged.
    QTest::ignoreMessage(QtDebugMsg, "Fixtures::saveGroups : Error while opening output file");
    // addGroup still returns true because the group is now in memory, even though the file could
    // not be written.
    QVERIFY(m_form->addGroup("A"));
    QVERIFY(m_app->groups()->groups().contains("A"));
    // The screen keeps its changes marked when nothing was written.
    QTest::ignoreMessage(QtDebugMsg, "Fixtures::saveGroups : Error while opening output file");
    // saveGroup, unlike addGroup, reports the failed write as false.
    QVERIFY(!m_form->saveGroup("A", {"1"}));
    QVERIFY(QDir().rmdir(m_app->groupsXmlPath()));

    // The next successful write stores it.
    QVERIFY(m_form->saveGroup("A", {}));
    QVERIFY(m_form->addGroup("B"));
    m_form->init();
    QCOMPARE(m_form->getGroupsList(), (QStringList {"A", "B"}));

    // The show folder itself gone, a plain file in its place.
    QString folder = showPath();
    // Drops the trailing separator so the folder itself can be renamed.
    folder.chop(1);
    QVERIFY(QDir().rename(folder, folder + ".aside"));
    // Opening for writing creates an empty plain file with the folder's name.
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    QTest::ignoreMessage(QtDebugMsg, "Fixtures::saveGroups : Error while opening output file");
    const bool saved = m_form->saveGroup("A", {"1"});
    // The folder is put back before `saved` is checked, so a failure here does not leave later
    // tests without their show folder.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(folder + ".aside", folder));
    QVERIFY(!saved);
    // The change is kept in memory even though the write failed.
    QCOMPARE(m_app->groups()->groups().value("A").fixtureIds, QStringList {"1"});
}

// ---- The groups handler ----

void TestGroups::addGroupWritesOnlyNewGroups()
{
    QVERIFY(m_form->addGroup("Front"));
    m_form->init();
    QCOMPARE(describe(m_app->groups()->groups()), QStringList {"Front:"});

    // Gives Front ids so the test can show that a second addGroup does not reset them.
    m_form->saveGroup("Front", {"1", "2"});
    const QByteArray before = readFile(m_app->groupsXmlPath());
    // With the file gone, any write would bring it back; its absence below proves nothing was
    // written.
    QVERIFY(QFile::remove(m_app->groupsXmlPath()));
    // Adding a name that already exists fails and leaves the group and the file untouched.
    QVERIFY(!m_form->addGroup("Front"));
    QVERIFY(!QFile::exists(m_app->groupsXmlPath()));
    QCOMPARE(m_form->getGroupFixturesIds("Front"), (QStringList {"1", "2"}));
    // Proves that the earlier save had really written the file that was then removed.
    QVERIFY(!before.isEmpty());
}

void TestGroups::renameGroup()
{
    m_form->saveGroup("b", {"1", "2"});
    m_form->saveGroup("c", {"3"});

    // Renaming onto an existing name, or onto the same name, fails and changes nothing.
    QVERIFY(!m_form->renameGroup("b", "c"));
    QVERIFY(!m_form->renameGroup("b", "b"));
    QCOMPARE(describe(m_app->groups()->groups()), (QStringList {"b:1,2", "c:3"}));

    // The renamed group keeps its ids and takes its place by its new name.
    QVERIFY(m_form->renameGroup("b", "d"));
    m_form->init();
    // "d" now sorts after "c": a group's place follows its key.
    QCOMPARE(describe(m_app->groups()->groups()), (QStringList {"c:3", "d:1,2"}));

    // From a name no group has: an empty group under the new name.
    QVERIFY(m_form->renameGroup("nothing", "A"));
    m_form->init();
    QCOMPARE(describe(m_app->groups()->groups()), (QStringList {"A:", "c:3", "d:1,2"}));
}

void TestGroups::delGroupOfUnknownNameWritesNothing()
{
    m_form->saveGroup("A", {"1"});
    m_form->saveGroup("B", {"2"});
    m_form->delGroup("A");
    m_form->init();
    QCOMPARE(m_form->getGroupsList(), QStringList {"B"});

    // Removing the file makes any write visible: deleting an unknown name must not bring the file
    // back.
    QVERIFY(QFile::remove(m_app->groupsXmlPath()));
    m_form->delGroup("A");
    QVERIFY(!QFile::exists(m_app->groupsXmlPath()));
    QCOMPARE(m_form->getGroupsList(), QStringList {"B"});
}

void TestGroups::fixtureListsLeaveUnpatchedIdsOut()
{
    addFixture("1001", "Spot 1", 1);
    addFixture("1002", "Spot 2", 2);
    // "gone" is the id of no fixture.
    m_form->saveGroup("G", {"1002", "gone", "1001"});

    // The raw id list keeps the group's order and the unpatched id.
    QCOMPARE(m_form->getGroupFixturesIds("G"), (QStringList {"1002", "gone", "1001"}));
    // Each entry is {name, id} of a patched fixture, in the group's order; "gone" is left out.
    const QVariantList expected = {QVariantMap {{"name", "Spot 2"}, {"id", "1002"}},
        QVariantMap {{"name", "Spot 1"}, {"id", "1001"}}};
    QCOMPARE(m_form->getGroupFixturesList("G"), expected);
    QCOMPARE(m_form->getFixturesListFromIds({"1002", "gone", "1001"}), expected);

    QVERIFY(m_form->getGroupFixturesIds("nothing").isEmpty());
    QVERIFY(m_form->getGroupFixturesList("nothing").isEmpty());
    // Ids that match no fixture give an empty list, not an error.
    QVERIFY(m_form->getFixturesListFromIds({"gone", "x"}).isEmpty());

    // The unpatched id is read, kept and written back unchanged.
    m_form->init();
    QCOMPARE(m_form->getGroupFixturesIds("G"), (QStringList {"1002", "gone", "1001"}));
}

void TestGroups::moveEntry_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // Both the list and the index go through as given. Out-of-range indices in either direction,
    // such as -1 or 2 for a two-entry list, leave the order as it was.
    QTest::newRow("down 0 of two") << true << 0 << "ba";
    QTest::newRow("down last") << true << 1 << "ab";
    QTest::newRow("down negative") << true << -1 << "ab";
    QTest::newRow("up 1") << false << 1 << "ba";
    QTest::newRow("up 0") << false << 0 << "ab";
    QTest::newRow("up past the end") << false << 2 << "ab";
}

void TestGroups::moveEntry()
{
    QFETCH(bool, down);
    QFETCH(int, index);
    QFETCH(QString, expected);
    const QVariantList list = {QVariantMap {{"id", "a"}}, QVariantMap {{"id", "b"}}};
    // The index is narrowed to short, the type the form's methods take.
    const QVariantList moved = down ? m_form->groupFixtureDown(list, short(index))
                                    : m_form->groupFixtureUp(list, short(index));
    QString order;
    for (const QVariant &entry : moved)
        order += entry.toMap().value("id").toString();
    QCOMPARE(order, expected);
}

void TestGroups::groupHighlightReachesLayerTwoAndTheMergedOutput()
{
    // Channels 11..17 of universe 1 (absolute 10..16), and a fixture without
    // a model at 31.
    Fixture *spot = addFixture("1001", "Spot", 11, "Spot",
        {"dimmer", "pan", "pan_fine", "shutter", "gobo", "iris", "speed"});
    // Levels are added after the fixture is patched. The mode is shared through this pointer, so
    // the form sees them.
    FixtureMode *mode = spot->mode;
    // Shutter levels: closed 0..9 and open 10..21.
    mode->channels[3].levels.append(level("closed", 0, 9));
    mode->channels[3].levels.append(level("open", 10, 21));
    // Gobo levels: open 0..99, then two levels marked to highlight, star 100..111 and moon
    // 200..210.
    mode->channels[4].levels.append(level("open", 0, 99));
    mode->channels[4].levels.append(level("star", 100, 111, true));
    mode->channels[4].levels.append(level("moon", 200, 210, true));
    // A fixture with no mode; it must add nothing to the layer.
    addFixture("1002", "Par", 31, "Par", {});
    m_form->saveGroup("G", {"1001", "1002", "gone"});

    // As the screen does it with its "Beams" switch on.
    m_form->stop();
    for (const QString &id : m_form->getGroupFixturesIds("G"))
        m_form->highliteFixture(id);
    m_form->play();
    QVERIFY(m_form->isPlaying());

    const PageBuffer *layer = m_form->pageBuffer();
    // Channels 10..15 are dimmer, pan, pan_fine, shutter, gobo and iris of the spot. The speed
    // channel (16) and the fixture without a mode stay unset.
    const QList<int> set = {10, 11, 12, 13, 14, 15};
    // The shutter value 15 lies inside its open level 10..21, and the gobo value 105 inside the
    // highlighted star level 100..111.
    const QList<int> values = {128, 128, 0, 15, 105, 255};
    // Every channel of the layer is checked, so a stray set flag anywhere fails the test and
    // prints its index.
    for (int i = 0; i < kMaxChannels; ++i) {
        const int at = set.indexOf(i);
        QVERIFY2(layer->set[i] == (at >= 0 ? 1 : 0), qPrintable(QString::number(i)));
        if (at >= 0)
            QCOMPARE(int(layer->value[i]), values.at(at));
    }

    // init reloads and clears but leaves the layer playing; stop clears too.
    m_form->init();
    QVERIFY(m_form->isPlaying());
    // Flags are read through the same PageBuffer pointer, so the layer object stays the same
    // across init and stop.
    QVERIFY(!layer->set[10]);
    m_form->highliteFixture("1001");
    QVERIFY(layer->set[10]);
    m_form->stop();
    QVERIFY(!m_form->isPlaying());
    QVERIFY(!layer->set[10]);

    m_form->highliteFixture("1001");
    // 0x55 fills every byte, so any channel the merge does not write shows up as a wrong value,
    // not as a lucky zero.
    QByteArray out(kMaxChannels, char(0x55));
    // This first call only probes whether the build has the merge. The real merge comes after the
    // universe count is updated.
    if (!mergeGroupsLayerOnly(*m_app, reinterpret_cast<quint8 *>(out.data())))
        QSKIP("App::mergeDmxSources is not part of this build yet");
    m_app->updateNbUniverses();
    mergeGroupsLayerOnly(*m_app, reinterpret_cast<quint8 *>(out.data()));
    // Only the first universe is compared: the highlighted values where the layer is set, and zero
    // on every other channel.
    for (int i = 0; i < kUniverseSize; ++i) {
        const int at = set.indexOf(i);
        QCOMPARE(int(quint8(out[i])), at >= 0 ? values.at(at) : 0);
    }
}

// ---- The 2D plan handler ----

void TestGroups::fixturePositionsAreStoredInThePatchFile()
{
    addFixture("1001", "Spot 1", 1);
    addFixture("1002", "Spot 2", 5);

    // Unknown fixture: nothing is saved.
    m_plan->setFixturePosition("nothing", 10, 10);
    QVERIFY(!m_app->fixtures()->hasPendingSave());
    QVERIFY(!QFile::exists(m_app->fixturesXmlPath()));

    // Negative positions are stored as they are.
    m_plan->setFixturePosition("1002", -5, 700);
    m_plan->setFixturePosition("1001", 1350, 10);
    // The patch file is written on a later turn of the event loop, so QTRY_VERIFY keeps processing
    // events until the file shows the value.
    QTRY_VERIFY(readFile(m_app->fixturesXmlPath()).contains("<PosX>-5</PosX>"));

    // Reading the file back proves the positions were stored there, not only in memory.
    m_app->fixtures()->reload();
    const QVariantList entries = m_plan->getFixturesList();
    QCOMPARE(entries.size(), 2);
    // In the order of the store: ascending start channel.
    const QVariantMap first = entries.at(0).toMap();
    const QVariantMap second = entries.at(1).toMap();
    // 1001 has start 0 and 1002 has start 4, so 1001 comes first although it was moved second.
    QCOMPARE(first.value("id").toString(), QString("1001"));
    QCOMPARE(first.value("name").toString(), QString("Spot 1"));
    QCOMPARE(first.value("posX"), QVariant(1350));
    QCOMPARE(first.value("posY"), QVariant(10));
    QCOMPARE(second.value("id").toString(), QString("1002"));
    QCOMPARE(second.value("posX"), QVariant(-5));
    QCOMPARE(second.value("posY"), QVariant(700));
}

// The plan places every unplaced fixture, and moves every icon of a dragged
// selection, one call each: the patch file is written once per turn of the
// event loop, and before anything reads it again.
void TestGroups::positionsOfOneTurnAreWrittenOnce_data()
{
    // What follows the burst of position changes: the event loop turning, a reload, or a switch to
    // another show.
    QTest::addColumn<QString>("then");
    QTest::newRow("the turn ends") << "loop";
    QTest::newRow("a reload comes first") << "reload";
    QTest::newRow("another light show comes first") << "show";
}

void TestGroups::positionsOfOneTurnAreWrittenOnce()
{
    QFETCH(QString, then);
    const int count = 1000;
    // Ids run from 5000 to 5999. Addresses stay within 1..512, so i = 512 starts again at address
    // 1. The "Dim" model has no channels.
    for (int i = 0; i < count; ++i)
        addFixture(QString::number(5000 + i), "F", 1 + i % 512, "Dim", {});
    Fixtures *fixtures = m_app->fixtures();
    const QString path = m_app->fixturesXmlPath();
    // patchWrites counts writes of the patch file. Counting from here excludes anything earlier in
    // the test.
    const int before = fixtures->patchWrites();

    for (int i = 0; i < count; ++i)
        m_plan->setFixturePosition(QString::number(5000 + i), short(10 + i), short(20 + i));
    // A thousand changes in one turn have not written the file yet; they are only marked as
    // pending.
    QCOMPARE(fixtures->patchWrites(), before);
    QVERIFY(fixtures->hasPendingSave());

    const QString show = m_app->lightShowName();
    if (then == "loop") {
        QTRY_VERIFY(!fixtures->hasPendingSave());
    } else if (then == "show") {
        // Switching show has to flush the pending write to the old show's file first.
        m_app->appForm()->setLightShow("OtherShow");
        fixtures->reload();
        // The patch of the other show is neither written nor read.
        QVERIFY(!QFile::exists(m_app->fixturesXmlPath()));
        QVERIFY(fixtures->fixturesList().isEmpty());
        m_app->appForm()->setLightShow(show);
        QCOMPARE(m_app->fixturesXmlPath(), path);
        // Coming back, the one write to the original path is already counted.
        QCOMPARE(fixtures->patchWrites(), before + 1);
        fixtures->reload();
    } else {
        // A reload has to write the pending changes first; otherwise it would read the file
        // without them.
        fixtures->reload();
    }
    // Whichever path was taken, the thousand changes cost exactly one write.
    QCOMPARE(fixtures->patchWrites(), before + 1);
    QVERIFY(!fixtures->hasPendingSave());

    fixtures->reload();
    QCOMPARE(fixtures->fixturesList().size(), count);
    for (const Fixture &fixture : fixtures->fixturesList()) {
        // Turns the id back into the loop index: id "5042" gives i = 42, so posX must be 52 and
        // posY 62.
        const int i = fixture.id.toInt() - 5000;
        QCOMPARE(fixture.posX, qint16(10 + i));
        QCOMPARE(fixture.posY, qint16(20 + i));
    }
    // Gives the event loop one more turn, so a second queued write would run and raise the count.
    QTest::qWait(0);
    QCOMPARE(fixtures->patchWrites(), before + 1);
}

void TestGroups::planEntriesEscapeHashInPictureUrl()
{
    // The model name, and so the picture's file name, holds a "#".
    Fixture *fixture = addFixture("1001", "Spot", 1, "Spot#1");
    // A picture: a file that is none is drawn as missing.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_app->fixturesPath() + "Spot#1.png", "PNG"));
    const QVariantList entries = m_plan->getFixturesList();
    QCOMPARE(entries.size(), 1);
    const QString source = entries.first().toMap().value("source").toString();
    // An unescaped "#" would start a URL fragment and cut the file name short.
    QVERIFY2(!source.contains('#'), qPrintable(source));
    QCOMPARE(source, m_app->fixtures()->modelImageSource(fixture).replace("#", "%23"));
    QVERIFY2(source.endsWith("/Spot%231.png"), qPrintable(source));
    // The markup's URL leads back to the picture file itself.
    QCOMPARE(QUrl(source).toLocalFile(), m_app->fixturesPath() + "Spot#1.png");
    QVERIFY(QFile::remove(m_app->fixturesPath() + "Spot#1.png"));
}

void TestGroups::groupFixtureIdsAsKeys()
{
    m_form->saveGroup("G", {"1001", "gone"});
    m_form->saveGroup("Empty", {});
    // Maps each id to true so the plan can test membership by key; unpatched ids are included.
    QCOMPARE(m_plan->getGroupFixturesIds("G"), (QVariantMap {{"1001", true}, {"gone", true}}));
    QVERIFY(m_plan->getGroupFixturesIds("Empty").isEmpty());
    QVERIFY(m_plan->getGroupFixturesIds("nothing").isEmpty());
}

void TestGroups::backgroundSetReplacedAndRemoved()
{
    const auto urlOf = [this](const QString &suffix) {
        return QUrl::fromLocalFile(backgroundPath(suffix)).toString();
    };
    // With no background file, the plan returns an empty string.
    QCOMPARE(m_plan->getBackgroundImage(), QString());

    // A picture outside the show, as the dialog's URL of a name with "#".
    const QByteArray pngPicture = picture("PNG", Qt::red);
    const QString png = m_outsideDir.filePath("stage #1.png");
    QVERIFY(writeFile(png, pngPicture));
    // FullyEncoded writes the "#" as "%23", as in a URL that comes from a file dialog.
    const QString pngUrl = QUrl::fromLocalFile(png).toString(QUrl::FullyEncoded);
    QVERIFY(pngUrl.contains("%23"));
    QCOMPARE(m_plan->setBackgroundImage(pngUrl), PictureFile::Accepted);
    // A PNG is copied byte for byte under the fixed name with its ".png" suffix.
    QCOMPARE(readFile(backgroundPath("png")), pngPicture);
    // The URL names the file itself.
    QCOMPARE(m_plan->getBackgroundImage(), urlOf("png"));

    // Replaced by a ".jpg" picture, given as a plain path: the ".png" goes.
    const QByteArray jpgPicture = picture("JPEG", Qt::blue);
    const QString jpg = m_outsideDir.filePath("stage.jpg");
    QVERIFY(writeFile(jpg, jpgPicture));
    QCOMPARE(m_plan->setBackgroundImage(jpg), PictureFile::Accepted);
    QCOMPARE(readFile(backgroundPath("jpg")), jpgPicture);
    QVERIFY(!QFile::exists(backgroundPath("png")));
    QCOMPARE(m_plan->getBackgroundImage(), urlOf("jpg"));

    // Both present: the ".jpg" is the one shown.
    QVERIFY(writeFile(backgroundPath("png"), pngPicture));
    // With both suffixes on disk, ".jpg" wins.
    QCOMPARE(m_plan->getBackgroundImage(), urlOf("jpg"));

    m_plan->deleteBackgroundImage();
    QVERIFY(!QFile::exists(backgroundPath("jpg")));
    QVERIFY(!QFile::exists(backgroundPath("png")));
    QCOMPARE(m_plan->getBackgroundImage(), QString());
    // Nothing to remove is no error.
    m_plan->deleteBackgroundImage();

    // A picture in another letter case is stored with a lower-case suffix,
    // so it is found again once the show is opened again.
    const QByteArray upperPicture = picture("JPEG", Qt::green);
    const QString upper = m_outsideDir.filePath("Stage.JPG");
    QVERIFY(writeFile(upper, upperPicture));
    QCOMPARE(
        m_plan->setBackgroundImage(QUrl::fromLocalFile(upper).toString()), PictureFile::Accepted);
    QCOMPARE(readFile(backgroundPath("jpg")), upperPicture);
    // The stored suffix is lower case, whatever the case of the chosen file's suffix.
    QVERIFY(!QFile::exists(backgroundPath("JPG")));
    m_plan->init();
    QCOMPARE(m_plan->getBackgroundImage(), urlOf("jpg"));

    // One put there by hand in another letter case is found, replaced and
    // removed too.
    m_plan->deleteBackgroundImage();
    QVERIFY(writeFile(backgroundPath("PNG"), pngPicture));
    m_plan->init();
    // A file with an upper-case suffix is still found, and its URL keeps the suffix as it is on
    // disk.
    QCOMPARE(m_plan->getBackgroundImage(), urlOf("PNG"));
    QCOMPARE(m_plan->setBackgroundImage(png), PictureFile::Accepted);
    QCOMPARE(readFile(backgroundPath("png")), pngPicture);
    // Setting a new picture removes the upper-case ".PNG" file, so only the new file is left.
    QCOMPARE(QDir(showPath()).entryList({"2dview_background*"}, QDir::Files),
        QStringList {"2dview_background.png"});
    QVERIFY(writeFile(backgroundPath("JPG"), jpgPicture));
    // Removal catches every suffix case, so nothing named 2dview_background remains.
    m_plan->deleteBackgroundImage();
    QVERIFY(QDir(showPath()).entryList({"2dview_background*"}, QDir::Files).isEmpty());
}

void TestGroups::choosingTheCurrentBackgroundKeepsIt_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<bool>("relative");

    // The current background given as a file URL, as an absolute path, and as a name relative to
    // the show folder.
    QTest::newRow("jpg as URL") << "jpg"
                                << "png" << true << false;
    QTest::newRow("png as path") << "png"
                                 << "jpg" << false << false;
    QTest::newRow("png as stored relative path") << "png"
                                                 << "jpg" << false << true;
}

void TestGroups::choosingTheCurrentBackgroundKeepsIt()
{
    QFETCH(QString, suffix);
    QFETCH(QString, other);
    QFETCH(bool, asUrl);
    QFETCH(bool, relative);
    const QByteArray current = picture(suffix == "jpg" ? "JPEG" : "PNG", Qt::red);
    // The current picture and a second one under the other suffix are both on disk beforehand.
    QVERIFY(writeFile(backgroundPath(suffix), current));
    QVERIFY(writeFile(backgroundPath(other), picture(other == "jpg" ? "JPEG" : "PNG", Qt::blue)));

    // The bare name counts as relative to the show folder.
    const QString path = relative ? "2dview_background." + suffix
        : asUrl                   ? QUrl::fromLocalFile(backgroundPath(suffix)).toString()
                                  : backgroundPath(suffix);
    QCOMPARE(m_plan->setBackgroundImage(path), PictureFile::Accepted);
    // Choosing the file already in place must neither delete it nor change its bytes, while the
    // other suffix is still removed.
    QCOMPARE(readFile(backgroundPath(suffix)), current);
    QVERIFY(!QFile::exists(backgroundPath(other)));
    QVERIFY(!m_plan->getBackgroundImage().isEmpty());
}

void TestGroups::backgroundOfAnotherFormatIsKeptAsJpegOrPng_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("stored");
    // True: the chosen file's bytes; false: the picture redrawn.
    QTest::addColumn<bool>("unchanged");

    // The stored suffix follows the file's contents, not its name. A PNG named ".jpg" becomes
    // ".png", and a ".jpeg" JPEG becomes ".jpg". Formats other than JPEG and PNG are redrawn as
    // PNG.
    QTest::newRow("JPEG named .jpeg") << "stage.jpeg" << picture("JPEG", Qt::red) << "jpg" << true;
    QTest::newRow("PNG named .jpg") << "stage.jpg" << picture("PNG", Qt::red) << "png" << true;
    QTest::newRow("BMP") << "stage.bmp" << picture("BMP", Qt::red) << "png" << false;
    QTest::newRow("SVG") << "stage.svg"
                         << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                                       "height=\"30\"><rect width=\"40\" height=\"30\" "
                                       "fill=\"red\"/></svg>")
                         << "png" << false;
}

void TestGroups::backgroundOfAnotherFormatIsKeptAsJpegOrPng()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, contents);
    QFETCH(QString, stored);
    QFETCH(bool, unchanged);
    // Puts a picture under the other suffix first, so the test also shows that the earlier one is
    // removed.
    QVERIFY(writeFile(backgroundPath(stored == "png" ? "jpg" : "png"), picture("PNG", Qt::blue)));
    const QString path = m_outsideDir.filePath(chosen);
    QVERIFY(writeFile(path, contents));

    QCOMPARE(
        m_plan->setBackgroundImage(QUrl::fromLocalFile(path).toString()), PictureFile::Accepted);
    QCOMPARE(QDir(showPath()).entryList({"2dview_background*"}, QDir::Files),
        QStringList {"2dview_background." + stored});
    if (unchanged) {
        QCOMPARE(readFile(backgroundPath(stored)), contents);
    } else {
        // A redrawn picture cannot match the source bytes, so its size and the colour at its
        // centre are checked instead.
        const QImage image(backgroundPath(stored), "PNG");
        QCOMPARE(image.size(), QSize(40, 30));
        QCOMPARE(QColor(image.pixel(20, 15)), QColor(Qt::red));
    }
    // Found again once the show is opened again.
    m_plan->init();
    QCOMPARE(m_plan->getBackgroundImage(), QUrl::fromLocalFile(backgroundPath(stored)).toString());
}

void TestGroups::failedBackgroundCopyKeepsTheFormerOne()
{
    const QByteArray former = picture("JPEG", Qt::red);
    QVERIFY(writeFile(backgroundPath("jpg"), former));
    // Files that are not pictures: a sound, an empty file, text named as a
    // picture; and a file that is not there, or no file at all.
    QVERIFY(writeFile(m_outsideDir.filePath("a.wav"),
        QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0')));
    QVERIFY(writeFile(m_outsideDir.filePath("empty.png"), QByteArray()));
    QVERIFY(writeFile(m_outsideDir.filePath("x.png"), "not a picture\n"));
    // The last entry is an empty path, which stands for no file at all.
    const QStringList refused = {m_outsideDir.filePath("a.wav"), m_outsideDir.filePath("empty.png"),
        m_outsideDir.filePath("x.png"), m_outsideDir.filePath("missing.png"), QString()};
    for (const QString &path : refused) {
        QVERIFY2(m_plan->setBackgroundImage(path) == PictureFile::NotAPicture, qPrintable(path));
        // After each refusal, the earlier background must still be there with the same bytes and
        // as the only background file.
        QCOMPARE(readFile(backgroundPath("jpg")), former);
        QCOMPARE(QDir(showPath()).entryList({"2dview_background*"}, QDir::Files),
            QStringList {"2dview_background.jpg"});
    }
}

// ---- The image item ----

void TestGroups::imageItemPaint_data()
{
    QTest::addColumn<QSizeF>("itemSize");
    QTest::addColumn<bool>("nullPicture");
    // Drawn width and height in pixels; the picture's left half is red.
    QTest::addColumn<QSize>("drawn");

    // Each row gives the item's size, whether it has no picture, and the area expected to be
    // covered.
    QTest::newRow("64x32 squeezed into 32x32") << QSizeF(32, 32) << false << QSize(32, 32);
    QTest::newRow("stretched to 48x40") << QSizeF(48, 40) << false << QSize(48, 40);
    // Fractional sizes are truncated in this row: 31.9 by 20.5 covers 31 by 20 pixels.
    QTest::newRow("31.9 wide draws 31") << QSizeF(31.9, 20.5) << false << QSize(31, 20);
    // A zero width or height, or no picture, draws nothing.
    QTest::newRow("zero width") << QSizeF(0, 32) << false << QSize(0, 0);
    QTest::newRow("zero height") << QSizeF(32, 0) << false << QSize(0, 0);
    QTest::newRow("null picture") << QSizeF(32, 32) << true << QSize(0, 0);
}

void TestGroups::imageItemPaint()
{
    QFETCH(QSizeF, itemSize);
    QFETCH(bool, nullPicture);
    QFETCH(QSize, drawn);

    // 64 by 32 pixels: red in the left 32 columns and blue in the right 32.
    QImage picture(64, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            picture.setPixelColor(x, y, Qt::red);
    }
    ImageItem item;
    item.setSize(itemSize);
    if (!nullPicture)
        item.setImage(picture);
    QCOMPARE(item.image().isNull(), nullPicture);

    // The canvas is larger than any drawn size, so the pixels outside the drawn area are checked
    // to stay transparent.
    QImage canvas(60, 50, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        item.paint(&painter);
    }
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            QColor expected = Qt::transparent;
            if (x < drawn.width() && y < drawn.height())
                expected = x < drawn.width() / 2 ? Qt::red : Qt::blue;
            if (canvas.pixelColor(x, y) != expected) {
                // Odd widths put the border column on either side.
                if (drawn.width() % 2 && x == drawn.width() / 2)
                    continue;
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void TestGroups::imageItemUsesTheFastTransformation()
{
    // Two pixels stretched tenfold: nearest-pixel scaling leaves no blend.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::blue);
    ImageItem item;
    item.setSize(QSizeF(20, 10));
    item.setImage(picture);
    QImage canvas(20, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        // Smooth scaling is turned off on the painter; the item must not turn it back on.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        item.paint(&painter);
    }
    for (int x = 0; x < 20; ++x)
        QCOMPARE(canvas.pixelColor(x, 5), x < 10 ? QColor(Qt::red) : QColor(Qt::blue));
}

void TestGroups::imageItemNotifiesEveryWrite()
{
    ImageItem item;
    QSignalSpy changed(&item, &ImageItem::imageChanged);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    item.setImage(picture);
    // Writing an equal picture again still emits the signal; there is no equality check.
    item.setImage(picture);
    QCOMPARE(changed.count(), 2);
    // Writing through the Qt property system reaches the same setter, and it returns true when the
    // property exists and is writable.
    QVERIFY(item.setProperty("image", QImage()));
    QCOMPARE(changed.count(), 3);
    QVERIFY(item.property("image").value<QImage>().isNull());
}

QTEST_MAIN(TestGroups)
#include "tst_groups.moc"
