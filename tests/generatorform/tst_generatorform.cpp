/*
 * Tests the light-show generator: how `Generator` writes and reads project files, and how
 * `GeneratorForm` drives playback, previews, channel types, the fixture list and its output layer,
 * both alone and inside `App`. `init()` runs before every test slot. It builds a fresh patch,
 * fixture store and `Generator` over a new temporary directory with a "projects" folder, so no
 * test sees another's files or fixtures. The anonymous-namespace helpers build fixture modes from
 * a short text spec and build points. They also render one channel of a project as a single
 * string, so a whole expected state fits in one `QCOMPARE`. Fixtures must be added with
 * `addFixture` before `makeProject` or `makeForm`, because both look fixtures up by Id in the
 * store.
 */
#include "App.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorForm.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QReadWriteLock>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <atomic>
#include <memory>

namespace {
// A mode from comma-separated items: "name", "name@head" (head number of the
// model file) or "name*n" (a channel with n levels named "set/level<i>").
FixtureMode makeMode(const QString &channels)
{
    // The mode is named by the whole spec string, which is what lets `addFixture` find an already
    // built mode again with `cachedMode("Model", channels)`.
    FixtureMode mode;
    mode.model = "Model";
    mode.mode = channels;
    for (const QString &item : channels.split(',')) {
        FixtureChannel channel;
        QString name = item;
        // The '*' part is stripped before the '@' part, so "name@head*n" also works. For example,
        // "gobo*3" gives three levels, "set/level0" to "set/level2", on a channel named "gobo". A
        // count that is not a number gives no levels.
        const int star = name.indexOf('*');
        if (star >= 0) {
            for (int i = 0; i < name.mid(star + 1).toInt(); ++i) {
                FixtureLevel level;
                level.name = QString("set/level%1").arg(i);
                channel.levels.append(level);
            }
            name = name.left(star);
        }
        const int at = name.indexOf('@');
        if (at >= 0) {
            // A head that is not a number reads as 0.
            channel.head = qint16(name.mid(at + 1).toInt());
            name = name.left(at);
        }
        channel.name = name;
        mode.channels.append(channel);
    }
    // Called once the full channel list is built, so the analysis sees every channel of the mode.
    Fixtures::analyseModeChannels(&mode);
    return mode;
}

// Arguments go in the order time, x, y, transition, value, but `describe` prints value before
// transition.
GeneratorPoint point(qint32 time, qint32 x, qint32 y, qint32 transition = 0, qint32 value = 0)
{
    GeneratorPoint p;
    p.time = time;
    p.x = x;
    p.y = y;
    p.transition = transition;
    p.value = value;
    return p;
}

QString describe(const GeneratorPoint &p)
{
    // Format is time:x:y:value:transition, then optional flags. For example, a disabled point
    // named "n" reads "100:2:0:0:2:d:n=n". The readings show "line" as 1 and "curve" as 2.
    QString text
        = QString("%1:%2:%3:%4:%5").arg(p.time).arg(p.x).arg(p.y).arg(p.value).arg(p.transition);
    if (p.disabled)
        text += ":d";
    if (!p.name.isEmpty())
        text += ":n=" + p.name;
    if (!p.linkedId.isEmpty())
        text += ":l=" + p.linkedId;
    return text;
}

QString describe(const QList<GeneratorPoint> &points)
{
    QStringList list;
    for (const GeneratorPoint &p : points)
        list << describe(p);
    // Points are separated by spaces inside brackets; an empty list gives "[]".
    return "[" + list.join(' ') + "]";
}

// Returns the first channel with that name, or nullptr. The pointer aims into `project.channels`,
// so it stays valid only while that list is not resized.
GeneratorChannel *channelNamed(GeneratorProject &project, const QString &name)
{
    for (GeneratorChannel &c : project.channels) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// One channel of a project as text: the project's duration and fixtures,
// the channel's settings and points, then each fixture's copy.
QString describe(GeneratorProject &project, const QString &channelName)
{
    QStringList ids;
    for (const GeneratorFixture &f : project.fixtures)
        ids << f.Id;
    // D is the duration and F the fixture Ids in project order.
    QString text = QString("D=%1 F=%2").arg(project.Duration).arg(ids.join(','));
    GeneratorChannel *c = channelNamed(project, channelName);
    // When no channel has that name, as when every fixture of a file was dropped, the text ends in
    // this short form, for example "D=99 F= no dimmer".
    if (!c)
        return text + " no " + channelName;
    // Shift is passed as a double so `QString::arg` prints it in its shortest form, for example
    // 12.5 or -1e+30. The booleans Selected and LastEqFirst print as 0 or 1.
    text += QString(" T=%1 S=%2 H=%3 G=%4 L=%5 P=%6")
                .arg(c->Type)
                .arg(c->Selected)
                .arg(double(c->Shift))
                .arg(c->SubGroups)
                .arg(c->LastEqFirst)
                .arg(describe(c->points));
    for (const GeneratorFixture &f : project.fixtures)
        text += " " + f.Id + "=" + describe(f.channels.value(c->index).points);
    return text;
}

void setPoints(
    GeneratorProject &project, const QString &channel, const QList<GeneratorPoint> &points)
{
    // `QVERIFY2` in a void helper records the failure and returns from this helper only; the
    // calling test goes on.
    GeneratorChannel *c = channelNamed(project, channel);
    QVERIFY2(c, qPrintable("no channel " + channel));
    c->points = points;
    // Marking the channel selected happens here, so callers that want other settings must set them
    // after this call (`roundTrip` does).
    c->Selected = true;
    // Every fixture gets the same points at the channel's index, so fixture copies match the
    // channel until a test makes them deviate. `operator[]` needs each fixture's channel list
    // already sized to hold that index.
    for (GeneratorFixture &f : project.fixtures)
        f.channels[c->index].points = points;
}

} // namespace

// QtTest runs the private slots in declaration order, calling `init()` before each. Each `_data`
// slot fills the table rows that its test of the same name then runs once per row.
class TestGeneratorForm : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // Project file
    void roundTrip();
    void readingRules_data();
    void readingRules();
    void failedLoadKeepsTheProject();
    void saveFailureIsReported();
    void emptyNameIsRefused_data();
    void emptyNameIsRefused();

    // Handler
    void tickAdvancesOnlyWhilePlaying();
    void stopClearsTheLayer();
    void instantPlayComputesAtThePoint();
    void channelTypeConversion_data();
    void channelTypeConversion();
    void createSelectedFixtures();
    void levelIconsList();
    void projectData();
    void indexesOutOfRange();
    void loadAndSaveThroughTheForm();
    void invokablesWhileTheWorkerTicks();
    void mergedOutputCarriesTheFrame();

private:
    Fixture *addFixture(const QString &id, int address, const QString &channels);
    GeneratorProject makeProject(const QStringList &ids, qint64 duration = 4000);
    QString writeFile(const QString &name, const QByteArray &content);
    // The form over the test's patch, with a single current channel.
    std::unique_ptr<GeneratorForm> makeForm(const QStringList &ids, const QString &channel);

