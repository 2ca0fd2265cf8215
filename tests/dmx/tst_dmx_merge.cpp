/*
 * Checks how DmxMerge builds the DMX output from five layer buffers through the channel patch, how
 * it writes a fixture's highlight levels, and how it counts universes, along with the Art-Net map,
 * header and release packets. init gives every test a fresh ChannelPatch, a Fixtures store writing
 * into a temporary folder, and five empty PageBuffers. Each test adds fixtures to the store, marks
 * channels in the layers with set flags and values, calls the function under test and compares
 * bytes. The store is built on the patch, so fixtures added to it shape the pairing and highlight
 * rules that merge and highlite follow.
 */
#include "AnalysedMode.h"
#include "ArtNet.h"
#include "DmxMerge.h"
#include "Fixtures.h"

#include <QNetworkDatagram>
#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {
// A mode from type words separated by commas, analysed.
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Spot");
}

// start is the zero-based absolute channel, so universe 1 address 1 gives 0 and universe 2 address
// 11 gives 1024 + 11 - 513 = 522; address 0 gives -1, which tests use for a channel before the
// output.
Fixture makeFixture(int universe, int address, FixtureMode *mode, const QString &artNetIp = {})
{
    Fixture fixture;
    fixture.universe = qint16(universe);
    fixture.address = qint16(address);
    fixture.start = qint16(universe * 512 + address - 513);
    fixture.mode = mode;
    fixture.artNetIp = artNetIp;
    return fixture;
}

FixtureLevel makeLevel(const QString &name, int start, int end, bool highlite = false)
{
    FixtureLevel level;
    level.name = name;
    level.start = quint8(start);
    level.end = quint8(end);
    level.highlite = highlite;
    return level;
}

// "channel=value" items separated by spaces.
QList<QPair<int, int>> pairs(const QString &text)
{
    QList<QPair<int, int>> list;
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('=');
        list.append({parts.at(0).toInt(), parts.at(1).toInt()});
    }
    return list;
}
} // namespace

class TestDmxMerge : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void merge_data();
    void merge();
    void mergeKeepsNoStateBetweenCalls();

    void highlite();
    void highliteSkipsChannelsOutsideTheUniverses();
    void highliteOrphanFineChannelLeavesFirstChannel();

    void countUniverses_data();
    void countUniverses();

    void artNetMap();
    void artNetHeader();
    void artNetReleases();

private:
    // Owned through unique_ptr so init can replace it before each test; m_store keeps the raw
    // pointer, so the patch is created before the store.
    std::unique_ptr<ChannelPatch> m_patch;
    QReadWriteLock m_lock;
    // Created once for the whole test object, so every store made in init writes into the same
    // folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Fixtures> m_store;
    // Indexed by the layer order DmxMerge uses, which merge() reaches through the letters "fegnl"
    // and the other tests through DmxMerge::Faders and DmxMerge::Generator.
    std::unique_ptr<PageBuffer> m_layers[DmxMerge::kLayers];
};

void TestDmxMerge::init()
{
    // A new patch and store replace the previous test's, so fixtures and limits set by one test
    // never reach the next.
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_dir.path() + "/");
    for (auto &layer : m_layers)
        layer = std::make_unique<PageBuffer>(PageBuffer {});
}

