/*
 * Tests SingleInstanceGuard within this process and against a separate holder process. The key
 * hash is checked to be the lowercase hex SHA-1 of the UTF-8 key followed directly by the suffix.
 * The holder, GUARD_HOLDER, takes a key and a number of milliseconds and prints "held" or
 * "refused" as its first line. The guard tests check that a holder blocks others only while it
 * lives, and that a killed holder leaves nothing that blocks. Each test uses a fresh UUID key, so
 * runs and tests never meet on one segment.
 */
#include "SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

namespace {
QString uniqueKey()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Starts the holder process and waits for its verdict on the key.
bool startHolder(QProcess &process, const QString &key, int milliseconds, QByteArray *verdict)
{
    // Waiting for the first output line, and not just for the start, makes sure the holder has
    // taken or been refused the key before this process checks it; each wait is bounded at 10 s.
    process.start(GUARD_HOLDER, {key, QString::number(milliseconds)});
    if (!process.waitForStarted(10000) || !process.waitForReadyRead(10000))
        return false;
    *verdict = process.readLine().trimmed();
    return true;
}
} // namespace

class TestInstanceGuard : public QObject
{
    Q_OBJECT

private slots:
    void keyHash_data();
    void keyHash();
    void secondGuardIsRefused();
    void otherKeyIsNotBlocked();
    void otherProcessBlocksUntilItEnds();
    void killedHolderDoesNotBlock();
};

void TestInstanceGuard::keyHash_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "abc"
                           << "_sharedmemKey";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("non-ascii") << QString::fromUtf8("clé") << "_memLockKey";
}

void TestInstanceGuard::keyHash()
{
    QFETCH(QString, key);
    QFETCH(QString, suffix);
    const QString hash = SingleInstanceGuard::generateKeyHash(key, suffix);
    // The 40 lowercase hex digits are a SHA-1 digest in hex form.
    QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(hash).hasMatch());
    const QByteArray expected
        = QCryptographicHash::hash(key.toUtf8() + suffix.toUtf8(), QCryptographicHash::Sha1)
              .toHex();
    QCOMPARE(hash.toLatin1(), expected);
    // No separator between key and suffix.
    QCOMPARE(SingleInstanceGuard::generateKeyHash("ab", "c"),
        SingleInstanceGuard::generateKeyHash("a", "bc"));
}

void TestInstanceGuard::secondGuardIsRefused()
{
    const QString key = uniqueKey();
    SingleInstanceGuard first(key);
    QVERIFY(first.tryToRun());
    QVERIFY(!first.isAnotherRunning());

    {
        SingleInstanceGuard second(key);
        QVERIFY(second.isAnotherRunning());
        // The second guard sees the first guard's hold and is refused; leaving the block then
        // destroys it.
        QVERIFY(!second.tryToRun());
    }
    // The refused guard's clean-up did not take the segment away.
    SingleInstanceGuard third(key);
    QVERIFY(third.isAnotherRunning());

    first.release();
    // After release the key is free, so the third guard, which earlier saw another running, now
    // runs.
    QVERIFY(third.tryToRun());
}

void TestInstanceGuard::otherKeyIsNotBlocked()
{
    SingleInstanceGuard controller(uniqueKey());
    SingleInstanceGuard visualiser(uniqueKey());
    QVERIFY(controller.tryToRun());
    QVERIFY(visualiser.tryToRun());
}

void TestInstanceGuard::otherProcessBlocksUntilItEnds()
{
    const QString key = uniqueKey();
    QProcess holder;
    QByteArray verdict;
    QVERIFY(startHolder(holder, key, 1500, &verdict));
    QCOMPARE(verdict, QByteArray("held"));

    SingleInstanceGuard guard(key);
    // The holder keeps the key for 1500 ms, so these checks must fall within that window.
    QVERIFY(guard.isAnotherRunning());
    QVERIFY(!guard.tryToRun());

    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(!guard.isAnotherRunning());
    QVERIFY(guard.tryToRun());

    // Now this process holds it and a new holder is refused.
    QProcess second;
    QVERIFY(startHolder(second, key, 0, &verdict));
    // With 0 ms to hold, the second holder only reports its verdict and ends, refused because this
    // process now holds the key.
    QCOMPARE(verdict, QByteArray("refused"));
    QVERIFY(second.waitForFinished(10000));
}

void TestInstanceGuard::killedHolderDoesNotBlock()
{
    const QString key = uniqueKey();
    QProcess holder;
    QByteArray verdict;
    QVERIFY(startHolder(holder, key, 60000, &verdict));
    QCOMPARE(verdict, QByteArray("held"));
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));

    // The segment outlived the process; a new guard clears it and runs.
    SingleInstanceGuard guard(key);
    QVERIFY(!guard.isAnotherRunning());
    QVERIFY(guard.tryToRun());
}

QTEST_GUILESS_MAIN(TestInstanceGuard)
#include "tst_instance_guard.moc"
