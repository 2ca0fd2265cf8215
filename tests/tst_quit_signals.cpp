#include "QuitSignals.h"

#include <QtTest>

#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void quitRunsOnceFromTheEventLoop();
};

// The handlers are process-wide and installed once: one test covers both
// signals.
void TestQuitSignals::quitRunsOnceFromTheEventLoop()
{
    int quits = 0;
    QVERIFY(QuitSignals::install([&quits] { ++quits; }));
    // A second installation is refused rather than replacing the first.
    QVERIFY(!QuitSignals::install());

    QCOMPARE(::raise(SIGTERM), 0);
    // Nothing runs inside the handler: the quit waits for the event loop.
    QCOMPARE(quits, 0);
    QTRY_COMPARE(quits, 1);

    // The other signal, while the quit is under way, neither ends the process
    // nor quits twice.
    QCOMPARE(::raise(SIGINT), 0);
    QTest::qWait(100);
    QCOMPARE(quits, 1);
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quit_signals.moc"
