// The controller started as a user starts it, on a show someone sent: a
// group named like a picture and a fixture named like a picture on a web
// server. The names are only names: the program keeps running and contacts
// nobody.

#include "RunningProgram.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A whole program, possibly sanitized: a generous bound, which only a
// failure ever waits out.
const int kStartMs = 60000;
// The window built, the lists filled: the names have been laid out by then.
const int kRunningMs = 3000;

const QString kShow = QStringLiteral("sent");

QString showFolder()
{
    return QDir::homePath() + QStringLiteral("/Corvalux_II/LightShows/") + kShow + QLatin1Char('/');
}

QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

class TestStartupNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesThatLookLikeMarkupAreOnlyNames_data();
    void namesThatLookLikeMarkupAreOnlyNames();
};

void TestStartupNames::initTestCase()
{
    const QString other = interfaceBeyondLoopback();
    if (!other.isEmpty())
        QSKIP(qPrintable(QStringLiteral("The interface %1 is up: the program would send on it; "
                                        "run in a network namespace with loopback alone "
                                        "(./test.sh as root does)")
                             .arg(other)));
}

// Each name on its own, so that one program's end cannot hide what the
// other name would have done; then both.
void TestStartupNames::namesThatLookLikeMarkupAreOnlyNames_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("fixture");
    QTest::newRow("group named like a picture of the show") << true << false;
    QTest::newRow("fixture named like a picture on a web server") << false << true;
    QTest::newRow("both") << true << true;
}

void TestStartupNames::namesThatLookLikeMarkupAreOnlyNames()
{
    QFETCH(bool, group);
    QFETCH(bool, fixture);

    // Whoever connects is counted; nothing is answered.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });

    const QString groupName
        = group ? QStringLiteral("Front <img src=\"x.png\">") : QStringLiteral("Front");
    const QString fixtureName = fixture
        ? QStringLiteral("Par <img src=\"http://127.0.0.1:%1/p.png\">").arg(server.serverPort())
        : QStringLiteral("Par");
    // run_test.sh gives the test a home of its own, which the program gets too.
    QDir(showFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(showFolder() + "fixtures"));
    QVERIFY(writeFile(showFolder() + "groups.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group><Name>" + xmlEscaped(groupName)
            + "</Name><Fixtures><Fixture id=\"101\"/></Fixtures></Group></Groups>\n"));
    QVERIFY(writeFile(showFolder() + "fixtures.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures><Fixture><Address>1</Address>"
        "<Universe>1</Universe><ArtNetIp></ArtNetIp><Name>"
            + xmlEscaped(fixtureName)
            + "</Name><Id>101</Id><_2DView><PosX>10</PosX><PosY>10</PosY></_2DView>"
              "</Fixture></Fixtures>\n"));
    {
        QSettings param(QDir::homePath() + "/Corvalux_II/param.ini", QSettings::IniFormat);
        param.setValue("Other/PROJECT", kShow);
        param.sync();
        QCOMPARE(param.status(), QSettings::NoError);
    }

    // The guard is machine-wide: a Corvalux of another test run on this
    // machine makes the start end at once; it is tried again once that one
    // has ended.
    RunningProgram corvalux;
    QDeadlineTimer deadline(kStartMs);
    while (true) {
        const qsizetype from = corvalux.lines().size();
        corvalux.start(
            CORVALUX_PROGRAM, {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_QUICK_BACKEND", "software"}});
        const bool ended = QTest::qWaitFor([&] { return !corvalux.running(); }, 2000);
        const QString said = corvalux.lines().mid(from).join(QLatin1Char('\n'));
        if (!ended || !said.contains("Can't start more than one instance") || deadline.hasExpired())
            break;
        QTest::qWait(500);
    }
    // The main window says so once it is complete.
    const int complete = corvalux.waitLine("*** onCompleted", kStartMs);
    if (complete < 0)
        qInfo().noquote() << corvalux.log();
    QVERIFY2(complete >= 0, "the main window was built");
    QTest::qWait(kRunningMs);
    if (!corvalux.running())
        qInfo().noquote() << corvalux.log();
    QVERIFY2(corvalux.running(), "the program is still running");
    QCOMPARE(connections, 0);
    // The groups and the patch were read: the show opened is the one sent.
    QVERIFY2(!corvalux.log().contains("Groups::loadGroups : File not found"), "groups read");
    QVERIFY2(!corvalux.log().contains("Fixtures::loadFixtures : File not found"), "patch read");

    corvalux.signal(SIGTERM);
    QVERIFY(corvalux.waitEnd(kStartMs));
    QCOMPARE(corvalux.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(connections, 0);
}

QTEST_GUILESS_MAIN(TestStartupNames)
#include "tst_startup_names.moc"
