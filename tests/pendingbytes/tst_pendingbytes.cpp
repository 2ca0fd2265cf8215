/*
 * Tests the message framing in PendingBytes. Each data row feeds a list of reads into a reader
 * bounded at 8 bytes. After each read the test takes messages, either all of them or a set number.
 * It then compares the messages taken and the count of drops against the row's expected values.
 */
#include "PendingBytes.h"

#include <QtTest>

// The framing the stream servers share: messages cut at their end byte, and
// what a client piles up past the bound dropped without losing what follows.
class TestPendingBytes : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
};

void TestPendingBytes::framing_data()
{
    QTest::addColumn<char>("end");
    QTest::addColumn<char>("start");
    QTest::addColumn<QByteArrayList>("reads");
    // How many messages the reader takes after each read (-1: all).
    QTest::addColumn<int>("takes");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<int>("drops");

    // The bound is 8 bytes throughout.
    QTest::newRow("messages across reads") << '}' << '{' << QByteArrayList {"{a", "}{b}{", "c}"}
                                           << -1 << QByteArrayList {"{a}", "{b}", "{c}"} << 0;
    QTest::newRow("up to the bound without an end is kept")
        << '}' << '{' << QByteArrayList {"{aaaaaaa", "}"} << -1 << QByteArrayList {"{aaaaaaa}"}
        << 0;
    QTest::newRow("past the bound: dropped up to the next start")
        << '}' << '{' << QByteArrayList {"{aaaaaaaaa", "aaaa", "a}a{b}"} << -1
        << QByteArrayList {"{b}"} << 1;
    // "{aa{aaaaaaa" is 11 bytes, past the bound of 8, so the inner '{' starts no message. Bytes
    // are dropped through "a}", and "{b}" is the first message kept.
    QTest::newRow("a start inside the dropped bytes begins nothing")
        << '}' << '{' << QByteArrayList {"{aa{aaaaaaa", "a}{b}"} << -1 << QByteArrayList {"{b}"}
        << 1;
    QTest::newRow("lines: dropped up to the end of the long line")
        << '\n'
        << '\0' << QByteArrayList {"xxxxxxxxxx", "yy", "y\nok\n"} << -1 << QByteArrayList {"ok\n"}
        << 1;
    QTest::newRow("many whole messages in one read")
        << '\n'
        << '\0' << QByteArrayList {QByteArray("a\n").repeated(20)} << -1
        << QByteArrayList(20, "a\n") << 0;
    // After "a\n" is taken, ten bytes of whole messages wait. With the next read they count as one
    // drop, and "g\n" is taken next, leaving "h\n".
    QTest::newRow("whole messages left waiting count")
        << '\n'
        << '\0' << QByteArrayList {"a\nb\nc\nd\ne\nf\n", "g\nh\n"} << 1
        << QByteArrayList {"a\n", "g\n"} << 1;
    QTest::newRow("a partial message left waiting is dropped to its end")
        << '\n'
        << '\0' << QByteArrayList {"a\nb\nc\nd\ne\nfff", "f\ng\n"} << 1
        << QByteArrayList {"a\n", "g\n"} << 1;
}

void TestPendingBytes::framing()
{
    QFETCH(char, end);
    QFETCH(char, start);
    QFETCH(QByteArrayList, reads);
    QFETCH(int, takes);
    QFETCH(QByteArrayList, messages);
    QFETCH(int, drops);

    PendingBytes pending(end, start, 8);
    QByteArrayList taken;
    int dropped = 0;
    for (const QByteArray &read : std::as_const(reads)) {
        pending.append(read);
        // Drops are collected both before and after taking, so each drop is counted whether it is
        // reported on append or while messages are taken.
        dropped += pending.takeDropped();
        QByteArray message;
        for (int n = 0; (takes < 0 || n < takes) && pending.takeMessage(&message); ++n)
            taken.append(message);
        dropped += pending.takeDropped();
        // The bytes still held after a read never exceed the bound plus that read's own size.
        QVERIFY(pending.pending() <= 8 + read.size());
    }
    QCOMPARE(taken, messages);
    QCOMPARE(dropped, drops);
}

QTEST_APPLESS_MAIN(TestPendingBytes)
#include "tst_pendingbytes.moc"
