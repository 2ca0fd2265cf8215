// Corvalux and Stagescope together, as a user runs them: Stagescope fetches
// the controller's show, greets it, and the controller's frames move its
// lights. Stagescope's trace ("stagescope.trace") is the window into it.

#include "App.h"
#include "AppForm.h"
#include "FadersForm.h"
#include "RunningProgram.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Whole programs under a virtual X server, possibly sanitized: generous
// bounds, which only a failure ever waits out.
const int kStartMs = 60000;
const int kDeliveryMs = 10000;

const QString kShow = QStringLiteral("e2e");

QString userData()
{
    return QDir::homePath() + QStringLiteral("/Corvalux_II/");
}

QString showFolder()
{
    return userData() + QStringLiteral("LightShows/") + kShow + QLatin1Char('/');
}

// One light-value line of the trace: "dimmerChanged light 0: 1".
struct LightLine
{
    QString signal;
    int light = -1;
    QString values;
};

LightLine lightLine(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("(\\w+Changed) light (\\d+): (.*)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2).toInt(), match.captured(3)};
}

// A Corvalux started as a user starts it, headless.
const QList<QPair<QString, QString>> kControllerEnvironment
    = {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_QUICK_BACKEND", "software"}};
// Stagescope draws its stage with software OpenGL on the virtual display.
const QList<QPair<QString, QString>> kVisualiserEnvironment
    = {{"QT_QPA_PLATFORM", "xcb"}, {"QSG_RHI_BACKEND", "opengl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"},
        {"QT_QUICK_BACKEND", ""}, {"QT_LOGGING_RULES", "stagescope.trace=true"}};

// A failed check shows the programs' whole output (a check's own message is
// cut short).
#define VERIFY_OR_SHOW(condition, output)                                                          \
    do {                                                                                           \
        const bool holds = (condition);                                                            \
        if (!holds)                                                                                \
            qInfo().noquote() << (output);                                                         \
        QVERIFY2(holds, #condition);                                                               \
    } while (false)

// The markup's own words: a script error or warning names its file
// ("qrc:/Forms/Fixture.qml:458: TypeError: ...") or says QML.
QStringList markupWarnings(const QStringList &lines)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("qrc:/")) || line.contains(QLatin1String(".qml:"))
            || line.contains(QLatin1String("QML")))
            found << line;
    }
    return found;
}

bool listensOn(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}

} // namespace

class TestStagescopeE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void realProgramsGreetLoadAndDraw();
    void controllerChangeReachesTheRightLight();
    void visualiserEndsCleanly_data();
    void visualiserEndsCleanly();

private:
    // Checks the show arrived whole and the first frames reached every
    // light; the index of the last of those lines.
    int waitShowAndFirstFrames(RunningProgram &stagescope);
    void startControllerCore();

    std::unique_ptr<App> m_app;
};

