/*
 * Drives the external-app control protocol end to end: each test builds an App over a temporary
 * data folder whose Art-Net output goes to a UDP port the test holds, opens TCP clients on
 * loopback, sends pipe-separated command lines ended by CRLF and compares the reply lines. Side
 * effects are read from the beatTic signal of the boards form, from the messages LogRecorder
 * captured and from the password entry in QSettings. init empties both the recorded log and that
 * settings entry, and cleanup destroys the App, so each test calls startApp before any client
 * connects and always talks to fresh servers.
 */
#include "App.h"
#include "AppForm.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "PasswordHash.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "LogRecorder.h"
#include "ProcessMemory.h"
#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>

namespace {
// A client of the test on loopback.
struct Client
{
    // Blocks for up to 5000 ms; the outcome is not returned, so the tests confirm the connection
    // through the server's client list or the replies that follow.
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    // Each call goes out as a segment of its own.
    void send(const QByteArray &bytes)
    {
        // flush pushes the bytes out at once, and the 30 ms wait runs the event loop so the server
        // reads this chunk before the next send is written; without it two sends could merge into
        // one read and the segment-boundary checks would lose their meaning.
        socket.write(bytes);
        socket.flush();
        QTest::qWait(30);
    }
    // The lines received until they are count (or a timeout), each without
    // its "\r\n"; a short wait after catches any extra line.
    QStringList lines(int count)
    {
        // Polls every 10 ms, counting CRLF pairs in everything read so far; a count of 0 skips the
        // loop, which is how tests assert that no reply came.
        QDeadlineTimer deadline(5000);
        while (received.count("\r\n") < count && !deadline.hasExpired()) {
            QTest::qWait(10);
            received += socket.readAll();
        }
        // The extra 100 ms lets any reply beyond the expected count arrive, so a QCOMPARE on the
        // result also fails on surplus lines.
        QTest::qWait(100);
        received += socket.readAll();
        // "HELLO\r\nBEAT_ON\r\n" splits into HELLO, BEAT_ON and an empty string; the trailing
        // empty piece is dropped, while an unfinished line without CRLF would stay as the last
        // item.
        QStringList result = QString::fromUtf8(received).split("\r\n");
        if (result.last().isEmpty())
            result.removeLast();
        // Each call starts from nothing, so bytes returned once are never counted again.
        received.clear();
        return result;
    }
    QTcpSocket socket;
    QByteArray received;
};
} // namespace

class TestExtApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void login_data();
    void login();
    void beatsTapTheTempoOnlyWhenLoggedIn();
    void readingStopsAfterAnErrorOrTheLightShow();
    void linesAreReassembledAndJunkIsSurvived();
    void lightShowAnswer();
    void emptyPatchAnswer();
    void passwordIsStoredAsHash();
    void clearStoredPasswordIsMigrated();

private:
    void startApp();

    // One temporary folder serves every test of the run; tests that need show files write them
    // there before startApp.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Filled by startApp, first with the requested setup and then with the App's own view of it,
    // so extAppPort holds the port the server really listens on.
    AppConfig m_config;
    std::unique_ptr<App> m_app;
};

void TestExtApp::initTestCase()
{
    // QSettings() built without arguments uses these names, so the tests read and clear the same
    // settings store the App writes to.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QVERIFY(m_data.isValid());
    // Installed once for the whole run; init only empties what it recorded.
    LogRecorder::install();
}

void TestExtApp::cleanupTestCase()
{
    LogRecorder::uninstall();
}

void TestExtApp::init()
{
    LogRecorder::clear();
    // A hash left by an earlier test would otherwise become the starting password of the next App.
    QSettings().remove(App::kExtAppPasswordKey);
}

void TestExtApp::cleanup()
{
    // Destroying the App closes its servers, so the next test starts fresh ones.
    m_app.reset();
}

void TestExtApp::startApp()
{
    m_config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    // The ports its servers bound.
    m_config = m_app->config();
}