    // Channel patch that the fixture store is built over; replaced in every `init()`.
    std::unique_ptr<ChannelPatch> m_patch;
    // Lock handed to the store; it lives as long as the test object, across all tests.
    QReadWriteLock m_lock;
    // Temporary data directory; replacing it deletes the previous test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Fixture store built over `m_patch`, `m_lock` and the directory.
    std::unique_ptr<Fixtures> m_store;
    // Generator built over `m_store`; every project load, save and frame in the tests goes through
    // it.
    std::unique_ptr<Generator> m_generator;
};

void TestGeneratorForm::init()
{
    // The generator and store are released before the directory and patch are replaced. Each was
    // built from a pointer to the object below it, so nothing built from the old objects outlives
    // them.
    m_generator.reset();
    m_store.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    // The data path is given with a trailing slash because names are appended to it directly.
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_dir->path() + "/");
    m_generator = std::make_unique<Generator>(nullptr, m_store.get());
    QDir(m_dir->path()).mkdir("projects");
    // The projects path also ends in a slash. `projectFilePath` places project names under it, and
    // `saveFailureIsReported` moves it to a folder that does not exist.
    m_generator->setProjectsPath(m_dir->path() + "/projects/");
}

Fixture *TestGeneratorForm::addFixture(const QString &id, int address, const QString &channels)
{
    // Fixtures with the same spec share one cached mode; a new mode is built and cached only the
    // first time.
    FixtureMode *mode = m_store->cachedMode("Model", channels);
    if (!mode)
        mode = m_store->cacheMode(makeMode(channels));
    Fixture fixture;
    fixture.name = "fixture " + id;
    fixture.id = id;
    fixture.universe = 1;
    fixture.address = qint16(address);
    // The address is 1-based and start is 0-based. For example, a fixture at address 11 starts at
    // output channel 10, which is why the tests read `value[10]` for fixture B.
    fixture.start = qint16(address - 1);
    fixture.mode = mode;
    return m_store->addFixture(fixture);
}

GeneratorProject TestGeneratorForm::makeProject(const QStringList &ids, qint64 duration)
{
    GeneratorProject project;
    project.Duration = duration;
    for (const QString &id : ids) {
        GeneratorFixture fixture;
        // `qFatal` stops the whole run on an unknown Id, since every later check would depend on
        // that fixture.
        if (!m_generator->initFixture(fixture, id))
            qFatal("no fixture %s", qPrintable(id));
        project.fixtures.append(fixture);
    }
    // Order matters: fixtures are numbered first, then the shared channels are built from them,
    // then each fixture's points are set up over those channels.
    project.renumberFixtures();
    m_generator->createChannels(project, false);
    project.initFixturesPoints();
    return project;
}

