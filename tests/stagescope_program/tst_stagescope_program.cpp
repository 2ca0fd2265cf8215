// The program as a user starts it: one instance per machine, beside a
// running controller, and its translation picked from the stored language.

#include "Program.h"
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

namespace {

const int kStartMs = 30000;

QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

// Waits until a Stagescope holds the machine-wide guard.
bool waitForGuard(const QProcess &process)
{
    SingleInstanceGuard probe(QString::fromLatin1(stagescope::kStagescopeInstanceKey));
    return QTest::qWaitFor(
               [&] { return probe.isAnotherRunning() || process.state() == QProcess::NotRunning; },
               kStartMs)
        && process.state() == QProcess::Running;
}

// Everything the process wrote to its error channel so far.
struct Started
{
    QProcess process;
    QByteArray log;

    void start(const char *program)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
            [this] { log += process.readAllStandardError(); });
        process.start(QString::fromUtf8(program), {});
    }
    bool waitLog(const QByteArray &text)
    {
        return QTest::qWaitFor([&] { return log.contains(text); }, kStartMs);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    ~Started() { stop(); }
};

void storeLanguage(const QString &language)
{
    QSettings store("ORVANE", "Stagescope");
    store.setValue("Language", language);
}

} // namespace

class TestStagescopeProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oneInstancePerMachine();
    void besideTheController();
};

void TestStagescopeProgram::init()
{
    QDir(home()).removeRecursively();
    QSettings("ORVANE", "Stagescope").clear();
}

void TestStagescopeProgram::oneInstancePerMachine()
{
    storeLanguage(QString::fromUtf8("Français"));
    Started first;
    first.start(STAGESCOPE_PROGRAM);
    QVERIFY2(waitForGuard(first.process), first.log.constData());
    // Any language but English asks for the French texts, beside the program;
    // none ship, so the texts stay as they are.
    QVERIFY(first.waitLog(" name api :"));
    QVERIFY2(first.log.contains(" Translator error  ")
            && first.log.contains("bin/../Stagescope/language/Stagescope_fr"),
        first.log.constData());

    Started second;
    second.start(STAGESCOPE_PROGRAM);
    QVERIFY(second.process.waitForFinished(kStartMs));
    second.log += second.process.readAllStandardError();
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(second.log.contains("Stagescope is already running!"), second.log.constData());
    // It stopped before its link: no connection attempt, no settings read.
    QVERIFY(!second.log.contains("ini  path:"));
    QCOMPARE(first.process.state(), QProcess::Running);

    // A killed one leaves its segment behind; the next start runs anyway.
    first.process.kill();
    QVERIFY(first.process.waitForFinished(10000));
    storeLanguage("English");
    Started third;
    third.start(STAGESCOPE_PROGRAM);
    QVERIFY2(waitForGuard(third.process), third.log.constData());
    QVERIFY(third.waitLog(" name api :"));
    QVERIFY2(third.log.contains("bin/../Stagescope/language/Stagescope_en"), third.log.constData());
}

void TestStagescopeProgram::besideTheController()
{
    Started corvalux;
    corvalux.process.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_QUICK_BACKEND", "software");
        return environment;
    }());
    corvalux.start(CORVALUX_PROGRAM);
    // Up once its light-show port answers.
    QVERIFY2(QTest::qWaitFor(
                 [] {
                     QTcpSocket probe;
                     probe.connectToHost(QHostAddress::LocalHost, 7348);
                     return probe.waitForConnected(200);
                 },
                 kStartMs),
        corvalux.log.constData());

    Started stagescope;
    stagescope.start(STAGESCOPE_PROGRAM);
    QVERIFY2(waitForGuard(stagescope.process), stagescope.log.constData());
    // The controller's show arrives: its scene folder is made.
    QVERIFY2(
        QTest::qWaitFor(
            [] { return QFileInfo(home() + "LightShows/default/Stagescope").isDir(); }, kStartMs),
        stagescope.log.constData());
    QCOMPARE(corvalux.process.state(), QProcess::Running);
    QCOMPARE(stagescope.process.state(), QProcess::Running);
    QVERIFY2(!stagescope.log.contains("socket error"), stagescope.log.constData());
    // The window loaded without a word from the markup.
    QVERIFY2(!stagescope.log.contains("qrc:/"), stagescope.log.constData());
    QVERIFY2(!stagescope.log.contains("QML"), stagescope.log.constData());
}

QTEST_MAIN(TestStagescopeProgram)
#include "tst_stagescope_program.moc"