// Each row gives the password set on the form, the raw bytes the client sends, the reply lines
// expected and the client name the server holds afterwards, empty when the login is refused.
void TestExtApp::login_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QString>("name");
    const QStringList welcome {"HELLO", "BEAT_ON"};
    // The password has a non-ASCII letter, so this login only succeeds when the UTF-8 bytes on the
    // wire match the password set through the form.
    QTest::newRow("right") << "s3cret ä" << QByteArray("HELLO|Mixer|s3cret ä\r\n") << welcome
                           << "Mixer";
    QTest::newRow("wrong") << "s3cret" << QByteArray("HELLO|Mixer|S3cret\r\n")
                           << QStringList {"ERROR|BAD PASSWORD"} << "";
    QTest::newRow("missing") << "s3cret" << QByteArray("HELLO|Mixer\r\n")
                             << QStringList {"ERROR|BAD PASSWORD"} << "";
    // The line ends in a bare LF instead of CRLF and must not log the client in.
    QTest::newRow("bare line feed") << "s3cret" << QByteArray("HELLO|Mixer|s3cret\n")
                                    << QStringList {"ERROR|BAD PASSWORD"} << "";
    // An empty name is refused with NOT LOGGED even though the password is right.
    QTest::newRow("empty name") << "s3cret" << QByteArray("HELLO||s3cret\r\n")
                                << QStringList {"ERROR|NOT LOGGED"} << "";
    // With no password set, both an empty and an absent password field are welcomed, but a given
    // password is refused.
    QTest::newRow("no password, empty field")
        << "" << QByteArray("HELLO|OS2L|\r\n") << welcome << "OS2L";
    QTest::newRow("no password, no field") << "" << QByteArray("HELLO|Pad\r\n") << welcome << "Pad";
    QTest::newRow("no password, given one")
        << "" << QByteArray("HELLO|Pad|x\r\n") << QStringList {"ERROR|BAD PASSWORD"} << "";
}

void TestExtApp::login()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, answer);
    QFETCH(QString, name);
    startApp();
    // Set after startApp so the App exists to take it; the empty string of the no-password rows
    // leaves the login open to anyone.
    m_app->appForm()->setExtAppPassword(password);

    Client client(m_config.extAppPort);
    // Waits until the server has registered the connection, so the client map read below holds
    // exactly this entry.
    QTRY_COMPARE(m_app->controlServers()->clients().size(), 1);
    client.send(line);
    QCOMPARE(client.lines(answer.size()), answer);
    // The map's value for the only client is its login name, still empty after a refused HELLO.
    QCOMPARE(m_app->controlServers()->clients().begin().value(), name);
    // Only checked when a password is set, since an empty string would be found in every log line.
    if (!password.isEmpty())
        QVERIFY(!LogRecorder::anyContains(password));

    // The wait proves the server removes a client that disconnects.
    client.socket.disconnectFromHost();
    QTRY_COMPARE(m_app->controlServers()->clients().size(), 0);
}