QString TestGeneratorForm::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_generator->projectFilePath(name);
    // The `::` reaches the global `writeFile` from the test helpers; without it the call would
    // resolve to this member, which hides it.
    if (!::writeFile(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::unique_ptr<GeneratorForm> TestGeneratorForm::makeForm(
    const QStringList &ids, const QString &channel)
{
    auto form = std::make_unique<GeneratorForm>(nullptr, m_generator.get());
    form->createSelectedFixtures(ids);
    GeneratorProject *project = form->project();
    for (int i = 0; i < project->channels.size(); ++i) {
        // When no channel has that name, the form is returned with no current channel.
        if (project->channels[i].name == channel)
            form->setCurrentChannel(short(i));
    }
    return form;
}

// Everything the file keeps comes back: fixtures in order with their
// reversal, every channel type with its settings, all transitions, names,
// links, disabled points and the fixtures' own deviations.
void TestGeneratorForm::roundTrip()
{
    // A and B share one spec and therefore one cached mode; C has a different one.
    addFixture("A", 1, "pan@1,tilt@1,red,green,blue,gobo*3,dimmer");
    addFixture("B", 20, "pan@1,tilt@1,red,green,blue,gobo*3,dimmer");
    addFixture("C", 40, "cyan,magenta,yellow,strobe");
    GeneratorProject project = makeProject({"A", "B", "C"}, 7250);
    project.fixtures[1].ReversePan = true;
    project.fixtures[2].ReverseTilt = true;
    QCOMPARE(project.channels.size(), 6); // Pan/Tilt, RGB, gobo, CMY, strobe, dimmer

    for (GeneratorChannel &c : project.channels) {
        // One point of each transition type at the start, middle and end of the pass. The middle
        // one is named and linked per channel, and the last is disabled.
        QList<GeneratorPoint> points {point(0, 100, 200, GeneratorPoint::TransitionPoint, 300),
            point(20000, 1000, 2000, GeneratorPoint::TransitionLine, 3000),
            point(40000, 65535, 0, GeneratorPoint::TransitionCurve, 65535)};
        points[1].name = "middle " + c.name;
        points[1].linkedId = "link" + QString::number(c.index);
        points[2].disabled = true;
        setPoints(project, c.name, points);
        // These settings run after `setPoints`, which had selected every channel. They vary with
        // the index so no two neighbouring channels agree. For example, index 3 gives Selected
        // false, SubGroups 3 and LastEqFirst true.
        c.Selected = c.index % 2 == 0;
        c.Shift = 33.333333f;
        c.SubGroups = qint16(c.index % 8);
        c.LastEqFirst = c.index % 3 == 0;
    }
    // Per-fixture deviations on the gobo channel, point 1.
    GeneratorChannel &gobo = *channelNamed(project, "gobo");
    QList<GeneratorPoint> &a = project.fixtures[0].channels[gobo.index].points;
    QList<GeneratorPoint> &b = project.fixtures[1].channels[gobo.index].points;
    QList<GeneratorPoint> &c = project.fixtures[2].channels[gobo.index].points;
    a[1].x = 5;
    a[1].disabled = true;
    a[1].transition = GeneratorPoint::TransitionCurve;
    a[0].value = 77;
    b[1].time = 25000; // own timing, as the board creator writes it
    b[2].disabled = false; // differs in disabled alone
    c[1].name = "own name"; // and in name and link alone
    c[1].linkedId = "own link";
    // The fixture copies expected back.
    GeneratorProject expected = project;
    {
        GeneratorChannel &eg = *channelNamed(expected, "gobo");
        QList<GeneratorPoint> &ea = expected.fixtures[0].channels[eg.index].points;
        ea[1].name.clear();
        ea[1].linkedId.clear();
        ea[0].name.clear();
        ea[0].linkedId.clear();
        QList<GeneratorPoint> &eb = expected.fixtures[1].channels[eg.index].points;
        eb[1].name.clear();
        eb[1].linkedId.clear();
        eb[2] = eg.points[2];
        expected.fixtures[2].channels[eg.index].points[1] = eg.points[1];
    }

    QVERIFY(m_generator->saveProject("round trip", project));

    // The target starts as a different project (only C, duration 1, time 1234). This shows that
    // loading replaces the fixtures and duration but leaves the play time alone.
    GeneratorProject loaded = makeProject({"C"}, 1);
    loaded.time = 1234;
    QVERIFY(m_generator->loadProject("round trip", loaded, false));
    QCOMPARE(loaded.time, qint64(1234));
    QCOMPARE(loaded.Duration, qint64(7250));
    QCOMPARE(loaded.fixtures.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(loaded.fixtures[i].Id, project.fixtures[i].Id);
        QCOMPARE(loaded.fixtures[i].index, i);
        QCOMPARE(loaded.fixtures[i].ReversePan, project.fixtures[i].ReversePan);
        QCOMPARE(loaded.fixtures[i].ReverseTilt, project.fixtures[i].ReverseTilt);
        // Loaded fixture records are not marked initialised, unlike those from
        // `createSelectedFixtures`.
        QVERIFY(!loaded.fixtures[i].initialised);
    }
    QCOMPARE(loaded.channels.size(), project.channels.size());
    for (GeneratorChannel &ch : expected.channels) {
        // The expected Shift is rounded to what reads back from the six-digit text.
        ch.Shift = 33.3333f; // six significant digits
        QCOMPARE(describe(loaded, ch.name), describe(expected, ch.name));
        QVERIFY(channelNamed(loaded, ch.name)->pointsInitialised);
    }
    for (const GeneratorFixture &f : loaded.fixtures) {
        QCOMPARE(f.channels.size(), loaded.channels.size());
        // Each loaded fixture state starts at segment 0.
        for (const GeneratorFixtureChannel &state : f.channels)
            QCOMPARE(state.segment, 0);
    }

    // The written form: the declaration, Shift in six digits, and a
    // FixturePoint with a time only where the time differs.
    QFile file(m_generator->projectFilePath("round trip"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Generator>\n  <Params>"));
    QVERIFY(bytes.contains("<Shift>33.3333</Shift>"));
    QDomDocument document;
    QVERIFY(document.setContent(bytes));
    const QDomNodeList fixturePoints = document.elementsByTagName("FixturePoint");
    QStringList seen;
    for (int i = 0; i < fixturePoints.size(); ++i) {
        const QDomElement e = fixturePoints.at(i).toElement();
        // A missing time attribute is recorded as "-", so the list shows which fixture points
        // carry their own time.
        seen << e.attribute("id") + "@" + e.attribute("time", "-");
        QVERIFY(!e.hasAttribute("name") && !e.hasAttribute("linkedId"));
    }
    // Only A's first two points and B's retimed point are written as fixture points. B's third
    // point (disabled alone) and C's second (name and link alone) are not.
    QCOMPARE(seen, QStringList({"A@-", "A@-", "B@25000"}));
}

// The reader's rules, each on a small file over fixtures A and B (channels
// "gobo" with levels, then "dimmer").
void TestGeneratorForm::readingRules_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("expected");

    // Most rows reuse this fixture list. Rows without a Params element keep the duration 99 that
    // `readingRules` starts from.
    const QString fixtures
        = "<Fixtures><Fixture><Id>A</Id></Fixture>"
          "<Fixture><Id>B</Id><ReversePan>TRUE</ReversePan></Fixture></Fixtures>";
    // What a dimmer channel holds when the file gives it no points: full level from the start of
    // the pass to its end.
    const QString dimmerDefaults = "[0:0:65535:0:0 65535:65535:65535:0:0]";

    // The first point without a time starts at 0, and later points without one take the previous
    // point's time. Here the third point gets 500, and "line" reads as transition 1.
    QTest::newRow("time inherited, first from 0")
        << "<Params><Duration>3000</Duration></Params>" + fixtures
            + "<Channels><Channel name=\"dimmer\"><Points><Point x=\"1\"/>"
              "<Point time=\"500\" x=\"2\"/><Point x=\"3\" transition=\"line\"/>"
              "</Points></Channel></Channels>"
        << "dimmer"
        << "D=3000 F=A,B T=0 S=0 H=0 G=0 L=0 P=[0:1:0:0:0 500:2:0:0:0 500:3:0:0:1] "
           "A=[0:1:0:0:0 500:2:0:0:0 500:3:0:0:1] B=[0:1:0:0:0 500:2:0:0:0 500:3:0:0:1]";
    // The file's fixture list replaces the project's own A. The unknown X is dropped, leaving only
    // B.
    QTest::newRow("unknown Ids dropped")
        << "<Fixtures><Fixture><Id>X</Id></Fixture><Fixture><Id>B</Id></Fixture></Fixtures>"
        << "dimmer"
        << "D=99 F=B T=0 S=0 H=0 G=0 L=0 P=" + dimmerDefaults + " B=" + dimmerDefaults;
    // With no known fixture left there are no channels, so `describe` gives its short form.
    QTest::newRow("all fixtures gone") << "<Fixtures><Fixture><Id>X</Id></Fixture></Fixtures>"
                                       << "dimmer"
                                       << "D=99 F= no dimmer";
    // Each unreadable number reads as 0, and so does the unknown transition. Type "x" gives 0 even
    // though gobo otherwise defaults to 1 (see the Shift rows). Lowercase "true" does not select
    // the channel, while "TRUE" does in the next row.
    QTest::newRow("unknown transition, numbers that are none")
        << "<Params><Duration>long</Duration></Params>" + fixtures
            + "<Channels><Channel name=\"gobo\"><Type>x</Type><Shift>y</Shift>"
              "<SubGroups>99999</SubGroups><Selected>true</Selected><Points>"
              "<Point x=\"1\" transition=\"wave\" value=\"v\"/></Points></Channel></Channels>"
        << "gobo"
        << "D=0 F=A,B T=0 S=0 H=0 G=0 L=0 P=[0:1:0:0:0] A=[0:1:0:0:0] B=[0:1:0:0:0]";
    // The channel "nope" matches no project channel and is skipped without affecting gobo, whose
    // settings all come through.
    QTest::newRow("settings, unknown channel skipped")
        << fixtures
            + "<Channels><Channel name=\"nope\"><Selected>TRUE</Selected></Channel>"
              "<Channel name=\"gobo\"><Selected>TRUE</Selected><Type>3</Type><Shift>12.5</Shift>"
              "<SubGroups>7</SubGroups><LastEqFirst>TRUE</LastEqFirst><Points>"
              "<Point time=\"10\" x=\"1\"/></Points></Channel></Channels>"
        << "gobo"
        << "D=99 F=A,B T=3 S=1 H=12.5 G=7 L=1 P=[10:1:0:0:0] A=[10:1:0:0:0] B=[10:1:0:0:0]";
    // A shift that is no finite number moves nothing, as the boards read it.
    for (const char *shift : {"nan", "inf", "-inf", "1e39"}) {
        // These rows also show gobo's type without a Type element: T=1, because the channel has
        // levels.
        QTest::addRow("Shift %s reads as 0", shift)
            << fixtures
                + QString("<Channels><Channel name=\"gobo\"><Shift>%1</Shift><Points>"
                          "<Point x=\"1\"/></Points></Channel></Channels>")
                      .arg(shift)
            << "gobo"
            << "D=99 F=A,B T=1 S=0 H=0 G=0 L=0 P=[0:1:0:0:0] A=[0:1:0:0:0] B=[0:1:0:0:0]";
    }
    // A value beyond float range reads as 0 (row 1e39 above), but one within range, however large,
    // is kept.
    QTest::newRow("a large finite Shift is kept")
        << fixtures
            + "<Channels><Channel name=\"gobo\"><Shift>-1e30</Shift><Points>"
              "<Point x=\"1\"/></Points></Channel></Channels>"
        << "gobo"
        << "D=99 F=A,B T=1 S=0 H=-1e+30 G=0 L=0 P=[0:1:0:0:0] A=[0:1:0:0:0] B=[0:1:0:0:0]";
    QTest::newRow("empty Points gives defaults everywhere")
        << fixtures + "<Channels><Channel name=\"dimmer\"><Points/></Channel></Channels>"
        << "dimmer"
        << "D=99 F=A,B T=0 S=0 H=0 G=0 L=0 P=" + dimmerDefaults + " A=" + dimmerDefaults
            + " B=" + dimmerDefaults;
    // A fixture point overrides the `Point` before it in that fixture's copy only. It takes that
    // point's time unless it gives its own. A fixture point before any `Point`, or with an unknown
    // id, changes nothing. Fixture copies carry no name or link of their own: B's copy of the
    // first point shows neither.
    QTest::newRow("fixture points")
        << fixtures
            + "<Channels><Channel name=\"dimmer\"><Points>"
              "<FixturePoint id=\"A\" x=\"9\"/>"
              "<Point time=\"100\" x=\"1\" name=\"n\" linkedId=\"l\"/>"
              "<FixturePoint id=\"B\" x=\"2\" disabled=\"TRUE\" transition=\"curve\"/>"
              "<FixturePoint id=\"X\" x=\"5\"/>"
              "<Point time=\"200\" x=\"3\"/>"
              "<FixturePoint id=\"A\" time=\"250\" x=\"4\" value=\"7\"/>"
              "</Points></Channel></Channels>"
        << "dimmer"
        << "D=99 F=A,B T=0 S=0 H=0 G=0 L=0 P=[100:1:0:0:0:n=n:l=l 200:3:0:0:0] "
           "A=[100:1:0:0:0:n=n:l=l 250:4:0:7:0] B=[100:2:0:0:2:d 200:3:0:0:0]";
    // Channel settings are applied only after the fixtures have been read, so a Channels element
    // first leaves every channel at its defaults.
    QTest::newRow("Channels before Fixtures load no settings")
        << "<Channels><Channel name=\"dimmer\"><Selected>TRUE</Selected></Channel></Channels>"
            + fixtures
        << "dimmer"
        << "D=99 F=A,B T=0 S=0 H=0 G=0 L=0 P=" + dimmerDefaults + " A=" + dimmerDefaults
            + " B=" + dimmerDefaults;
}

void TestGeneratorForm::readingRules()
{
    QFETCH(QString, body);
    QFETCH(QString, channel);
    QFETCH(QString, expected);

    // "gobo*2" gives the gobo channel two levels.
    addFixture("A", 1, "gobo*2,dimmer");
    addFixture("B", 10, "gobo*2,dimmer");
    // The declaration here has no encoding, unlike the one the writer produces.
    writeFile("rules", ("<?xml version=\"1.0\"?><Generator>" + body + "</Generator>").toUtf8());
    // The project starts with A alone and duration 99, which shows through in rows that do not set
    // them.
    GeneratorProject project = makeProject({"A"}, 99);
    QVERIFY(m_generator->loadProject("rules", project, false));
    QCOMPARE(describe(project, channel), expected);
    // Whatever the file held, every fixture has one state per channel.
    for (const GeneratorFixture &f : project.fixtures)
        QCOMPARE(f.channels.size(), project.channels.size());
    for (const GeneratorChannel &c : project.channels)
        QVERIFY(c.pointsInitialised);
}

// A broken or missing file is a failure and the open project stays; saving
// over the broken file keeps it.
void TestGeneratorForm::failedLoadKeepsTheProject()
{
    addFixture("A", 1, "dimmer");
    GeneratorProject project = makeProject({"A"}, 1500);
    setPoints(project, "dimmer", {point(0, 0, 10), point(65535, 65535, 20)});
    const QString before = describe(project, "dimmer");

    const QString broken = writeFile("broken", "<Generator><Params><Duration>1</Dura");
    // `ignoreMessage` also fails the test if that debug line is not emitted, so it checks the
    // reported cause.
    QTest::ignoreMessage(QtDebugMsg, "Generator::loadProject : Error in XML file");
    QVERIFY(!m_generator->loadProject("broken", project, false));
    QCOMPARE(describe(project, "dimmer"), before);

    QTest::ignoreMessage(QtDebugMsg, "Generator::loadProject : Error while opening file");
    QVERIFY(!m_generator->loadProject("missing", project, false));
    QCOMPARE(describe(project, "dimmer"), before);

    // The save succeeds, and the broken file survives as exactly one copy with its original bytes.
    QVERIFY(m_generator->saveProject("broken", project));
    const QStringList copies
        = QDir(m_dir->path() + "/projects").entryList({"broken.xml.broken-*"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QFile copy(m_dir->path() + "/projects/" + copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("<Generator><Params><Duration>1</Dura"));
}

void TestGeneratorForm::saveFailureIsReported()
{
    addFixture("A", 1, "dimmer");
    GeneratorProject project = makeProject({"A"});
    // This folder is never created, so opening the file for writing fails.
    m_generator->setProjectsPath(m_dir->path() + "/no such folder/");
    QTest::ignoreMessage(QtDebugMsg, "Generator::saveProject : Error while opening file");
    QVERIFY(!m_generator->saveProject("p", project));

    // The form keeps the name, as the title shows it.
    GeneratorForm form(nullptr, m_generator.get());
    QTest::ignoreMessage(QtDebugMsg, "Generator::saveProject : Error while opening file");
    QVERIFY(!form.saveProject("unwritable"));
    QCOMPARE(form.getProjectPath(), QString("unwritable"));
}

void TestGeneratorForm::emptyNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("a folder with no name after it") << QString("sub/");
}

// A save asked with no file name writes nothing (no hidden ".xml"), fails,
// and leaves the project named as it was.
void TestGeneratorForm::emptyNameIsRefused()
{
    QFETCH(QString, name);
    addFixture("A", 1, "dimmer");
    const QString projects = m_dir->path() + "/projects/";
    // "sub" exists so that "sub/" names a real folder with an empty file name. The check at the
    // end shows nothing was written inside it.
    QVERIFY(QDir(projects).mkdir("sub"));
    GeneratorForm form(nullptr, m_generator.get());
    form.createSelectedFixtures({"A"});
    QVERIFY(form.saveProject("show"));

    QTest::ignoreMessage(
        QtDebugMsg, qPrintable("Generator::saveProject : Invalid project name " + name));
    QVERIFY(!form.saveProject(name));
    QCOMPARE(form.getProjectPath(), QString("show"));
    // Hidden files are listed too, so a file named just ".xml" would show up.
    const auto files = QDir::Files | QDir::Hidden;
    QCOMPARE(QDir(projects).entryList(files), QStringList {"show.xml"});
    QCOMPARE(QDir(projects + "sub").entryList(files), QStringList());
}

void TestGeneratorForm::tickAdvancesOnlyWhilePlaying()
{
    addFixture("A", 1, "dimmer");
    addFixture("B", 11, "dimmer");
    auto form = makeForm({"A", "B"}, "dimmer");
    GeneratorProject *project = form->project();
    // Point x runs from 0 to 65535 over the pass, so x 32768 falls at about 500 of the 1000 ms. A
    // y of 0x4000 comes out as the level 0x40.
    project->Duration = 1000;
    // Two holds: 0x40 for the first half of the pass, 0xC0 for the second.
    setPoints(*project, "dimmer",
        {point(0, 0, 0x4000), point(32768, 32768, 0xC000), point(65535, 65535, 0xC000)});
    QSignalSpy drawn(form.get(), &GeneratorForm::drawPlayTime);

    // Not playing: the time stays 0, but the play time is still drawn once.
    form->tick();
    QCOMPARE(project->time, qint64(0));
    QCOMPARE(drawn.count(), 1);

    form->play();
    QVERIFY(form->isPlaying());
    QList<qint64> times;
    QList<int> levels;
    // Each playing tick advances the time by 50 ms: the first reaches 50 and the 24th reaches
    // 1200, past the duration.
    for (int i = 0; i < 24; ++i) {
        form->tick();
        times << project->time;
        // Output channel 10 is B's dimmer (address 11).
        levels << form->getOutputBuffer()->value[10];
        // Only the fixtures' channels are set.
        QCOMPARE(form->getOutputBuffer()->set[0], quint8(1));
        QCOMPARE(form->getOutputBuffer()->set[10], quint8(1));
        QCOMPARE(form->getOutputBuffer()->set[1], quint8(0));
    }
    QCOMPARE(times.first(), qint64(50));
    QCOMPARE(times.last(), qint64(24 * 50));
    // The frame of each step is the one at the time before it advanced,
    // following the time modulo the duration.
    for (int i = 0; i < 24; ++i)
        QCOMPARE(levels[i], (i * 50) % 1000 <= 500 ? 0x40 : 0xC0);

    // Pause keeps the time; play resumes from it, one step at a time.
    form->pause();
    form->tick();
    QCOMPARE(project->time, qint64(24 * 50));
    form->play();
    form->tick();
    QCOMPARE(project->time, qint64(25 * 50));
}

// After stop the time is 0 and the layer sets nothing; without a current
// channel nothing is computed and nothing drawn.
void TestGeneratorForm::stopClearsTheLayer()
{
    addFixture("A", 1, "dimmer");
    auto form = makeForm({"A"}, "dimmer");
    setPoints(*form->project(), "dimmer", {point(0, 0, 65535), point(65535, 65535, 65535)});
    QSignalSpy drawn(form.get(), &GeneratorForm::drawPlayTime);
    // A screen answering the signal on the same thread reads the handler.
    QStringList repainted;
    connect(form.get(), &GeneratorForm::drawPlayTime, this,
        [&] { repainted << form->getChannelData().value("shift").toString(); });
    form->play();
    form->tick();
    QCOMPARE(form->getOutputBuffer()->set[0], quint8(1));
    form->stop();
    QVERIFY(!form->isPlaying());
    QCOMPARE(form->project()->time, qint64(0));
    QCOMPARE(drawn.count(), 2); // the tick and the step at time 0
    QCOMPARE(repainted.size(), 2);
    // A value-initialised `PageBuffer` is all zeros, so comparing the whole struct checks both the
    // set flags and the values.
    const PageBuffer empty {};
    QVERIFY(std::memcmp(form->getOutputBuffer(), &empty, sizeof(empty)) == 0);

    // -1 leaves no current channel, after which neither tick nor stop emits a draw.
    form->setCurrentChannel(-1);
    form->tick();
    form->stop();
    QCOMPARE(drawn.count(), 2);
    QVERIFY(std::memcmp(form->getOutputBuffer(), &empty, sizeof(empty)) == 0);
}

// The preview of a point: the frame at the point's time + 1 ms with the
// channel's Shift treated as 0; time and Shift come back afterwards.
void TestGeneratorForm::instantPlayComputesAtThePoint()
{
    addFixture("A", 1, "dimmer");
    addFixture("B", 11, "dimmer");
    auto form = makeForm({"A", "B"}, "dimmer");
    GeneratorProject *project = form->project();
    project->Duration = 4000;
    setPoints(*project, "dimmer",
        {point(0, 0, 0x1000), point(32768, 32768, 0x8000, GeneratorPoint::TransitionLine),
            point(49152, 49152, 0xF000), point(65535, 65535, 0xF000)});
    GeneratorChannel *channel = form->currentChannel();
    QVERIFY(channel);
    channel->Shift = 50; // would put B half a pass later
    project->time = 777;

    // 32768 * 4000 / 65535 = 2000, plus 1 ms.
    GeneratorProject reference = *project;
    reference.time = 2001;
    channelNamed(reference, "dimmer")->Shift = 0;
    GeneratorFrame expected;
    m_generator->computeFrame(reference, expected, nullptr);

    form->instantPlay(1);
    QCOMPARE(project->time, qint64(777));
    QCOMPARE(channel->Shift, 50.0f);
    for (int ch : {0, 10}) {
        // `value` gives the frame's entry for that output channel; it must exist for both
        // fixtures.
        QVERIFY(expected.value(ch));
        QCOMPARE(form->getOutputBuffer()->set[ch], quint8(1));
        QCOMPARE(form->getOutputBuffer()->value[ch], expected.value(ch)->level);
    }
    // With Shift treated as 0, both fixtures show the same level.
    QCOMPARE(form->getOutputBuffer()->value[0], form->getOutputBuffer()->value[10]);

    // An index outside the points, or playing, leaves the layer alone.
    const PageBuffer before = *form->getOutputBuffer();
    // Index 4 is past the four points (0 to 3).
    form->instantPlay(4);
    project->time = 0;
    form->play();
    // While playing, both a point index and the default argument are ignored.
    form->instantPlay(0);
    form->instantPlay();
    QVERIFY(std::memcmp(form->getOutputBuffer(), &before, sizeof(before)) == 0);
    QCOMPARE(project->time, qint64(0));

    // -1 on a paused project: one step at the current time, which stays.
    form->pause();
    // 3500 of 4000 ms maps to x of about 57344. That is past the hold at 49152, whose y of 0xF000
    // gives 0xF0.
    project->time = 3500;
    form->instantPlay();
    QCOMPARE(project->time, qint64(3500));
    QCOMPARE(form->getOutputBuffer()->value[0], quint8(0xF0));
}

void TestGeneratorForm::channelTypeConversion_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<GeneratorPoint>>("points");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    // Transitions curve, line and curve, ending with a point at 65535.
    const QList<GeneratorPoint> single {point(0, 0, 100, GeneratorPoint::TransitionCurve),
        point(32768, 32768, 200, GeneratorPoint::TransitionLine),
        point(65535, 65535, 300, GeneratorPoint::TransitionCurve)};
    // Type codes: 0 is the single-value form, 1 the levels form. Going to levels drops the point
    // at 65535, copies each kept point's y into its value and gives every kept point transition 1.
    QTest::newRow("single to levels")
        << 0 << single << 1 << "[0:0:100:100:1 32768:32768:200:200:1]";
    // With no points, the single form gets the two full-level default points.
    QTest::newRow("levels without points to single")
        << 1 << QList<GeneratorPoint>() << 0 << "[0:0:65535:0:0 65535:65535:65535:0:0]";
    // Going to single, the first point moves to time 0, each point's x follows its time, and its
    // value becomes y. A closing point at 65535 repeats the first point's value and transition.
    QTest::newRow("levels to single")
        << 1
        << QList<GeneratorPoint> {point(1000, 5, 6, GeneratorPoint::TransitionLine, 111),
               point(30000, 7, 8, GeneratorPoint::TransitionPoint, 222)}
        << 0 << "[0:0:111:111:1 30000:30000:222:222:0 65535:65535:111:111:1]";
    // Type 3 from type 0 leaves the points as they were.
    QTest::newRow("single to rgb keeps points") << 0 << single << 3 << describe(single);
}

void TestGeneratorForm::channelTypeConversion()
{
    QFETCH(int, from);
    QFETCH(QList<GeneratorPoint>, points);
    QFETCH(int, to);
    QFETCH(QString, expected);

    addFixture("A", 1, "strobe");
    addFixture("B", 11, "strobe");
    auto form = makeForm({"A", "B"}, "strobe");
    GeneratorProject *project = form->project();
    GeneratorChannel *channel = form->currentChannel();
    QVERIFY(channel);
    channel->Type = from;
    setPoints(*project, "strobe", points);
    // The fixtures' own copies are replaced, whatever they held.
    project->fixtures[1].channels[channel->index].points.clear();
    project->fixtures[0].channels[channel->index].segment = 3;

    form->setChannelType(short(to));
    QCOMPARE(channel->Type, to);
    QCOMPARE(describe(channel->points), expected);
    for (const GeneratorFixture &f : project->fixtures) {
        QCOMPARE(describe(f.channels[channel->index].points), expected);
        // The conversion also puts every fixture back at segment 0.
        QCOMPARE(f.channels[channel->index].segment, 0);
    }
}

void TestGeneratorForm::createSelectedFixtures()
{
    addFixture("A", 1, "dimmer");
    addFixture("B", 11, "dimmer,pan@1,tilt@1");
    addFixture("C", 21, "strobe");
    GeneratorForm form(nullptr, m_generator.get());
    // Unknown Ids and repeats are dropped; the rest keep the order given.
    form.createSelectedFixtures({"B", "C", "nowhere", "B"});
    QCOMPARE(form.getFixturesIds(), QStringList({"B", "C"}));
    GeneratorFixture *b = form.project()->fixtures.value(0);
    form.setCurrentFixture(0);
    form.setCurrentChannel(0);

    // Fixtures already in the project keep their place and record, and new ones are appended. Both
    // the current fixture and the current channel are cleared.
    form.createSelectedFixtures({"A", "B"});
    QCOMPARE(form.getFixturesIds(), QStringList({"B", "A"}));
    QCOMPARE(form.project()->fixtures.value(0), b); // kept its record
    QVERIFY(!form.currentFixture());
    QVERIFY(!form.currentChannel());
    for (const GeneratorFixture &f : form.project()->fixtures) {
        QCOMPARE(f.channels.size(), form.project()->channels.size());
        QVERIFY(f.initialised);
    }
    const QVariantList list = form.getFixturesList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toMap().value("name").toString(), QString("fixture B"));
    // B's mode has pan and tilt channels; C's has none.
    QCOMPARE(list[0].toMap().value("panTilt").toBool(), true);
    QCOMPARE(list[1].toMap().value("panTilt").toBool(), false);

    form.saveProject("named");
    form.setProjectDuration(1234);
    // Clearing the fixtures also clears the channels and the project name, but keeps the duration.
    form.createSelectedFixtures({});
    QVERIFY(form.project()->fixtures.isEmpty());
    QVERIFY(form.project()->channels.isEmpty());
    QCOMPARE(form.getProjectPath(), QString());
    QCOMPARE(form.getProjectData().value("duration").toInt(), 1234);
}

void TestGeneratorForm::levelIconsList()
{
    addFixture("A", 1, "shutter*2,strobe");
    addFixture("B", 11, "strobe,shutter*3");
    GeneratorForm form(nullptr, m_generator.get());
    form.createSelectedFixtures({"A", "B"});
    const QStringList names = form.getChannelsStringList();
    QCOMPARE(form.project()->channels.size(), 3); // shutter, strobe, Virtual Dimmer

    auto levelNames = [&form] {
        QStringList list;
        for (const QVariant &entry : form.getLevelIconsList())
            list << entry.toMap().value("name").toString();
        return list;
    };
    QVERIFY(levelNames().isEmpty()); // no current channel
    form.setCurrentChannel(1);
    QVERIFY(levelNames().isEmpty()); // strobe: type 0

    // The channel's own levels (from the first fixture), or the current
    // fixture's model channel's.
    form.setCurrentChannel(0);
    // The entries are named after the part of the level name past the '/': "set/level0" shows as
    // "level0".
    QCOMPARE(levelNames(), QStringList({"level0", "level1"}));
    form.setCurrentFixture(1);
    QCOMPARE(levelNames(), QStringList({"level0", "level1", "level2"}));

    // The Virtual Dimmer has no levels: one full-scale entry.
    form.setCurrentChannel(2);
    const QVariantList list = form.getLevelIconsList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].toMap().value("name").toString(), QString("100%"));
    // A 32 by 32 icon with a one-pixel yellow border around a grey inside.
    const QImage icon = list[0].toMap().value("icon").value<QImage>();
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon.format(), QImage::Format_RGB32);
    QCOMPARE(icon.pixel(0, 0), QColor(Qt::yellow).rgb());
    QCOMPARE(icon.pixel(31, 31), QColor(Qt::yellow).rgb());
    QCOMPARE(icon.pixel(0, 31), QColor(Qt::yellow).rgb());
    QCOMPARE(icon.pixel(1, 1), QColor(0x55, 0x55, 0x55).rgb());
    QCOMPARE(icon.pixel(30, 30), QColor(0x55, 0x55, 0x55).rgb());
}

