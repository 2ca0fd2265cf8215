/*
 * Checks both variants of DmxScrambler on 512-byte frames. Scrambling and then descrambling must
 * give the frame back, and each variant's target map must send the 512 positions onto 512 distinct
 * ones. The two maps must rarely agree, and a few targets are pinned so that separately built
 * peers match. Every check calls the static functions directly, and no state is kept between
 * tests.
 */
#include "DmxScrambler.h"

#include <QRandomGenerator>
#include <QtTest>

#include <set>

class TestScrambler : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void eachVariantIsABijection_data() { roundTrip_data(); }
    void eachVariantIsABijection();
    void variantsDiffer();
    void pinnedPositions();
};

void TestScrambler::roundTrip_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("first") << int(DmxScrambler::First);
    QTest::newRow("second") << int(DmxScrambler::Second);
}

void TestScrambler::roundTrip()
{
    QFETCH(int, variant);
    // A fixed seed makes the 20 random frames the same on every run, so a failure can be repeated.
    QRandomGenerator random(12345);
    for (int run = 0; run < 20; ++run) {
        quint8 frame[512];
        for (quint8 &b : frame)
            b = quint8(random.bounded(256));
        quint8 work[512];
        std::memcpy(work, frame, 512);
        DmxScrambler::scramble(work, DmxScrambler::Variant(variant));
        // A random frame must come out changed: a map that left every byte where it was would fail
        // here.
        QVERIFY(std::memcmp(work, frame, 512) != 0);
        DmxScrambler::descramble(work, DmxScrambler::Variant(variant));
        QVERIFY(std::memcmp(work, frame, 512) == 0);
    }
}

void TestScrambler::eachVariantIsABijection()
{
    QFETCH(int, variant);
    // The set drops duplicates, so 512 entries after 512 inserts means no two positions share a
    // target.
    std::set<int> targets;
    for (int i = 0; i < 512; ++i) {
        const int t = DmxScrambler::target(DmxScrambler::Variant(variant), i);
        QVERIFY(t >= 0 && t < 512);
        targets.insert(t);
    }
    QCOMPARE(int(targets.size()), 512);
}

void TestScrambler::variantsDiffer()
{
    int same = 0;
    for (int i = 0; i < 512; ++i)
        same += DmxScrambler::target(DmxScrambler::First, i)
            == DmxScrambler::target(DmxScrambler::Second, i);
    // Of the 512 positions, fewer than 16 may map to the same target under both variants.
    QVERIFY(same < 16);
}

void TestScrambler::pinnedPositions()
{
    // Peers built apart must agree on these: a few fixed points of each rule.
    QCOMPARE(DmxScrambler::target(DmxScrambler::First, 0), 89);
    QCOMPARE(DmxScrambler::target(DmxScrambler::First, 1), 256);
    QCOMPARE(DmxScrambler::target(DmxScrambler::Second, 0), 0x0AA);
    QCOMPARE(DmxScrambler::target(DmxScrambler::Second, 1), 0x100 ^ 0x0AA);

    // Scrambling moves the byte at position i to target(variant, i), so the 42 put at 0 must land
    // at 89, the target pinned above.
    quint8 frame[512] = {};
    frame[0] = 42;
    DmxScrambler::scramble(frame, DmxScrambler::First);
    QCOMPARE(int(frame[89]), 42);
}

QTEST_GUILESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
