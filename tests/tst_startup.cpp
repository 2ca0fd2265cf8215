/*
 * Exercises the program's start-up in four ways. The root markup must load with every handler
 * published and log no warning. A root that cannot load must end the event loop with -1. A first
 * run must create the data folders. A second running copy must be refused. A message collector and
 * an instance probe in the unnamed namespace serve the tests, and the last test starts the program
 * as separate processes, watching the machine-wide guard to know when each is up.
 */
#include "App.h"
#include "RootMarkup.h"
#include "SingleInstanceGuard.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QtTest>

namespace {
QStringList s_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info output is dropped; every other message type counts as a failure of the markup
    // load.
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << message;
}

// Waits until a Corvalux process holds the machine-wide guard.
bool waitForRunningInstance(QProcess &process)
{
    SingleInstanceGuard probe(kCorvaluxInstanceKey);
    // Polls every 50 ms for up to 30 s, but gives up at once if the process has already ended, so
    // a crash does not cost the full wait.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (probe.isAnotherRunning())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(50);
    }
    return false;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rootMarkupLoadsWithAllHandlers();
    void brokenRootEndsEventLoopWithMinusOne();
    void firstRunCreatesDataFolders();
    void secondInstanceExitsWithZero();
};

// Named as main names the program: the window's settings live in its store.
void TestStartup::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestStartup::rootMarkupLoadsWithAllHandlers()
{
    QQmlApplicationEngine engine;
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), &engine);
    registerDrawingItems();
    publishHandlers(engine.rootContext(), app);

    s_warnings.clear();
    // The collector is installed only around the load and the event pass after it, so messages
    // from the rest of the test are not counted.
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    engine.load(QUrl("qrc:/main.qml"));
    // Lets whatever the load posted to the event loop run, so its warnings are collected before
    // the previous handler comes back.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);

    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *root = engine.rootObjects().first();
    // The window is titled with the software name.
    QCOMPARE(root->property("title").toString(), app.softwareName());
    QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join('\n')));
}

void TestStartup::brokenRootEndsEventLoopWithMinusOne()
{
    QQmlApplicationEngine engine;
    const QUrl url("qrc:/no-such-root.qml");
    quitWhenRootFails(engine, *QCoreApplication::instance(), url);
    // The failing load logs a warning naming the missing file; without this the framework would
    // count it as unexpected.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*no-such-root.qml.*"));
    engine.load(url);
    // exec returns only once quitWhenRootFails ends the loop, so a hang here means the failure
    // went unnoticed.
    QCOMPARE(QCoreApplication::exec(), -1);
}

void TestStartup::firstRunCreatesDataFolders()
{
    // run_test.sh gives every test an empty home.
    const QString userData = QDir::homePath() + "/Corvalux_II/";
    QQmlApplicationEngine engine;
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), &engine);
    QVERIFY(QFileInfo(userData + "LightShows/default/fixtures").isDir());
    // The App constructor makes the folder tree but must not write a settings file on a first run.
    QVERIFY(!QFileInfo::exists(userData + "param.ini"));
    QCOMPARE(app.lightShowName(), QString("default"));
    QCOMPARE(app.lightShowPath(), userData + "LightShows/default/");
    QCOMPARE(app.fixturesXmlPath(), userData + "LightShows/default/fixtures.xml");
}

void TestStartup::secondInstanceExitsWithZero()
{
    QProcess first;
    // The first copy's output goes to the test's own; the second keeps separate channels so that
    // its standard error can be read below.
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(CORVALUX_PROGRAM, {});
    QVERIFY(first.waitForStarted(10000));
    QVERIFY2(waitForRunningInstance(first), "the first Corvalux did not start");

    QProcess second;
    second.start(CORVALUX_PROGRAM, {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains(
        "Can't start more than one instance of the application."));

    // The first one is undisturbed and keeps running until stopped.
    QCOMPARE(first.state(), QProcess::Running);
    // A kill skips the program's own clean-up, which the third start then has to cope with.
    first.kill();
    QVERIFY(first.waitForFinished(10000));

    // Its segment is left behind by the kill; the next start runs anyway.
    QProcess third;
    third.setProcessChannelMode(QProcess::ForwardedChannels);
    third.start(CORVALUX_PROGRAM, {});
    QVERIFY(third.waitForStarted(10000));
    QVERIFY2(waitForRunningInstance(third), "Corvalux did not start after the first one ended");
    // Unlike the kill above, terminate asks the process to end by itself.
    third.terminate();
    QVERIFY(third.waitForFinished(10000));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