void TestGeneratorForm::projectData()
{
    addFixture("A", 1, "dimmer");
    addFixture("B", 11, "dimmer");
    addFixture("C", 21, "dimmer");
    GeneratorForm form(nullptr, m_generator.get());
    QVariantMap data = form.getProjectData();
    // Before any fixture is chosen, the duration reads 5000 and the shift range is 0 to 0.
    QCOMPARE(data.value("duration").toInt(), 5000);
    QCOMPARE(data.value("shiftFrom").toInt(), 0);
    QCOMPARE(data.value("shiftTo").toFloat(), 0.0f);
    form.createSelectedFixtures({"A", "B", "C"});
    data = form.getProjectData();
    QCOMPARE(data.value("shiftTo").userType(), QMetaType::Float);
    // 33.333332f is 100.0f / 3 in float precision, with three fixtures. The value comes back as a
    // float variant, not a double.
    QCOMPARE(data.value("shiftTo").toFloat(), 33.333332f);
    form.setProjectDuration(0);
    // A zero duration does not stick: the value still reads 5000.
    QCOMPARE(form.getProjectData().value("duration").toInt(), 5000);
}

void TestGeneratorForm::indexesOutOfRange()
{
    addFixture("A", 1, "dimmer");
    addFixture("B", 11, "dimmer");
    GeneratorForm form(nullptr, m_generator.get());
    form.createSelectedFixtures({"A", "B"});
    const int channels = form.project()->channels.size();

    form.setCurrentChannel(0);
    form.setCurrentChannel(-1);
    QVERIFY(!form.currentChannel());
    form.setCurrentChannel(0);
    // An index equal to the channel count is out of range and leaves no channel current, just as
    // -1 does.
    form.setCurrentChannel(short(channels));
    QVERIFY(!form.currentChannel());
    // With no current channel the channel data gives type 0 and a null icon.
    QCOMPARE(form.getChannelData().value("type").toInt(), 0);
    QCOMPARE(form.getChannelData().value("icon").value<QImage>().isNull(), true);
    // Out-of-range selections are ignored: with two fixtures, index 2 selects nothing.
    form.selectChannel(short(channels), true);
    form.selectFixture(2, true);
    QVERIFY(form.getSelectedFixturesIds().isEmpty());

    // Moves need a current fixture and stay inside the list.
    form.moveFixtureDown(0);
    QCOMPARE(form.getFixturesIds(), QStringList({"A", "B"}));
    form.setCurrentFixture(0);
    // Moving the first fixture up or the last one down changes nothing.
    form.moveFixtureUp(0);
    form.moveFixtureDown(1);
    QCOMPARE(form.getFixturesIds(), QStringList({"A", "B"}));
    form.moveFixtureDown(0);
    QCOMPARE(form.getFixturesIds(), QStringList({"B", "A"}));
    QCOMPARE(form.currentFixture()->Id, QString("B")); // the position stays current
    QCOMPARE(form.currentFixture()->index, 0);

    // Index 2 is past the end and removes nothing.
    form.removeFixture(2);
    QCOMPARE(form.getFixturesIds().size(), 2);
    // Removing the current fixture leaves none current.
    form.removeFixture(0);
    QCOMPARE(form.getFixturesIds(), QStringList({"A"}));
    QVERIFY(!form.currentFixture());
    form.removeFixture(0); // no fixture current any more
    QCOMPARE(form.getFixturesIds(), QStringList({"A"}));
}