// Checks that BEAT taps the tempo only for a logged-in client and that the login can be lost
// again.
void TestExtApp::beatsTapTheTempoOnlyWhenLoggedIn()
{
    startApp();
    m_app->appForm()->setExtAppPassword("pw");
    QSignalSpy taps(m_app->boardsForm(), &BoardsForm::beatTic);
    Client client(m_config.extAppPort);

    // Before any HELLO, BEAT is answered with NOT LOGGED and emits nothing.
    client.send("BEAT\r\n");
    QCOMPARE(client.lines(1), QStringList {"ERROR|NOT LOGGED"});
    QCOMPARE(taps.size(), 0);

    // Six lines in one segment: the login, two plain BEATs that tap, a SPECTRUM, "BEAT\n" with a
    // stray LF and lower-case "beat"; only the login is answered, and the last two are logged as
    // unknown, so command names match exactly and a lone LF is kept inside the line.
    client.send("HELLO|Pad|pw\r\nBEAT\r\nSPECTRUM|1|2\r\nBEAT\r\nBEAT\n\r\nbeat\r\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));
    QCOMPARE(taps.size(), 2);
    // The signal's first argument names where the tap came from.
    QCOMPARE(taps.first().first().toString(), QString("ext_app"));
    QCOMPARE(LogRecorder::count("App::extAppReadData : Unknown received message : BEAT\n"), 1);
    QCOMPARE(LogRecorder::count("App::extAppReadData : Unknown received message : beat"), 1);

    // A wrong password keeps the login; an empty name with the right one loses it.
    client.send("HELLO|Other|nope\r\n");
    QCOMPARE(client.lines(1), QStringList {"ERROR|BAD PASSWORD"});
    QCOMPARE(m_app->controlServers()->clients().begin().value(), QString("Pad"));
    // An empty name, even with the right password, drops the login, so the next BEAT is refused
    // and the tap count stays at 2.
    client.send("HELLO||pw\r\n");
    QCOMPARE(client.lines(1), QStringList {"ERROR|NOT LOGGED"});
    client.send("BEAT\r\n");
    QCOMPARE(client.lines(1), QStringList {"ERROR|NOT LOGGED"});
    QCOMPARE(taps.size(), 2);
}

// Checks that the server stops reading the rest of a chunk after answering an error or a
// light-show request; the remaining lines are handled only when more data arrives.
void TestExtApp::readingStopsAfterAnErrorOrTheLightShow()
{
    startApp();
    m_app->appForm()->setExtAppPassword("pw");
    QSignalSpy taps(m_app->boardsForm(), &BoardsForm::beatTic);
    Client client(m_config.extAppPort);
    client.send("HELLO|Pad|pw\r\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));

    // The line after an error waits for the client's next data.
    client.send("HELLO|Pad|wrong\r\nBEAT\r\n");
    QCOMPARE(client.lines(1), QStringList {"ERROR|BAD PASSWORD"});
    // The login survives the wrong password, yet the BEAT sent with it has not tapped yet.
    QCOMPARE(taps.size(), 0);
    // SPECTRUM makes the server read again; the queued BEAT then taps once and SPECTRUM itself
    // adds nothing.
    client.send("SPECTRUM\r\n");
    QTRY_COMPARE(taps.size(), 1);

    // So does the line after a light-show request.
    client.send("GET_LIGHTSHOW\r\nBEAT\r\n");
    // The answer is read as four lines; only its end marker is checked here.
    const QStringList answer = client.lines(4);
    QCOMPARE(answer.last(), QString("END_LIGHTSHOW"));
    QCOMPARE(taps.size(), 1);
    client.send("SPECTRUM\r\n");
    QTRY_COMPARE(taps.size(), 2);
    // Neither the delayed BEAT nor SPECTRUM draws a reply.
    QVERIFY(client.lines(0).isEmpty());
}

// Checks reassembly across segments, recovery from junk and from an over-long line, and that one
// bad client does not disturb another.
void TestExtApp::linesAreReassembledAndJunkIsSurvived()
{
    startApp();
    m_app->appForm()->setExtAppPassword("pw");
    Client client(m_config.extAppPort);

    // A command in two segments is one line.
    client.send("HEL");
    client.send("LO|Pad|p");
    // No reply while the line is still incomplete.
    QVERIFY(client.lines(0).isEmpty());
    // CR and LF arrive in separate segments and still end the line.
    client.send("w\r");
    client.send("\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));

    // Bytes that are no text, then a line that never ends in time: the
    // server drops it whole, up to its line feed, and goes on.
    Client junk(m_config.extAppPort);
    // The length is given because the bytes contain NULs; the junk line is answered NOT LOGGED and
    // the same connection is used again below.
    junk.send(QByteArray("\x00\xff\xfe|\xc3|||\x80\r\n", 11));
    QCOMPARE(junk.lines(1), QStringList {"ERROR|NOT LOGGED"});
    // Resident memory before the oversized line, to bound what the server keeps of it.
    const qint64 before = residentKiB();
    QVERIFY(before > 0);
    // 70 KiB then 1 MiB with no line end; the discard is logged once.
    junk.send(QByteArray(70 * 1024, 'x'));
    junk.send(QByteArray(1024 * 1024, 'y'));
    QTRY_COMPARE(LogRecorder::count("App::extAppReadData : Line too long, discarded"), 1);
    // The tail up to its CRLF still belongs to the discarded line and is dropped, then the HELLO
    // is served; the count staying at 1 shows the tail is not reported again.
    junk.send("tail of the long line\r\nHELLO|Junk|pw\r\n");
    QCOMPARE(junk.lines(2), (QStringList {"HELLO", "BEAT_ON"}));
    QCOMPARE(LogRecorder::count("App::extAppReadData : Line too long, discarded"), 1);
    // Read once: an unmeasured size is a failure, never a small growth.
    const qint64 after = residentKiB();
    QVERIFY(after > 0);
    // Growth must stay under 4096 KiB; on failure the message gives the measured growth.
    QVERIFY2(after - before < 4 * 1024, qPrintable(QString("grew by %1 KiB").arg(after - before)));

    // The first client is still served.
    client.send("GET_LIGHTSHOW\r\n");
    // Four reply lines again: the first connection kept working while the junk client was handled.
    QCOMPARE(client.lines(4).last(), QString("END_LIGHTSHOW"));
}

// Builds a show named by PROJECT in param.ini, one model file with a single mode, a patch of three
// fixtures (one naming a model file that does not exist) and a colour table, then checks the
// seven-line answer to GET_LIGHTSHOW.
void TestExtApp::lightShowAnswer()
{
    const QString show = m_data.path() + "/LightShows/Club/";
    QVERIFY(writeFile(m_data.path() + "/param.ini", "[Other]\nPROJECT=Club\n"));
    QVERIFY(writeFile(show + "fixtures/Wash.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Model brand=\"Acme\">\n"
        "  <Mode name=\"2ch\">\n"
        "    <View><Type>VIEW_TYPE_HEAD_WASH</Type><Power>VIEW_POWER_3</Power>"
        "<AnglePan>540</AnglePan><AngleTilt>270</AngleTilt><AngleBeam>15</AngleBeam>"
        "<AngleBeamZoom>40</AngleBeamZoom><ReversePan>TRUE</ReversePan>"
        "<ReverseTilt>FALSE</ReverseTilt><ReverseDimmer>FALSE</ReverseDimmer>"
        "<ReverseIris>FALSE</ReverseIris><Color>#ff8000</Color></View>\n"
        "    <Matrix><FirstChannel>1</FirstChannel><NbLines>1</NbLines></Matrix>\n"
        "    <Channels>\n"
        "      <Channel name=\"dimmer\" path=\"intensity/\"/>\n"
        "      <Channel name=\"color_wheel\" path=\"color_wheel/\" head=\"2\">"
        "<Level name=\"red\" start=\"0\" end=\"9\" fixed=\"TRUE\"/></Channel>\n"
        "    </Channels>\n"
        "  </Mode>\n"
        "</Model>\n"));
    QVERIFY(writeFile(show + "fixtures.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>\n"
        "<Fixture><Address>1</Address><Universe>1</Universe><Name>Front &amp; left</Name>"
        "<Model mode=\"2ch\">Wash</Model><Id>101</Id></Fixture>\n"
        "<Fixture><Address>12</Address><Universe>2</Universe><Name>Lost</Name>"
        "<Model mode=\"9ch\">Gone</Model><Id>102</Id></Fixture>\n"
        "<Fixture><Address>511</Address><Universe>3</Universe><Name>Two\nlines</Name>"
        "<Model mode=\"2ch\">Wash</Model><Id>103</Id></Fixture>\n"
        "</Fixtures>\n"));
    const QString installation = m_data.path() + "/installation/";
    QVERIFY(writeFile(installation + "fixtures_icons/color_wheel/levels/colors.ini",
        "red=\"#ff0000\"\nblue=\"#0000ff\"\n[deep]\nuv=\"#7f00ff\"\n"));

    startApp();
    // The installation path is set after the App exists, and reload follows so it takes effect
    // before the request.
    m_app->fixtures()->setInstallationPath(installation);
    m_app->fixtures()->reload();

    Client client(m_config.extAppPort);
    client.send("GET_LIGHTSHOW\r\n");
    const QStringList lines = client.lines(7);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QString("LIGHTSHOW|Club"));
    // UNIVERSES|3 while the patch uses universes 1, 2 and 3 and the universe-2 fixture is itself
    // not sent.
    QCOMPARE(lines.at(1), QString("UNIVERSES|3"));
    QCOMPARE(lines.at(6), QString("END_LIGHTSHOW"));
    // Every line is one XML fragment with no declaration and no raw line feed, so the CRLF framing
    // holds.
    for (const QString &line : lines) {
        QVERIFY(!line.contains("<?xml"));
        QVERIFY(!line.contains('\n'));
    }

    // Strips the KIND| prefix and parses the rest; on a wrong prefix or bad XML it warns and
    // returns a null element, so the compares that follow fail instead of crashing.
    auto xmlOf = [](const QString &line, const QString &kind) {
        QDomDocument document;
        if (!line.startsWith(kind + '|') || !document.setContent(line.mid(kind.size() + 1)))
            qWarning() << "not a" << kind << "line:" << line;
        return document.documentElement();
    };

    // The model: its view and channels, never its matrix.
    const QDomElement model = xmlOf(lines.at(2), "MODEL");
    QCOMPARE(model.tagName(), QString("Model"));
    // Model file Wash with mode 2ch is sent under the name Wash_2ch, the same form the FIXTURE
    // lines use.
    QCOMPARE(model.attribute("name"), QString("Wash_2ch"));
    QStringList children;
    for (QDomElement child = model.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        children << child.tagName();
    QCOMPARE(children, (QStringList {"View", "Channels"}));
    const QDomElement view = model.firstChildElement("View");
    QCOMPARE(view.firstChildElement("Type").text(), QString("VIEW_TYPE_HEAD_WASH"));
    QCOMPARE(view.firstChildElement("AnglePan").text(), QString("540"));
    QCOMPARE(view.firstChildElement("ReversePan").text(), QString("TRUE"));
    QCOMPARE(view.firstChildElement("Color").text(), QString("#ff8000"));
    // nextSiblingElement skips the dimmer channel to reach the second one.
    const QDomElement wheel
        = model.firstChildElement("Channels").firstChildElement("Channel").nextSiblingElement();
    QCOMPARE(wheel.attribute("name"), QString("color_wheel"));
    QCOMPARE(wheel.attribute("head"), QString("2"));
    QCOMPARE(wheel.firstChildElement("Level").attribute("end"), QString("9"));

    // Fixtures without a mode are left out; the text survives on one line.
    // The elements come in a fixed order, so the line is exact.
    QCOMPARE(lines.at(3),
        QString("FIXTURE|<Fixture><Address>1</Address><Universe>1</Universe>"
                "<Name>Front &amp; left</Name><Model>Wash_2ch</Model><Id>101</Id></Fixture>"));
    const QDomElement second = xmlOf(lines.at(4), "FIXTURE");
    // The name's line feed must travel escaped, since no line holds a raw one, and parsing gives
    // it back.
    QCOMPARE(second.firstChildElement("Name").text(), QString("Two\nlines"));
    QCOMPARE(second.firstChildElement("Address").text(), QString("511"));
    QCOMPARE(second.firstChildElement("Universe").text(), QString("3"));
    QCOMPARE(second.firstChildElement("Id").text(), QString("103"));

    // The colour table in the INI reader's order, grouped keys by group/key.
    const QDomElement colors = xmlOf(lines.at(5), "COLORS");
    QCOMPARE(colors.tagName(), QString("Colors"));
    QStringList swatches;
    for (QDomElement color = colors.firstChildElement("Color"); !color.isNull();
         color = color.nextSiblingElement("Color"))
        swatches << color.attribute("name") + '=' + color.text();
    // red and blue at the top of the INI and uv under [deep] come out as blue, deep/uv, red.
    QCOMPARE(swatches, (QStringList {"blue=#0000ff", "deep/uv=#7f00ff", "red=#ff0000"}));
}

// An empty patch still yields the four framing lines, with zero universes and an empty colour
// table.
void TestExtApp::emptyPatchAnswer()
{
    const QString show = m_data.path() + "/LightShows/Empty/";
    QVERIFY(writeFile(m_data.path() + "/param.ini", "[Other]\nPROJECT=Empty\n"));
    QVERIFY(writeFile(
        show + "fixtures.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures/>\n"));
    startApp();
    // No colour table either.
    m_app->fixtures()->setInstallationPath(m_data.path() + "/nowhere/");
    m_app->fixtures()->reload();

    Client client(m_config.extAppPort);
    client.send("GET_LIGHTSHOW\r\n");
    QCOMPARE(client.lines(4),
        (QStringList {"LIGHTSHOW|Empty", "UNIVERSES|0", "COLORS|<Colors/>", "END_LIGHTSHOW"}));
    // One line tells of the answer; its lines are told only on request.
    QCOMPARE(
        LogRecorder::count("App::extAppSendData : GET_LIGHTSHOW answer, 4 lines, 63 bytes"), 1);
    // Without the debug category the lines themselves are not logged.
    QVERIFY(!LogRecorder::anyContains("END_LIGHTSHOW"));
    // Turns on the per-line debug category for one request; the rules are cleared after it so
    // later requests log only the summary.
    QLoggingCategory::setFilterRules("corvalux.extapp.lines.debug=true");
    client.send("GET_LIGHTSHOW\r\n");
    QCOMPARE(client.lines(4).size(), 4);
    QLoggingCategory::setFilterRules(QString());
    // Each sent line is logged with its CRLF shown as [CRLF].
    QCOMPARE(LogRecorder::count("App::extAppSendData : END_LIGHTSHOW [CRLF]"), 1);
}

// Checks that the form stores only a salted hash, that verification is exact, and how empty and
// already-hashed inputs are handled.
void TestExtApp::passwordIsStoredAsHash()
{
    startApp();
    AppForm *form = m_app->appForm();
    form->setExtAppPassword("open sesame");
    const QString stored = QSettings().value(App::kExtAppPasswordKey).toString();
    // The stored text is a hash without the password in it, and only the exact password verifies:
    // one changed letter fails.
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(!stored.contains("open sesame"));
    QVERIFY(PasswordHash::verify("open sesame", stored));
    QVERIFY(!PasswordHash::verify("open sesamE", stored));

    // The same password hashes differently each time (salted).
    QVERIFY(PasswordHash::hash("open sesame") != PasswordHash::hash("open sesame"));
    // The stored hash handed back (as a settings screen would) changes nothing.
    form->setExtAppPassword(stored);
    // Handing back the stored text leaves it byte for byte the same.
    QCOMPARE(QSettings().value(App::kExtAppPasswordKey).toString(), stored);

    Client client(m_config.extAppPort);
    client.send("HELLO|Pad|" + stored.toUtf8() + "\r\n");
    // The hash text itself is not accepted as the password.
    QCOMPARE(client.lines(1), QStringList {"ERROR|BAD PASSWORD"});
    client.send("HELLO|Pad|open sesame\r\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));

    // An empty password stays empty: anyone may log in again.
    form->setExtAppPassword("");
    // Clearing the password stores an empty value, not a hash of the empty string.
    QCOMPARE(QSettings().value(App::kExtAppPasswordKey).toString(), QString());
    client.send("HELLO|Pad|\r\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));

    // Hash texts that are damaged are no hashes.
    QVERIFY(!PasswordHash::isHash("pbkdf2-sha256$0$AAAA$AAAA"));
    QVERIFY(!PasswordHash::isHash("pbkdf2-sha256$1000$!!$" + QString(44, 'A')));
    // verify returns false on a malformed stored text even for an empty password.
    QVERIFY(!PasswordHash::verify("", "pbkdf2-sha256$x"));
}

void TestExtApp::clearStoredPasswordIsMigrated()
{
    QSettings().setValue(App::kExtAppPasswordKey, "plain old");
    startApp();
    const QString stored = QSettings().value(App::kExtAppPasswordKey).toString();
    QVERIFY(PasswordHash::isHash(stored));
    // The hash verifies the old clear text, so existing clients keep logging in.
    QVERIFY(PasswordHash::verify("plain old", stored));

    Client client(m_config.extAppPort);
    client.send("HELLO|Pad|plain old\r\n");
    QCOMPARE(client.lines(2), (QStringList {"HELLO", "BEAT_ON"}));

    // A stored hash is read as it is.
    m_app.reset();
    // m_app was reset just above because startApp builds the new App before assigning it; without
    // that reset two Apps would exist at once.
    startApp();
    QCOMPARE(QSettings().value(App::kExtAppPasswordKey).toString(), stored);
    // The App's in-memory hash equals the stored one.
    QCOMPARE(m_app->extAppPasswordHash(), stored);
}

QTEST_MAIN(TestExtApp)
#include "tst_extapp.moc"