void TestDmxMerge::merge_data()
{
    // mode: the channels of one fixture at start (absolute).
    // layers: "<layer>:<channel>=<value>", layer f faders, e fixtures editor,
    //         g groups, n generator, l live engine.
    // patch: "<channel>:<low>:<high>:<zoom>:<offset>" entries made limited,
    //        zoomed or offset (a limited flag when low/high differ from 0/65535).
    // flags: the five routing switches; universes: the count merged.
    // expected: "channel=value" checked after the merge of a buffer that
    //           held 0xAA everywhere before.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("layers");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("universes");
    QTest::addColumn<QString>("expected");

    // Five channels at 0..4 make pan (1,2) and tilt (3,4) coarse/fine pairs, which is what the
    // limit, zoom and offset rows rely on.
    const QString spot = "dimmer,pan,pan_fine,tilt,tilt_fine";
    const QString all = "f:0=1 e:0=2 g:0=3 n:0=4 l:0=5";
    // The flags follow the same order as the layers, f e g n l; switching them off one at a time
    // shows the order of priority: faders, editor, generator, live, then groups.
    QTest::newRow("faders win over all") << spot << 0 << all << ""
                                         << "11111" << 1 << "0=1";
    QTest::newRow("editor next") << spot << 0 << all << ""
                                 << "01111" << 1 << "0=2";
    QTest::newRow("generator next") << spot << 0 << all << ""
                                    << "00111" << 1 << "0=4";
    QTest::newRow("live next") << spot << 0 << all << ""
                               << "00101" << 1 << "0=5";
    QTest::newRow("groups last") << spot << 0 << all << ""
                                 << "00100" << 1 << "0=3";
    QTest::newRow("all off") << spot << 0 << all << ""
                             << "00000" << 1 << "0=0 1=0";
    // The generator claims only channel 1, so channel 0 falls to the next enabled layer that holds
    // it, live rather than groups.
    QTest::newRow("live over groups when generator leaves the channel")
        << spot << 0 << "g:0=3 n:1=4 l:0=5"
        << ""
        << "11111" << 1 << "0=5 1=4";

    // Channels 100..104 lie outside the only fixture, and the expected values show that only the
    // faders layer reaches such channels.
    QTest::newRow("unpatched channel only from faders")
        << spot << 0 << "f:100=9 n:101=8 g:102=7 e:103=6 l:104=5"
        << ""
        << "11111" << 1 << "100=9 101=0 102=0 103=0 104=0";

    const QString panLimits = "2:0:60000:0:0";
    // 255/255 is 65535, scaled onto 0..60000 it gives 60000 = 234 * 256 + 96.
    QTest::newRow("limits 0..60000, 255/255 gives 234/96")
        << spot << 0 << "n:1=255 n:2=255" << panLimits << "11111" << 1 << "1=234 2=96";
    QTest::newRow("live scaled the same")
        << spot << 0 << "l:1=255 l:2=255" << panLimits << "11111" << 1 << "1=234 2=96";
    QTest::newRow("fixtures editor unscaled")
        << spot << 0 << "e:1=255 e:2=255" << panLimits << "11111" << 1 << "1=255 2=255";
    // The coarse byte set by the faders stays raw, while the pair 200 * 256 + 100 = 51300 scaled
    // to 60000 gives 46967 = 183 * 256 + 119, whose low byte goes out as the fine channel.
    QTest::newRow("faders coarse, generator fine")
        << spot << 0 << "f:1=200 n:2=100" << panLimits << "11111" << 1 << "1=200 2=119";
    QTest::newRow("coarse set, fine not set: raw coarse, fine 0")
        << spot << 0 << "n:1=255" << panLimits << "11111" << 1 << "1=255 2=0";
    QTest::newRow("limits 0..65535 pass raw") << spot << 0 << "n:1=12 n:2=34"
                                              << "2:0:65535:0:0"
                                              << "11111" << 1 << "1=12 2=34";
    // With zoom -100 the expected pair is 2000 = 7 * 256 + 208, the midpoint of the limits
    // 1000..3000.
    QTest::newRow("zoom -100 gives the middle of the limits") << spot << 0 << "n:1=255 n:2=3"
                                                              << "2:1000:3000:-100:0"
                                                              << "11111" << 1 << "1=7 2=208";
    QTest::newRow("zoom 50 past the range clamps") << spot << 0 << "n:1=255 n:2=255"
                                                   << "2:0:65535:50:0"
                                                   << "11111" << 1 << "1=255 2=255";
    // 255 * 256 + 250 = 65530 plus 32000 is past 65535, so both bytes clamp to 255.
    QTest::newRow("offset past the top clamps to 255/255") << spot << 0 << "n:3=255 n:4=250"
                                                           << "4:0:65535:0:32000"
                                                           << "11111" << 1 << "3=255 4=255";
    // 10 * 256 = 2560 minus 30000 falls below 0, so both bytes clamp to 0.
    QTest::newRow("offset below 0 clamps to 0/0") << spot << 0 << "n:3=10 n:4=0"
                                                  << "4:0:65535:0:-30000"
                                                  << "11111" << 1 << "3=0 4=0";
    // The single channel is taken as the high byte of a 16-bit value: 65280 scaled to 32768 is
    // 32640 = 127 * 256 + 128, and its high byte 127 goes out.
    QTest::newRow("limited 8-bit channel scaled as high byte") << spot << 0 << "n:0=255"
                                                               << "0:0:32768:0:0"
                                                               << "11111" << 1 << "0=127";
    // 170 is the 0xAA the buffer is filled with, so these values prove merge wrote nothing.
    QTest::newRow("count 0 leaves the output as it was") << spot << 0 << "f:0=1 n:1=2"
                                                         << ""
                                                         << "11111" << 0 << "0=170 1=170";
    // Channel 512 is the first of universe 2 and keeps 170, while 511, the last of universe 1, is
    // merged and becomes 0 because no layer sets it.
    QTest::newRow("channels above the count are not merged") << spot << 0 << "f:0=1 f:512=2"
                                                             << ""
                                                             << "11111" << 1 << "0=1 512=170 511=0";

    QTest::newRow("orphan fine channel is raw and leaves the first channel")
        << "dimmer,pan_fine" << 0 << "n:0=50 n:1=200"
        << "1:0:60000:0:0"
        << "11111" << 1 << "0=50 1=200";
    // Start -1 puts pan before the output, so pan_fine at 0 has no coarse partner inside it and
    // goes out raw.
    QTest::newRow("pair whose coarse lies before channel 0: fine stays raw")
        << "pan,pan_fine,dimmer" << -1 << "n:0=200 n:1=77"
        << "0:0:60000:0:0"
        << "11111" << 1 << "0=200 1=77";
    QTest::newRow("fine before its coarse is an orphan: both raw")
        << "pan_fine,dimmer,pan" << 0 << "n:0=255 n:2=255"
        << "0:0:60000:0:0"
        << "11111" << 1 << "0=255 2=255";
}