void TestGeneratorForm::loadAndSaveThroughTheForm()
{
    addFixture("A", 1, "dimmer");
    GeneratorForm form(nullptr, m_generator.get());
    form.createSelectedFixtures({"A"});
    form.setProjectDuration(2500);
    form.selectChannel(0, true);
    QVERIFY(form.saveProject("show"));
    QCOMPARE(form.getProjectPath(), QString("show"));

    // A new project drops the name and every fixture.
    form.newProject();
    QCOMPARE(form.getProjectPath(), QString());
    QVERIFY(form.getFixturesIds().isEmpty());
    // A current channel set before the load is not carried into the loaded project's checks below.
    form.setCurrentChannel(0);
    form.loadProject("show");
    QCOMPARE(form.getProjectPath(), QString("show"));
    QCOMPARE(form.getFixturesIds(), QStringList({"A"}));
    QCOMPARE(form.getProjectData().value("duration").toInt(), 2500);
    QCOMPARE(form.getChannelsStringList().first(), QString("dimmer"));

    // A failed load keeps the name and the project.
    form.setCurrentChannel(0);
    QTest::ignoreMessage(QtDebugMsg, "Generator::loadProject : Error while opening file");
    form.loadProject("other");
    QCOMPARE(form.getProjectPath(), QString("show"));
    QCOMPARE(form.getFixturesIds(), QStringList({"A"}));
    QVERIFY(!form.currentChannel());
}