void TestStagescopeE2e::initTestCase()
{
    const QString other = interfaceBeyondLoopback();
    if (!other.isEmpty())
        QSKIP(qPrintable(QStringLiteral("The interface %1 is up: the programs would send on it; "
                                        "run in a network namespace with loopback alone "
                                        "(./test.sh as root does)")
                             .arg(other)));
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

// A show of three bank fixtures on universe 1, named as the one to open.
void TestStagescopeE2e::init()
{
    QDir(userData()).removeRecursively();
    QSettings("ORVANE", "Stagescope").clear();
    QVERIFY(QDir().mkpath(showFolder() + "fixtures"));

    const QString bank = QDir::currentPath() + "/../Corvalux/fixtures_bank/";
    struct Patched
    {
        const char *model;
        const char *mode;
        int address;
    };
    const Patched patch[] = {{"Brightvale/Pars/Brightvale Par 7", "7ch", 1},
        {"Brightvale/Pars/Brightvale Par RGB", "3ch", 8},
        {"Luminor/Scanners/Luminor Scan 250", "6ch", 11}};
    QByteArray fixtures = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>\n";
    int id = 1;
    for (const Patched &fixture : patch) {
        const QString model = QFileInfo(QString::fromUtf8(fixture.model)).fileName();
        QVERIFY2(
            QFile::copy(bank + fixture.model + ".xml", showFolder() + "fixtures/" + model + ".xml"),
            fixture.model);
        fixtures += QStringLiteral("  <Fixture>\n    <Address>%1</Address>\n"
                                   "    <Universe>1</Universe>\n    <ArtNetIp></ArtNetIp>\n"
                                   "    <Name>%2 %3</Name>\n"
                                   "    <Model mode=\"%4\">%2</Model>\n"
                                   "    <Id>17000000000%5</Id>\n  </Fixture>\n")
                        .arg(fixture.address)
                        .arg(model)
                        .arg(id)
                        .arg(QString::fromUtf8(fixture.mode))
                        .arg(id, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        ++id;
    }
    fixtures += "</Fixtures>\n";
    QVERIFY(writeFile(showFolder() + "fixtures.xml", fixtures));

    QSettings param(userData() + "param.ini", QSettings::IniFormat);
    param.setValue("Other/PROJECT", kShow);
    param.sync();
    QCOMPARE(param.status(), QSettings::NoError);
}

void TestStagescopeE2e::cleanup()
{
    m_app.reset();
}

int TestStagescopeE2e::waitShowAndFirstFrames(RunningProgram &stagescope)
{
    const int complete = stagescope.waitLine(
        QStringLiteral("light show \"%1\" complete: 3 lights").arg(kShow), kStartMs);
    if (complete < 0) {
        qInfo().noquote() << stagescope.log();
        QTest::qFail("no complete show", __FILE__, __LINE__);
        return -1;
    }
    // The first frame of a fresh show sets every light.
    int last = complete;
    for (int light = 0; light < 3; ++light) {
        const int at = stagescope.waitLine(
            [light](const QString &line) { return lightLine(line).light == light; }, kStartMs,
            complete);
        if (at < 0) {
            qInfo().noquote() << stagescope.log();
            QTest::qFail(qPrintable(QStringLiteral("no frame reached light %1").arg(light)),
                __FILE__, __LINE__);
            return -1;
        }
        last = qMax(last, at);
    }
    return last;
}

void TestStagescopeE2e::startControllerCore()
{
    m_app = std::make_unique<App>(application(), nullptr, testConfig(userData()));
    QCOMPARE(m_app->lightShowName(), kShow);
    // The visualiser finds the ports the controller's servers bound.
    QSettings param(userData() + "param.ini", QSettings::IniFormat);
    param.beginGroup("Stagescope");
    param.setValue("AddressIP", "127.0.0.1");
    param.setValue("PortTCP", m_app->config().extAppPort);
    param.setValue("PortUDP", m_app->config().stagescopePort);
    param.endGroup();
    param.sync();
}

void TestStagescopeE2e::realProgramsGreetLoadAndDraw()
{
    RunningProgram corvalux;
    corvalux.start(CORVALUX_PROGRAM, kControllerEnvironment);
    // Stagescope connects once, at its start: only once the controller takes
    // connections on its show port.
    VERIFY_OR_SHOW(QTest::qWaitFor([&] { return listensOn(7348) || !corvalux.running(); }, kStartMs)
            && corvalux.running(),
        corvalux.log());

    RunningProgram stagescope;
    stagescope.start(STAGESCOPE_PROGRAM, kVisualiserEnvironment);
    VERIFY_OR_SHOW(corvalux.waitLine("STAGESCOPE|HELLO|", kStartMs) >= 0,
        corvalux.log() + "\n--\n" + stagescope.log());
    QVERIFY(waitShowAndFirstFrames(stagescope) >= 0);
    const int greeting = stagescope.waitLine("greeting sent to 127.0.0.1:7347", kStartMs);
    VERIFY_OR_SHOW(greeting >= 0, stagescope.log());

    // Ctrl-C ends the controller through its own shut-down: the visualiser is
    // told and ends by itself.
    corvalux.signal(SIGINT);
    QVERIFY(corvalux.waitEnd(kStartMs));
    QCOMPARE(corvalux.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(corvalux.process().exitCode(), 0);
    VERIFY_OR_SHOW(stagescope.waitEnd(kStartMs), stagescope.log());
    QCOMPARE(stagescope.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(stagescope.process().exitCode(), 0);
    QVERIFY(QFileInfo::exists(showFolder() + "Stagescope/Stagescope.ini"));
    VERIFY_OR_SHOW(markupWarnings(stagescope.lines()).isEmpty(), stagescope.log());
}

void TestStagescopeE2e::controllerChangeReachesTheRightLight()
{
    startControllerCore();
    RunningProgram stagescope;
    stagescope.start(STAGESCOPE_PROGRAM, kVisualiserEnvironment);
    VERIFY_OR_SHOW(
        QTest::qWaitFor(
            [&] { return m_app->stagescopeConnected() || !stagescope.running(); }, kStartMs)
            && stagescope.running(),
        stagescope.log());
    const int firstFrames = waitShowAndFirstFrames(stagescope);
    QVERIFY(firstFrames >= 0);

    // The faders screen starts its layer; only then its visualiser switch.
    m_app->fadersForm()->init();
    m_app->appForm()->setStream3D("Faders", true);
    m_app->fadersForm()->setChannelValue(0, 0, 255);
    const int dimmer = stagescope.waitLine("dimmerChanged light 0: 1", kDeliveryMs, firstFrames);
    VERIFY_OR_SHOW(dimmer >= 0, stagescope.log());

    // The Par RGB's red: a wrong descrambling would land on another channel.
    m_app->fadersForm()->setChannelValue(0, 7, 51);
    const int red = stagescope.waitLine("redChanged light 1: 0.2", kDeliveryMs, dimmer);
    VERIFY_OR_SHOW(red >= 0, stagescope.log());

    // The controller's end says "QUIT": the visualiser saves and ends.
    m_app.reset();
    VERIFY_OR_SHOW(stagescope.waitEnd(kStartMs), stagescope.log());
    QCOMPARE(stagescope.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(stagescope.process().exitCode(), 0);
    QVERIFY(QFileInfo::exists(showFolder() + "Stagescope/Stagescope.ini"));
    VERIFY_OR_SHOW(markupWarnings(stagescope.lines()).isEmpty(), stagescope.log());

    // Nothing moved but what was changed: light 0 until the red, then
    // light 1's red alone.
    const QStringList &lines = stagescope.lines();
    for (int i = dimmer + 1; i < lines.size(); ++i) {
        const LightLine change = lightLine(lines.at(i));
        if (change.light < 0 || i == red)
            continue;
        VERIFY_OR_SHOW(change.light == 0 && i < red, lines.at(i));
    }
}

// However the visualiser ends, a selection it holds goes with the window,
// without a word from the markup: a signal (kill, Ctrl-C) runs its quit
// sequence without asking, as the controller's "QUIT" does when nothing is
// left unsaved.
void TestStagescopeE2e::visualiserEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("selection");

    // Each row starts a visualiser: the two signals share their handler,
    // and the controller's "QUIT" without a selection ends the tests above.
    QTest::newRow("SIGTERM, a selection held") << int(SIGTERM) << true;
    QTest::newRow("SIGINT, nothing selected") << int(SIGINT) << false;
    QTest::newRow("the controller's QUIT, a selection held") << 0 << true;
}

void TestStagescopeE2e::visualiserEndsCleanly()
{
    QFETCH(int, signal);
    QFETCH(bool, selection);

    startControllerCore();
    RunningProgram stagescope;
    stagescope.start(STAGESCOPE_PROGRAM, kVisualiserEnvironment);
    VERIFY_OR_SHOW(
        QTest::qWaitFor(
            [&] { return m_app->stagescopeConnected() || !stagescope.running(); }, kStartMs)
            && stagescope.running(),
        stagescope.log());
    const int firstFrames = waitShowAndFirstFrames(stagescope);
    QVERIFY(firstFrames >= 0);

    if (selection) {
        // Two of the three lights, as the plan selects them. A lone text
        // leaves at once, ahead of the frame the fader change makes, and
        // the visualiser handles what arrives in order: once that frame has
        // moved a light, the selection is held.
        m_app->appForm()->stagescopeSelectFixture("1700000000001", true);
        m_app->appForm()->stagescopeSelectFixture("1700000000003", true);
        m_app->fadersForm()->init();
        m_app->appForm()->setStream3D("Faders", true);
        m_app->fadersForm()->setChannelValue(0, 0, 255);
        VERIFY_OR_SHOW(
            stagescope.waitLine("dimmerChanged light 0: 1", kDeliveryMs, firstFrames) >= 0,
            stagescope.log());
    }

    if (signal != 0) {
        stagescope.signal(signal);
    } else {
        // The controller's end says "QUIT"; with nothing unsaved the
        // visualiser ends without asking.
        m_app.reset();
    }
    VERIFY_OR_SHOW(stagescope.waitEnd(kStartMs), stagescope.log());
    QCOMPARE(stagescope.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(stagescope.process().exitCode(), 0);
    VERIFY_OR_SHOW(markupWarnings(stagescope.lines()).isEmpty(), stagescope.log());
    QVERIFY(QFileInfo::exists(showFolder() + "Stagescope/Stagescope.ini"));
    QSettings store("ORVANE", "Stagescope");
    QVERIFY(store.contains("window_width"));
    if (signal != 0) {
        // The controller hears its goodbye and drops the peer.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->stagescopeConnected(), kDeliveryMs);
    }
}

QTEST_MAIN(TestStagescopeE2e)
#include "tst_stagescope_e2e.moc"