void TestDmxMerge::merge()
{
    QFETCH(QString, mode);
    QFETCH(int, start);
    QFETCH(QString, layers);
    QFETCH(QString, patch);
    QFETCH(QString, flags);
    QFETCH(int, universes);
    QFETCH(QString, expected);

    // cacheMode returns the pointer the store keeps, so the fixture refers to the cached mode and
    // not to the temporary.
    FixtureMode *cached = m_store->cacheMode(makeMode(mode));
    Fixture fixture = makeFixture(1, 1, cached);
    // The start from the test row replaces the one makeFixture derived, which lets a row place the
    // fixture at -1.
    fixture.start = qint16(start);
    m_store->addFixture(fixture);

    for (const QString &item : patch.split(' ', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(':');
        const int channel = f.at(0).toInt();
        m_patch->limitLow[channel] = quint16(f.at(1).toInt());
        m_patch->limitHigh[channel] = quint16(f.at(2).toInt());
        // A channel counts as limited only when its limits differ from the full 0..65535 range,
        // matching the test data's rule.
        m_patch->limited[channel] = f.at(1).toInt() != 0 || f.at(2).toInt() != 65535;
        m_patch->zoom[channel] = qint16(f.at(3).toInt());
        m_patch->offset[channel] = qint16(f.at(4).toInt());
    }
    for (const QString &item : layers.split(' ', Qt::SkipEmptyParts)) {
        // The letter's position in "fegnl" is the layer index, so an unknown letter fails the test
        // here instead of indexing out of range.
        const int layer = QString("fegnl").indexOf(item.at(0));
        QVERIFY(layer >= 0);
        // mid(2) drops the "x:" prefix, leaving a single "channel=value" for pairs.
        const auto [channel, value] = pairs(item.mid(2)).first();
        m_layers[layer]->set[channel] = 1;
        m_layers[layer]->value[channel] = quint8(value);
    }
    bool switches[DmxMerge::kLayers];
    // flags holds one character per layer, and only '1' enables a layer.
    for (int i = 0; i < DmxMerge::kLayers; ++i)
        switches[i] = flags.at(i) == '1';
    const PageBuffer *buffers[DmxMerge::kLayers];
    for (int i = 0; i < DmxMerge::kLayers; ++i)
        buffers[i] = m_layers[i].get();

    quint8 out[kMaxChannels];
    // Filling with 0xAA makes any byte merge leaves alone show up as 170.
    std::memset(out, 0xAA, sizeof(out));
    DmxMerge::merge(out, universes, buffers, switches, *m_patch);
    for (const auto &[channel, value] : pairs(expected))
        QCOMPARE(int(out[channel]), value);
}

void TestDmxMerge::mergeKeepsNoStateBetweenCalls()
{
    // A claim by the faders in one merge must not reach the next.
    FixtureMode *cached = m_store->cacheMode(makeMode("pan,pan_fine"));
    m_store->addFixture(makeFixture(1, 1, cached));
    // Only the fine channel's patch entry is set; the expected 234/96 shows that the pair is still
    // scaled through it.
    m_patch->limited[1] = true;
    m_patch->limitLow[1] = 0;
    m_patch->limitHigh[1] = 60000;
    m_layers[DmxMerge::Faders]->set[0] = 1;
    m_layers[DmxMerge::Faders]->value[0] = 9;
    m_layers[DmxMerge::Generator]->set[1] = 1;
    m_layers[DmxMerge::Generator]->value[1] = 255;
    m_layers[DmxMerge::Generator]->set[0] = 1;
    m_layers[DmxMerge::Generator]->value[0] = 255;
    const PageBuffer *buffers[DmxMerge::kLayers];
    for (int i = 0; i < DmxMerge::kLayers; ++i)
        buffers[i] = m_layers[i].get();

    quint8 out[kMaxChannels];
    const bool withFaders[DmxMerge::kLayers] = {true, true, true, true, true};
    // The faders claim channel 0 with 9, so the first output holds 9 there.
    DmxMerge::merge(out, 1, buffers, withFaders, *m_patch);
    QCOMPARE(int(out[0]), 9);
    const bool withoutFaders[DmxMerge::kLayers] = {false, true, true, true, true};
    // The same buffers merged without the faders must give the generator's scaled 234/96, showing
    // that the first call's claim did not remain.
    DmxMerge::merge(out, 1, buffers, withoutFaders, *m_patch);
    QCOMPARE(int(out[0]), 234);
    QCOMPARE(int(out[1]), 96);
}

void TestDmxMerge::highlite()
{
    FixtureMode mode
        = makeMode("dimmer,pan,pan_fine,tilt,tilt_fine,iris,shutter,gobo,color,shutter,pan_fine");
    // Levels are appended before analyseModeChannels, so the analysis sees them; index 6 is the
    // first shutter and 7 the gobo.
    mode.channels[6].levels.append(makeLevel("closed", 0, 9));
    mode.channels[6].levels.append(makeLevel("open", 10, 21));
    mode.channels[7].levels.append(makeLevel("a", 0, 99));
    // "b" is the first level flagged as a highlight on the gobo, and its midpoint 105 is what the
    // gobo expects, not anything from "c".
    mode.channels[7].levels.append(makeLevel("b", 100, 111, true));
    mode.channels[7].levels.append(makeLevel("c", 200, 210, true));
    mode.channels[8].levels.append(makeLevel("closed", 0, 9)); // not a highlight rule
    Fixtures::analyseModeChannels(&mode);
    FixtureMode *cached = m_store->cacheMode(std::move(mode));
    Fixture *fixture = m_store->addFixture(makeFixture(2, 11, cached)); // start 522

    PageBuffer &layer = *m_layers[0];
    DmxMerge::highlite(fixture, &layer);
    // The second shutter has no "open" level; the last pan_fine is an
    // orphan (its coarse is already paired) and no highlight rule names it.
    const int expected[] = {128, 128, 0, 128, 0, 255, 15, 105, -1, 0, -1};
    // The expected values follow the channel names: the shutter's 15 lies in its "open" range
    // 10..21, the gobo's 105 is the midpoint of "b", and -1 marks a channel highlite must leave
    // unset.
    for (int offset = 0; offset < 11; ++offset) {
        const int a = 522 + offset;
        QCOMPARE(int(layer.set[a]), expected[offset] >= 0 ? 1 : 0);
        if (expected[offset] >= 0)
            QCOMPARE(int(layer.value[a]), expected[offset]);
    }
    // 521 and 533 are the channels just before and just after the eleven channels at 522..532, so
    // highlite wrote nothing outside the fixture.
    QCOMPARE(int(layer.set[521]), 0);
    QCOMPARE(int(layer.set[533]), 0);

    // A fixture without a mode writes nothing.
    PageBuffer &other = *m_layers[1];
    // A null mode gives highlite nothing to write, which the all_of check over the second layer
    // confirms.
    Fixture bare = makeFixture(1, 1, nullptr);
    DmxMerge::highlite(&bare, &other);
    QVERIFY(std::all_of(std::begin(other.set), std::end(other.set), [](quint8 s) { return !s; }));
}

void TestDmxMerge::highliteSkipsChannelsOutsideTheUniverses()
{
    FixtureMode *cached = m_store->cacheMode(makeMode("pan,pan_fine,dimmer,tilt,tilt_fine"));
    // Address 0 of universe 1: the first channel lies at -1.
    Fixture low = makeFixture(1, 0, cached);
    QCOMPARE(int(low.start), -1);
    // The last channels run past 5119.
    Fixture high = makeFixture(10, 510, cached);
    PageBuffer &layer = *m_layers[0];
    DmxMerge::highlite(&low, &layer);
    // Both fixtures write into the same layer; their channels do not overlap, so each check below
    // belongs to one fixture.
    DmxMerge::highlite(&high, &layer);
    QCOMPARE(int(layer.set[0]), 1); // pan_fine: partner of the skipped pan
    QCOMPARE(int(layer.value[0]), 0);
    QCOMPARE(int(layer.value[1]), 128);
    QCOMPARE(int(layer.value[2]), 128);
    QCOMPARE(int(layer.value[3]), 0);
    QCOMPARE(int(layer.value[5117]), 128);
    QCOMPARE(int(layer.value[5118]), 0);
    QCOMPARE(int(layer.value[5119]), 128);
}

void TestDmxMerge::highliteOrphanFineChannelLeavesFirstChannel()
{
    FixtureMode mode = makeMode("dimmer,pan_fine");
    mode.channels[1].levels.append(makeLevel("mid", 40, 60, true));
    Fixtures::analyseModeChannels(&mode);
    FixtureMode *cached = m_store->cacheMode(std::move(mode));
    Fixture fixture = makeFixture(1, 1, cached);
    PageBuffer &layer = *m_layers[0];
    DmxMerge::highlite(&fixture, &layer);
    // The dimmer gets 128, and the orphan fine channel gets 50, the midpoint of its "mid"
    // highlight level 40..60.
    QCOMPARE(int(layer.value[0]), 128);
    QCOMPARE(int(layer.value[1]), 50);
}

void TestDmxMerge::countUniverses_data()
{
    // Fixtures as "<universe>/<address>/<channels>" (channels 0: no mode).
    QTest::addColumn<QString>("fixtures");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << "" << 0;
    QTest::newRow("only without mode") << "3/1/0" << 0;
    QTest::newRow("512 channels at 0") << "1/1/512" << 1;
    QTest::newRow("universe 2 address 1") << "1/1/4 2/1/4" << 2;
    // Address 510 puts four channels on 509..512, and 512 is the first channel of universe 2.
    QTest::newRow("crossing into the next universe") << "1/510/4" << 2;
    // The count stops at 10 even when channels run past 5119, and a fixture starting at 5120 in
    // universe 11 also gives 10.
    QTest::newRow("past channel 5119") << "10/510/8" << 10;
    QTest::newRow("universe 11") << "11/1/4" << 10;
    QTest::newRow("modeless fixture higher up ignored") << "2/1/4 9/1/0" << 2;
}

void TestDmxMerge::countUniverses()
{
    QFETCH(QString, fixtures);
    QFETCH(int, count);
    for (const QString &item : fixtures.split(' ', Qt::SkipEmptyParts)) {
        const QStringList f = item.split('/');
        FixtureMode *mode = nullptr;
        if (const int channels = f.at(2).toInt()) {
            QStringList names;
            for (int i = 0; i < channels; ++i)
                names << "dimmer";
            mode = m_store->cacheMode(makeMode(names.join(',')));
        }
        m_store->addFixture(makeFixture(f.at(0).toInt(), f.at(1).toInt(), mode));
    }
    QCOMPARE(int(DmxMerge::countUniverses(m_store->fixturesList())), count);
}

void TestDmxMerge::artNetMap()
{
    FixtureMode *cached = m_store->cacheMode(makeMode("dimmer"));
    m_store->addFixture(makeFixture(1, 1, cached, "10.0.0.1"));
    m_store->addFixture(makeFixture(1, 9, cached, "10.0.0.1"));
    // A fixture without a mode still puts universe 3 into the map for its node, as the expected
    // map shows.
    m_store->addFixture(makeFixture(3, 1, nullptr, "10.0.0.1")); // without a mode
    m_store->addFixture(makeFixture(11, 1, cached, "10.0.0.1"));
    Fixture universeZero = makeFixture(1, 1, cached, "10.0.0.1");
    // Universe 0 and universe 11 are both left out of the map, so only universes 1..10 reach a
    // node.
    universeZero.universe = 0;
    m_store->addFixture(universeZero);
    m_store->addFixture(makeFixture(2, 1, cached, ""));
    m_store->addFixture(makeFixture(10, 1, cached, "10.0.0.1 "));
    m_store->addFixture(makeFixture(4, 1, cached, "node.local"));

    const ArtNetMap map = ArtNet::buildMap(m_store->fixturesList());
    ArtNetMap expected;
    expected.insert("10.0.0.1", {1, 3});
    expected.insert("10.0.0.1 ", {10});
    expected.insert("node.local", {4});
    QCOMPARE(map, expected);

    // A text that names no host address is never sent to.
    const ArtNet::Routes routes(map);
    // Routes keeps one node for each map key, including one whose text is no address.
    QCOMPARE(int(routes.nodes.size()), 3);
    for (const auto &node : routes.nodes)
        QCOMPARE(node.address.isNull(), node.universes == std::vector<quint8> {4});
}

void TestDmxMerge::artNetHeader()
{
    quint8 packet[ArtNet::kPacketSize];
    ArtNet::fillHeader(packet, 10);
    const QByteArray header(reinterpret_cast<const char *>(packet), ArtNet::kHeaderSize);
    // Byte 14 holds the universe less one, so universe 10 appears as 9 there, the same as the
    // loopback tests read at(14) as universe - 1.
    QCOMPARE(header, QByteArray("Art-Net\0\x00\x50\x00\x0e\x00\x00\x09\x00\x02\x00", 18));
}

// The pairs that leave the map are sent once more: that universe with the
// channels the node served at 0, all of it beyond the universes in use,
// nothing for a pair that is back in the map.
void TestDmxMerge::artNetReleases()
{
    FixtureMode *three = m_store->cacheMode(makeMode("dimmer,pan,tilt"));
    // A fills channels 9..11 of universe 1, the three channels that its release must name.
    Fixture *a = m_store->addFixture(makeFixture(1, 10, three, "127.0.0.1"));
    Fixture *b = m_store->addFixture(makeFixture(2, 1, three, "127.0.0.1"));
    // The modeless fixture keeps universe 3 in the node's map, so that universe is not released.
    m_store->addFixture(makeFixture(3, 1, nullptr, "127.0.0.1")); // one channel
    m_store->addFixture(makeFixture(1, 1, three, "127.0.0.2"));
    m_store->addFixture(makeFixture(4, 1, three, "no address"));
    const ArtNet::Routes before(m_store->fixturesList());

    // A leaves universe 1 of the first node for universe 4, B goes.
    m_store->deleteFixture(b->id);
    a->universe = 4;
    // 3 * 512 + 9 = 1545 is address 10 of universe 4, the same address A had in universe 1.
    a->start = 3 * 512 + 9;
    m_store->patchFixture(a);
    const ArtNet::Routes after(m_store->fixturesList());
    const int count = DmxMerge::countUniverses(m_store->fixturesList());
    // A at 1545..1547 now reaches universe 4, which gives the count of 4.
    QCOMPARE(count, 4);
    std::vector<ArtNet::Release> released = ArtNet::releasedPairs(before, after, count);
    std::sort(released.begin(), released.end(),
        [](const auto &x, const auto &y) { return x.universe < y.universe; });
    QCOMPARE(int(released.size()), 2);
    QCOMPARE(released[0].text, QString("127.0.0.1"));
    QCOMPARE(int(released[0].universe), 1);
    QCOMPARE(int(released[0].channels.count()), 3);
    QVERIFY(released[0].channels.test(9) && released[0].channels.test(11));
    QVERIFY(!released[0].beyondCount);
    QCOMPARE(int(released[1].universe), 2);

    QUdpSocket node;
    QVERIFY(node.bind(QHostAddress::LocalHost, 0));
    quint8 output[kMaxChannels];
    std::fill(std::begin(output), std::end(output), quint8(7));
    // Universe 2 lies beyond the universes in use.
    released[1].beyondCount = true;
    // A pair back in the map is sent by it instead.
    ArtNet::Release back = released[0];
    // Universe 4 is in the map after the change, so this copy must produce no packet.
    back.universe = 4;
    released.push_back(back);
    ArtNetOutput sender(node.localPort());
    sender.release(output, released, after);
    QList<QByteArray> heard;
    // Each poll receives at most one datagram through the comma expression and is done once two
    // have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(
        (node.hasPendingDatagrams() && (heard << node.receiveDatagram().data(), true),
            heard.size() >= 2),
        5000);
    // The short wait lets any third packet, such as one for universe 4, arrive before the check
    // that none came.
    QTest::qWait(100);
    QVERIFY(!node.hasPendingDatagrams());
    std::sort(heard.begin(), heard.end(),
        [](const QByteArray &x, const QByteArray &y) { return x.at(14) < y.at(14); });
    // Universe 1's packet carries the output, all 7s, with only A's channels 9..11 set to 0, while
    // universe 2, marked beyondCount, goes out as 512 zeros.
    QByteArray first(512, '\7');
    first.replace(9, 3, QByteArray(3, '\0'));
    QCOMPARE(int(heard[0].at(14)), 0);
    QCOMPARE(heard[0].mid(18), first);
    QCOMPARE(int(heard[1].at(14)), 1);
    QCOMPARE(heard[1].mid(18), QByteArray(512, '\0'));
}

QTEST_GUILESS_MAIN(TestDmxMerge)
#include "tst_dmx_merge.moc"