// The GUI thread edits while the worker ticks and the merge reads the layer
// under the handler's mutex: nothing deadlocks and the merge never sees a
// half-written layer. Every point sits at full level, so every channel the
// layer sets must read 255.
void TestGeneratorForm::invokablesWhileTheWorkerTicks()
{
    addFixture("A", 1, "dimmer,strobe");
    addFixture("B", 11, "dimmer,strobe");
    addFixture("C", 21, "strobe,dimmer");
    GeneratorForm form(nullptr, m_generator.get());
    form.createSelectedFixtures({"A", "B", "C"});
    form.selectChannel(0, true);
    form.selectChannel(1, true);
    QVERIFY(form.saveProject("threads"));
    form.play();

    std::atomic<bool> done {false};
    std::atomic<int> ticks {0};
    std::atomic<int> merges {0};
    std::atomic<int> torn {0};
    // The worker ticks as fast as it can until `done`, racing every edit made on the GUI thread.
    QThread *worker = QThread::create([&] {
        while (!done) {
            form.tick();
            ++ticks;
        }
    });
    QThread *merger = QThread::create([&] {
        PageBuffer copy;
        while (!done) {
            {
                QMutexLocker locker(form.mutex());
                copy = *form.getOutputBuffer();
            }
            // A torn read would show as a set flag other than 0 or 1, a set channel below 255, or
            // a value on an unset channel.
            for (int i = 0; i < kMaxChannels; ++i) {
                if (copy.set[i] > 1 || (copy.set[i] && copy.value[i] != 255)
                    || (!copy.set[i] && copy.value[i]))
                    ++torn;
            }
            ++merges;
        }
    });
    worker->start();
    merger->start();

    // Cycling these lists rebuilds the fixtures and channels under the running threads every
    // round, including shrinking to one fixture and growing back.
    const QStringList ids[] = {{"A", "B", "C"}, {"C", "A"}, {"B"}, {"A", "B", "C"}};
    // At least 200 rounds, and on until both helpers have run alongside.
    QElapsedTimer elapsed;
    elapsed.start();
    // The loop goes on past 200 rounds until both helper threads have made 200 passes each,
    // bounded by the 60-second cap.
    for (int round = 0; round < 200 || ticks < 200 || merges < 200; ++round) {
        if (elapsed.elapsed() > 60000)
            break; // reported below, once the helpers are stopped
        form.createSelectedFixtures(ids[round % 4]);
        form.selectChannel(0, true);
        form.selectChannel(1, true);
        form.setCurrentChannel(short(round % 2));
        form.setCurrentFixture(0);
        form.setChannelShift(float(round % 50));
        form.setChannelSubGroups(short(round % 8));
        form.setChannelLastEqFirst(round % 3 == 0);
        form.setChannelType(0);
        form.getFixturesList();
        form.getChannelsList();
        form.getLevelIconsList();
        if (round % 10 == 0) {
            form.pause();
            form.instantPlay(short(round % 3));
            form.instantPlay();
            form.stop();
            form.play();
        }
        // Every 25 rounds the saved project replaces the one being ticked.
        if (round % 25 == 0)
            form.loadProject("threads");
        if (round % 20 == 0)
            QThread::msleep(1); // let the others in
    }
    done = true;
    QVERIFY(worker->wait(30000));
    QVERIFY(merger->wait(30000));
    // `QThread::create` returns a thread without a parent, so the test deletes both once they have
    // finished.
    delete worker;
    delete merger;
    QVERIFY(ticks >= 200 && merges >= 200);
    QCOMPARE(torn.load(), 0);
}

// In the application: the play step writes the highlight and the frame into
// the generator layer, the merge carries them into the output, and the DMX
// tick's worker plays while the GUI thread edits.
void TestGeneratorForm::mergedOutputCarriesTheFrame()
{
    QTemporaryDir data;
    // Holds a UDP port for the Art-Net node the test configuration sends to.
    HeldUdpPort artNetNode;
    AppConfig config = testConfigWithArtNet(data.path() + "/", artNetNode.port());
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr, config);
    GeneratorForm *form = app.generatorForm();
    QVERIFY(form->getPathProjects().startsWith(app.lightShowPath()));

    // A failing `QVERIFY` inside this lambda returns from the lambda only.
    auto add = [&app](const QString &id, int address, const QString &channels) {
        Fixture fixture;
        fixture.id = id;
        fixture.name = id;
        fixture.universe = 1;
        fixture.address = qint16(address);
        fixture.start = qint16(address - 1);
        fixture.mode = app.fixtures()->cacheMode(makeMode(channels));
        QVERIFY(app.fixtures()->addFixture(fixture));
    };
    add("A", 1, "dimmer,iris,pan@1,tilt@1");
    add("B", 11, "dimmer");
    // Called after adding fixtures, so the universe count covers them.
    app.updateNbUniverses();

    // The tick waits while the test drives the handler and merges.
    app.lockDmxStream(true);
    form->createSelectedFixtures({"A", "B"});
    {
        // Points are set under the form's mutex, the same one the merge reads the layer under.
        QMutexLocker locker(form->mutex());
        setPoints(*form->project(), "dimmer", {point(0, 0, 0x3000), point(65535, 65535, 0x3000)});
    }
    // Index 3 is the slot that `generatorOnly` below enables; the highlight and streaming flags
    // are turned on for it.
    app.showBeamsFlags()[3] = true;
    app.streamDMXFlags()[3] = true;
    form->tick();

    // Five source flags; only the fourth is merged, so the output shows the generator layer alone.
    const bool generatorOnly[5] = {false, false, false, true, false};
    // The 0xEE fill shows that the merge writes every compared byte, even those no source sets.
    std::vector<quint8> out(kMaxChannels, 0xEE);
    app.mergeDmxSources(out.data(), generatorOnly);
    // The frame's dimmers over A's highlight; iris, pan and tilt highlighted.
    QCOMPARE(QList<int>(out.begin(), out.begin() + 12),
        QList<int>({0x30, 255, 128, 128, 0, 0, 0, 0, 0, 0, 0x30, 0}));

    // Stop clears the layer, so a fresh merge gives zeros everywhere.
    form->stop();
    app.mergeDmxSources(out.data(), generatorOnly);
    QCOMPARE(QList<int>(out.begin(), out.begin() + 12), QList<int>(12, 0));
    app.showBeamsFlags()[3] = false;
    app.lockDmxStream(false);

    // The DMX tick's worker plays and the output follows; the GUI thread
    // goes on editing meanwhile.
    form->play();
    // The time is read under the mutex because the DMX tick's worker advances it.
    auto playTime = [form] {
        QMutexLocker locker(form->mutex());
        return form->project()->time;
    };
    QElapsedTimer editing;
    editing.start();
    // Edits continue for at least 300 ms, and until playback has moved past 100 ms, capped at 20
    // s.
    for (int round = 0; editing.elapsed() < 300 || playTime() < 100; ++round) {
        QVERIFY2(editing.elapsed() < 20000, "the DMX tick does not play the generator");
        form->setCurrentChannel(short(round % 3));
        form->setChannelShift(float(round % 10));
        form->getFixturesList();
        form->getLevelIconsList();
        QThread::msleep(2);
    }
    // `QTRY_VERIFY_WITH_TIMEOUT` polls while events run, waiting for B's dimmer level to reach the
    // real output.
    QTRY_VERIFY_WITH_TIMEOUT(app.dmxOutputValue(10) == 0x30, 10000);
    form->pause();
    // Playback advances in 50 ms steps, so the time stays a multiple of 50.
    QCOMPARE(playTime() % 50, qint64(0));
    form->stop();
}

QTEST_MAIN(TestGeneratorForm)
#include "tst_generatorform.moc"
