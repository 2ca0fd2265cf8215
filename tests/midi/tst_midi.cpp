/*
 * Tests MIDI handling in two ways. Most tests feed messages straight into App's input handler and
 * check beat tics, loop detection, learning and trigger firing, or check that AppForm's add,
 * delete and set calls show up in the "Midi" group of param.ini. The last four tests use real
 * virtual ports: the test's Controller sends to the App's opened inputs and its Monitor collects
 * what the App's outputs send, all through a JACK server that initTestCase starts once for the
 * run. The JACK tests skip when that server never answered or the MIDI API isn't JACK. LogRecorder
 * stays installed for the whole run and is cleared before each test, so log lines can be checked.
 */
#include "App.h"
#include "AppForm.h"
#include "BoardsForm.h"
#include "MonotonicClock.h"

#include <QApplication>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <RtMidi.h>

#include "LogRecorder.h"
#include "TestConfig.h"
#include <memory>

namespace {
using Bytes = std::vector<unsigned char>;

// A MIDI input port of the test: collects what arrives on it.
struct Monitor
{
    // Opens a virtual input named "in" on a JACK client of the given name, so an App output set to
    // "<client>:in" can connect to it. With all three ignore flags false, sysex, timing and
    // active-sensing messages are delivered too. The callback is registered before the port opens.
    Monitor(const std::string &client)
        : port(RtMidi::UNIX_JACK, client)
    {
        port.ignoreTypes(false, false, false);
        port.setCallback(&Monitor::received, this);
        port.openVirtualPort("in");
    }
    // Runs on RtMidi's own thread, not the test's, which is why the list is only touched under the
    // mutex. self is the Monitor given to setCallback, and the message bytes are copied into the
    // list.
    static void received(double, std::vector<unsigned char> *message, void *self)
    {
        auto *monitor = static_cast<Monitor *>(self);
        QMutexLocker locker(&monitor->mutex);
        monitor->messages.push_back(*message);
    }
    // Returns a copy of everything received so far and clears nothing, so repeated calls see a
    // growing list; feedbackBytes polls its size and then compares the whole list.
    std::vector<Bytes> take()
    {
        QMutexLocker locker(&mutex);
        return messages;
    }
    RtMidiIn port;
    QMutex mutex;
    std::vector<Bytes> messages;
};

// A controller of the test: a MIDI output port.
struct Controller
{
    // Opens a virtual output named "out", which an App input set to "<client>:out" connects to.
    Controller(const std::string &client)
        : port(RtMidi::UNIX_JACK, client)
    {
        port.openVirtualPort("out");
    }
    // bytes is taken by value so sendMessage gets a pointer to this call's own vector.
    void send(Bytes bytes) { port.sendMessage(&bytes); }
    RtMidiOut port;
};

// Writes the keys under the "Midi" group of dataPath/param.ini. Tests call it before building the
// App, so the App sees the keys when it is constructed; QSettings writes them to disk when it is
// destroyed at the end of this function.
void writeMidiSettings(const QString &dataPath, const QList<QPair<QString, QVariant>> &values)
{
    QSettings settings(dataPath + "/param.ini", QSettings::IniFormat);
    settings.beginGroup("Midi");
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
}

// Sorted, so comparisons don't depend on storage order; for example, "MIDIINDEVICE_1" sorts before
// "MIDIINTYPE_0".
QStringList midiKeys(const QString &dataPath)
{
    QSettings settings(dataPath + "/param.ini", QSettings::IniFormat);
    settings.beginGroup("Midi");
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

// Reads a single key by its full "Midi/" path; an absent key gives an invalid QVariant.
QVariant midiValue(const QString &dataPath, const QString &key)
{
    QSettings settings(dataPath + "/param.ini", QSettings::IniFormat);
    return settings.value("Midi/" + key);
}

// Puts an item on the first board of that type of the open project's first
// page, adding the board when there is none.
BoardItem &placeItem(App &app, quint8 boardType, const QString &id)
{
    BoardsProject &project = app.boardsForm()->getBoardsProject();
    QList<Board> &boards = project.pages[0].boards;
    int index = -1;
    // The loop stops at the first board of the wanted type, because the condition also checks
    // index < 0.
    for (int i = 0; i < boards.size() && index < 0; ++i) {
        if (boards[i].type == boardType)
            index = i;
    }
    if (index < 0) {
        Board board;
        board.type = boardType;
        boards.append(board);
        // The new board is the last one, so its index is the size minus one.
        index = int(boards.size()) - 1;
    }
    BoardItem item;
    item.id = id;
    item.page = 0;
    item.board = qint16(index);
    // The item goes after the ids already on the board: the second fader placed gets position 1.
    // triggersFireInOrderOfAddition relies on this.
    item.position = qint16(boards[index].itemIds.size());
    boards[index].itemIds.append(id);
    // Tests keep the returned reference and read value or pressed from it after messages arrive.
    return project.items.insert(item);
}

// A fader whose value follows a default trigger's data2 (range 0..127).
BoardItem &placeFader(App &app, const QString &id)
{
    BoardItem &fader = placeItem(app, 1, id);
    // With the range 0..127, a fader's value equals the data2 that moved it: data2 126 gives value
    // 126.
    fader.faderType = 2;
    fader.from = 0;
    fader.to = 127;
    return fader;
}
} // namespace

class TestMidi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Message handling, called as the GUI thread receives input.
    void clockTaps_data();
    void clockTaps();
    void loopMemory();
    void learningKeepsOneEntryPerKey();
    void triggersFireInOrderOfAddition();
    void untreatedAndUnknownOutputs();

    // The "Midi" keys of the preferences.
    void addAndDeleteEntries_data();
    void addAndDeleteEntries();
    void clockSettingsKeepLowByte();
    void gapsKeepNumbers();

    // Real ports through a JACK server of the test's own.
    void inputReachesTriggersAndLearning();
    void feedbackBytes();
    void clockOverPorts();
    void availableListsAndStatus();

private:
    // True only when the private server answered and App uses its JACK backend; the real-port
    // tests skip otherwise.
    bool needJack();
    // Every App built here shares the one data folder of the run; tests that write settings make
    // their own folder instead.
    std::unique_ptr<App> makeApp();

    // The jackd process started by initTestCase and stopped by cleanupTestCase.
    QProcess m_jack;
    // Set only once jack_lsp has succeeded against the server.
    bool m_jackRunning = false;
    QTemporaryDir m_data;
};

void TestMidi::initTestCase()
{
    // The same names as the program, which default QSettings objects are keyed on.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    LogRecorder::install();

    // A server of our own name, so parallel runs never meet.
    const QString name = QString("corvalux-test-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate());
    // The variable is set before jackd and before any RtMidi client starts, so both use this
    // server name.
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    m_jack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -r runs the server without realtime scheduling, and the dummy driver needs no audio
    // hardware.
    m_jack.start("jackd", {"-r", "-n", name, "-d", "dummy"});
    // If jackd cannot start, m_jackRunning stays false and only the real-port tests skip.
    if (!m_jack.waitForStarted(10000))
        return;
    // RtMidi crashes opening a port without a server: wait until it answers.
    QDeadlineTimer deadline(30000);
    // Polls jack_lsp every 100 ms for up to 30 s, and stops early if jackd exits; only an exit
    // code of 0 counts as the server answering.
    while (!deadline.hasExpired() && m_jack.state() == QProcess::Running) {
        QProcess probe;
        probe.start("jack_lsp", {});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            m_jackRunning = true;
            break;
        }
        QThread::msleep(100);
    }
}

void TestMidi::cleanupTestCase()
{
    // terminate asks jackd to stop; after 5 s without exiting it is killed.
    if (m_jack.state() != QProcess::NotRunning) {
        m_jack.terminate();
        if (!m_jack.waitForFinished(5000)) {
            m_jack.kill();
            m_jack.waitForFinished(5000);
        }
    }
    LogRecorder::uninstall();
}

void TestMidi::init()
{
    // Each test's log checks then see only that test's lines.
    LogRecorder::clear();
}

bool TestMidi::needJack()
{
    return m_jackRunning && App::midiApiName() == "jack";
}

std::unique_ptr<App> TestMidi::makeApp()
{
    return std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
}

// Worked counts: 48 clocks at divisor 24 give 48/24 = 2 taps, and 47 give 1. Stop and continue
// keep the count, so 20 + 4 = 24 clocks give 1. A second start drops the first 20, and the next 20
// give 0. Divisors 1 and 0 both give one tap per clock.
void TestMidi::clockTaps_data()
{
    // Each step: "S" start, "C" timing clock, "P" stop, "T" continue.
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("taps");
    QTest::newRow("48 clocks, divisor 24") << 24 << "S" + QString(48, 'C') << 2;
    QTest::newRow("47 clocks") << 24 << "S" + QString(47, 'C') << 1;
    QTest::newRow("stop and continue change nothing")
        << 24 << "S" + QString(20, 'C') + "PT" + QString(4, 'C') << 1;
    QTest::newRow("start restarts the count")
        << 24 << "S" + QString(20, 'C') + "S" + QString(20, 'C') << 0;
    QTest::newRow("divisor 1") << 1 << "S" + QString(5, 'C') << 5;
    QTest::newRow("divisor 0") << 0 << "S" + QString(5, 'C') << 5;
}

void TestMidi::clockTaps()
{
    QFETCH(int, divisor);
    QFETCH(QString, steps);
    QFETCH(int, taps);
    auto app = makeApp();
    app->appForm()->setMidiClock(true);
    app->appForm()->setMidiClockDevice(2);
    app->appForm()->setMidiClockDivisor(qint16(divisor));
    QSignalSpy tics(app->boardsForm(), &BoardsForm::beatTic);
    // System real-time messages arrive as command 15, with their low nibble in the channel
    // argument: 0xF8 (clock) is command 15, channel 8, and 0xFA (start) is channel 10.
    const QMap<QChar, quint8> kinds {{'S', 10}, {'C', 8}, {'P', 12}, {'T', 11}};
    for (const QChar step : steps)
        app->midiInMessage(2, kinds.value(step), 15, 0, 0);
    QCOMPARE(tics.count(), taps);
    for (const auto &tic : tics)
        QCOMPARE(tic.at(0).toString(), QString("midi_clock"));

    // Clock messages of another input are ordinary messages: they are learnt.
    app->midiStartLearning();
    // The same clock byte on device 3 is not the clock device, so it adds no tic and is learnt
    // under midiKey(3, 8, 15, 0).
    app->midiInMessage(3, 8, 15, 0, 0);
    QCOMPARE(tics.count(), taps);
    QVERIFY(app->midiLearntMessages()->contains(midiKey(3, 8, 15, 0)));
}

void TestMidi::loopMemory()
{
    QTemporaryDir data;
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    const BoardItem &echo = placeFader(*app, "echo");
    MidiTrigger trigger;
    trigger.itemId = "echo";
    app->midiTriggers()->insert(midiKey(0, 3, 9, 61), trigger);

    // As if the feedback note went out on any output just now.
    app->midi()->setLastOut(127 << 16 | 61 << 8 | 0x93, monotonicMs());
    app->midiInMessage(0, 3, 9, 61, 127);
    QVERIFY(LogRecorder::contains("*** Midi In/Out loop detected : midi message ignored ***"));
    QCOMPARE(int(echo.value), 0);

    // Another data2 is no echo.
    app->midiInMessage(0, 3, 9, 61, 126);
    QCOMPARE(int(echo.value), 126);

    // 500 ms after the send the same message counts again.
    app->midi()->setLastOut(app->midi()->lastOut(), monotonicMs() - 500);
    app->midiInMessage(0, 3, 9, 61, 127);
    QCOMPARE(int(echo.value), 127);
}

void TestMidi::learningKeepsOneEntryPerKey()
{
    auto app = makeApp();
    QCOMPARE(app->appForm()->midiNbLearntMessages(), 0);
    MidiTrigger trigger;
    trigger.itemId = "item";
    app->midiTriggers()->insert(midiKey(1, 0, 11, 7), trigger);

    app->appForm()->midiStartLearning();
    QVERIFY(app->midiLearning());
    // Three values of one controller share a key, so the sweep leaves one learnt entry; the
    // note-on and note-off differ in command and add two more, 3 in all.
    for (quint8 value : {10, 20, 30})
        app->midiInMessage(1, 0, 11, 7, value); // a fader swept
    app->midiInMessage(1, 0, 9, 60, 100); // a key pressed
    app->midiInMessage(1, 0, 8, 60, 0); // and released
    QVERIFY(LogRecorder::contains(
        "Midi-Learnt message - Device : 1 - Channel : 0 - Command : 11 Data 1 : 7"));
    // While learning, the trigger on the swept key does not fire.
    QVERIFY(!LogRecorder::contains("MidiTrigger OK : 1 0 11 7 item"));
    app->appForm()->midiStopLearning();
    QVERIFY(!app->midiLearning());
    QCOMPARE(app->appForm()->midiNbLearntMessages(), 3);

    // Ordered by key: data1 before the status byte.
    const auto learnt = *app->midiLearntMessages();
    // Keys compare data1 before the command: 7 < 60 puts the fader first, then command 8 sorts
    // before 9 for the two note keys.
    QCOMPARE(learnt.keys(),
        QList<MidiKey>({midiKey(1, 0, 11, 7), midiKey(1, 0, 8, 60), midiKey(1, 0, 9, 60)}));
    const MidiTrigger fader = learnt.value(midiKey(1, 0, 11, 7));
    QVERIFY(fader.itemId.isEmpty());
    QCOMPARE(fader.device, quint8(1));
    QCOMPARE(fader.command, quint8(11));
    QCOMPARE(fader.data1, quint8(7));
    QCOMPARE(fader.control, qint8(0));
    // A learnt entry carries no item and leaves both data2 values at -1.
    QCOMPARE(fader.data2On, qint8(-1));
    QCOMPARE(fader.data2Off, qint8(-1));

    // The learnt messages stay until the next start; triggers fire again.
    app->midiInMessage(1, 0, 11, 7, 40);
    QVERIFY(LogRecorder::contains("MidiTrigger OK : 1 0 11 7 item"));
    QCOMPARE(app->appForm()->midiNbLearntMessages(), 3);
    // A new start empties the list kept from the last session.
    app->appForm()->midiStartLearning();
    QCOMPARE(app->appForm()->midiNbLearntMessages(), 0);
}

void TestMidi::triggersFireInOrderOfAddition()
{
    auto app = makeApp();
    const BoardItem &firstFader = placeFader(*app, "first");
    placeFader(*app, "last");
    QSignalSpy moved(app->boardsForm(), &BoardsForm::faderMoved);
    MidiTrigger first;
    first.itemId = "first";
    MidiTrigger unbound;
    MidiTrigger last;
    last.itemId = "last";
    const MidiKey key = midiKey(4, 5, 11, 6);
    // Three triggers under one key. The log below shows the most recently inserted one fires
    // first, which is how QMultiMap orders values of a key.
    app->midiTriggers()->insert(key, first);
    app->midiTriggers()->insert(key, unbound);
    app->midiTriggers()->insert(key, last);

    app->midiInMessage(4, 5, 11, 6, 99);
    QStringList fired;
    for (const QString &line : LogRecorder::lines()) {
        if (line.startsWith("MidiTrigger OK"))
            fired.append(line);
    }
    QCOMPARE(fired,
        QStringList({"MidiTrigger OK : 4 5 11 6 last", "MidiTrigger OK : 4 5 11 6 ",
            "MidiTrigger OK : 4 5 11 6 first"}));
    // The faders moved in that order: "last" (position 1), then "first".
    QCOMPARE(moved.count(), 2);
    // Signal argument 2 is the fader's position on its board and argument 3 the value: "last" is
    // at position 1 and moves first.
    QCOMPARE(moved.at(0).at(2).toInt(), 1);
    QCOMPARE(moved.at(1).at(2).toInt(), 0);
    QCOMPARE(moved.at(1).at(3).toInt(), 99);

    // data2 is not part of the key; the device is.
    moved.clear();
    app->midiInMessage(4, 5, 11, 6, 0);
    // data2 0 still fires both bound triggers; the unbound one never moves anything, so the count
    // stays 2, not 3.
    QCOMPARE(moved.count(), 2);
    QCOMPARE(int(firstFader.value), 0);
    // Device 3 is part of a different key, so nothing fires.
    app->midiInMessage(3, 5, 11, 6, 0);
    QCOMPARE(moved.count(), 2);
}

void TestMidi::untreatedAndUnknownOutputs()
{
    auto app = makeApp();
    // Command 7 is not a handled type, so the message is only logged as ignored.
    app->midiInMessage(0, 0, 7, 1, 2);
    QVERIFY(LogRecorder::contains("*** Midi Command type untreated : midi message ignored ***"));

    // Outputs 0 and 1 without ports: nothing is sent, the loop memory stays.
    app->midiOutDevices()->push_back(std::make_unique<MidiDevice>());
    app->midiOutDevices()->push_back(std::make_unique<MidiDevice>());
    // 42 is only a marker: if any send went out, lastOut would change.
    app->midi()->setLastOut(42, 0);
    // Devices 0 and 1 exist without ports and device 2 doesn't exist; none of them sends or logs.
    for (quint8 device : {0, 1, 2})
        app->midiSendMessage(device, 0, 9, 1, 2);
    MidiOut feedback;
    feedback.device = 2;
    feedback.command = 9;
    app->midiSendItemMessage(feedback, 1);
    QCOMPARE(app->midi()->lastOut(), quint32(42));
    QVERIFY(!LogRecorder::contains("App::midiSendMessage()"));
}

void TestMidi::addAndDeleteEntries_data()
{
    QTest::addColumn<bool>("input");
    QTest::newRow("inputs") << true;
    QTest::newRow("outputs") << false;
}

void TestMidi::addAndDeleteEntries()
{
    QFETCH(bool, input);
    const QString device = input ? "MIDIINDEVICE_" : "MIDIOUTDEVICE_";
    const QString type = input ? "MIDIINTYPE_" : "MIDIOUTTYPE_";
    QTemporaryDir data;
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    AppForm *form = app->appForm();
    // Each helper calls the input or the output variant, so one body tests both lists.
    auto add = [&](qint16 index) {
        input ? form->addMidiInDevice(index) : form->addMidiOutDevice(index);
    };
    auto del = [&](qint16 index) {
        input ? form->delMidiInDevice(index) : form->delMidiOutDevice(index);
    };
    auto setName = [&](qint16 index, const QString &name) {
        input ? form->setMidiInDevice(index, name) : form->setMidiOutDevice(index, name);
    };
    auto setType = [&](qint16 index, uchar value) {
        input ? form->setMidiInType(index, value) : form->setMidiOutType(index, value);
    };
    auto list
        = [&] { return input ? form->getMidiInDevicesList() : form->getMidiOutDevicesList(); };

    QVERIFY(list().isEmpty());
    add(0);
    // A new row is stored as "*** None ***" with type "0".
    QCOMPARE(midiValue(data.path(), device + "0").toString(), QString("*** None ***"));
    QCOMPARE(midiValue(data.path(), type + "0").toString(), QString("0"));
    const QVariantMap entry = list().value(0).toMap();
    QCOMPARE(entry.value("index").toInt(), 0);
    QCOMPARE(entry.value("name").toString(), QString("*** None ***"));
    QCOMPARE(entry.value("type").toInt(), 0);
    QCOMPARE(entry.value("status").toBool(), false);

    add(1);
    add(2);
    setName(0, "A");
    setName(1, "B");
    setName(2, "C");
    setType(0, 0);
    setType(1, 1);
    setType(2, 2);

    // Indexes outside 0..2 are ignored and leave all three rows.
    del(-1);
    del(3);
    QCOMPARE(list().size(), 3);

    // Deleting row 0 shifts the later rows down: B becomes row 0 with type 1, C becomes row 1 with
    // type 2, and the keys of row 2 go away.
    del(0);
    QCOMPARE(
        midiKeys(data.path()), QStringList({device + "0", device + "1", type + "0", type + "1"}));
    QCOMPARE(midiValue(data.path(), device + "0").toString(), QString("B"));
    QCOMPARE(midiValue(data.path(), type + "0").toInt(), 1);
    QCOMPARE(midiValue(data.path(), device + "1").toString(), QString("C"));
    QCOMPARE(midiValue(data.path(), type + "1").toInt(), 2);

    // Deleting the last row removes only its keys.
    del(1);
    QCOMPARE(midiKeys(data.path()), QStringList({device + "0", type + "0"}));
    QCOMPARE(midiValue(data.path(), device + "0").toString(), QString("B"));
}

void TestMidi::clockSettingsKeepLowByte()
{
    auto app = makeApp();
    QCOMPARE(app->midiClockOn(), false);
    QCOMPARE(app->midiClockDevice(), quint8(0));
    QCOMPARE(app->midiClockDivisor(), quint8(24));
    // Only the low byte is kept: 300 - 256 = 44 and 258 - 256 = 2.
    app->appForm()->setMidiClockDivisor(300);
    QCOMPARE(app->midiClockDivisor(), quint8(44));
    app->appForm()->setMidiClockDevice(258);
    QCOMPARE(app->midiClockDevice(), quint8(2));
    app->appForm()->setMidiClock(true);
    QVERIFY(app->midiClockOn());
    QCOMPARE(app->midiCommandNames().value(11), QString("Control change"));
    // Eight command names, with control change under 11.
    QCOMPARE(app->midiCommandNames().size(), 8);
}

void TestMidi::gapsKeepNumbers()
{
    QTemporaryDir data;
    // Indexes 0, 2 and 300 for inputs. The result has 3 entries numbered 0 to 2: the gap at 1 gets
    // an entry, index 300 gives none, and type 258 keeps its low byte, 2.
    writeMidiSettings(data.path(),
        {{"MIDIINDEVICE_0", "A"}, {"MIDIINTYPE_0", 1}, {"MIDIINDEVICE_2", "C"},
            {"MIDIINTYPE_2", 258}, {"MIDIINDEVICE_300", "far"}, {"MIDIOUTDEVICE_1", "X"}});
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    const MidiDevices &inputs = *app->midiInDevices();
    QCOMPARE(inputs.size(), size_t(3));
    // No entry here has an open port, and each one points back at the App's MIDI service.
    for (size_t i = 0; i < inputs.size(); ++i) {
        QCOMPARE(inputs[i]->number, quint8(i));
        QVERIFY(!inputs[i]->port);
        QCOMPARE(inputs[i]->service, app->midi());
    }
    QCOMPARE(inputs[0]->name, QString("A"));
    QCOMPARE(inputs[0]->type, quint8(1));
    QCOMPARE(inputs[2]->name, QString("C"));
    QCOMPARE(inputs[2]->type, quint8(2));
    const MidiDevices &outputs = *app->midiOutDevices();
    // Only output index 1 is set, yet the list has two entries, with the one at index 1 named "X".
    QCOMPARE(outputs.size(), size_t(2));
    QCOMPARE(outputs[1]->name, QString("X"));
    QCOMPARE(outputs[1]->number, quint8(1));
}

void TestMidi::inputReachesTriggersAndLearning()
{
    if (!needJack())
        QSKIP("No JACK server for real MIDI ports");
    Controller controller("Test Controller");
    QTemporaryDir data;
    writeMidiSettings(data.path(),
        {{"MIDIINDEVICE_0", "Absent Port:out"}, {"MIDIINTYPE_0", 0},
            {"MIDIINDEVICE_1", "Test Controller:out"}, {"MIDIINTYPE_1", 2}});
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    QVERIFY(LogRecorder::contains("-> Midi input port opened : Test Controller:out"));
    const MidiDevices &inputs = *app->midiInDevices();
    QCOMPARE(inputs.size(), size_t(2));
    QVERIFY(!inputs[0]->port);
    QVERIFY(inputs[1]->port);

    // A flash button: on this port type (2) the note-on presses it.
    BoardItem &button = placeItem(*app, 0, "button");
    button.flash = true;
    const BoardItem &faderItem = placeFader(*app, "fader");
    MidiTrigger note;
    note.itemId = "button";
    app->midiTriggers()->insert(midiKey(1, 0, 9, 60), note);
    MidiTrigger fader;
    fader.itemId = "fader";
    app->midiTriggers()->insert(midiKey(1, 2, 11, 7), fader);

    controller.send({0x90, 60, 100});
    // 0xB2 is control change (11) on channel 2, data1 7, data2 64, matching the fader's key.
    controller.send({0xB2, 7, 64});
    // Input arrives through the event loop, which the QTRY macros run; the note was sent first, so
    // once the fader reads 64 both messages have been handled.
    QTRY_COMPARE_WITH_TIMEOUT(int(faderItem.value), 64, 10000);
    QVERIFY(LogRecorder::contains(
        "<== Midi-In message - Device : 1 - Channel : 0 - Command : 9 Data 1 : 60 Data 2 "
        ": 100"));
    QVERIFY(LogRecorder::contains("MidiTrigger OK : 1 0 9 60 button"));
    QVERIFY(button.pressed);
    QVERIFY(LogRecorder::contains("MidiTrigger OK : 1 2 11 7 fader"));

    app->appForm()->midiStartLearning();
    controller.send({0x90, 62, 90});
    controller.send({0x80, 62, 0});
    // The note-on and note-off of note 62 and three values of one controller give 3 learnt
    // entries, ordered by data1 as in learningKeepsOneEntryPerKey.
    for (unsigned char value : {1, 2, 3})
        controller.send({0xB2, 7, value});
    QTRY_COMPARE_WITH_TIMEOUT(app->appForm()->midiNbLearntMessages(), 3, 10000);
    app->appForm()->midiStopLearning();
    QCOMPARE(app->midiLearntMessages()->keys(),
        QList<MidiKey>({midiKey(1, 2, 11, 7), midiKey(1, 0, 8, 62), midiKey(1, 0, 9, 62)}));
    // While learning, the fader trigger didn't fire, so the value stays 64.
    QCOMPARE(int(faderItem.value), 64);
}

void TestMidi::feedbackBytes()
{
    if (!needJack())
        QSKIP("No JACK server for real MIDI ports");
    Monitor monitor("Test Monitor");
    QTemporaryDir data;
    writeMidiSettings(data.path(), {{"MIDIOUTDEVICE_0", "Test Monitor:in"}});
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    QVERIFY(LogRecorder::contains("-> Midi output port opened : Test Monitor:in"));

    struct Case
    {
        quint8 command;
        qint8 data2On, data2Off;
        quint8 state;
        Bytes expected; // empty: nothing is sent
    };
    // The status byte is command << 4 | channel, with channel 3: command 9 gives 0x93. data2 -1
    // sends 127 for state 1 and 0 for state 0, and set values are sent as they are. -2 sends
    // nothing for states 0 and 1, but state 255 sends 0. Commands 8, 10 and 14 send nothing.
    const std::vector<Case> cases {
        {9, -1, -1, 1, {0x93, 61, 127}},
        {9, -1, -1, 0, {0x93, 61, 0}},
        {9, 100, 20, 1, {0x93, 61, 100}},
        {9, 100, 20, 0, {0x93, 61, 20}},
        {9, -2, -2, 1, {}},
        {9, -2, -2, 0, {}},
        {9, -2, -2, 255, {0x93, 61, 0}},
        {11, -1, -1, 1, {0xB3, 61, 127}},
        {12, 5, -1, 1, {0xC3, 61, 5}},
        {8, -1, -1, 1, {}},
        {10, -1, -1, 1, {}},
        {14, -1, -1, 0, {}},
    };
    std::vector<Bytes> expected;
    for (const Case &c : cases) {
        MidiOut message;
        message.device = 0;
        message.channel = 3;
        message.command = c.command;
        message.data1 = 61;
        message.data2On = c.data2On;
        message.data2Off = c.data2Off;
        app->midiSendItemMessage(message, c.state);
        // Only cases that send something add to the expected sequence.
        if (!c.expected.empty())
            expected.push_back(c.expected);
    }
    // A last message marks the end of the sequence.
    app->midiSendMessage(0, 15, 11, 127, 1);
    expected.push_back({0xBF, 127, 1});
    // Sends arrive at the monitor asynchronously, so the test waits for the count and then
    // compares the whole list once.
    QTRY_COMPARE_WITH_TIMEOUT(monitor.take().size(), expected.size(), 10000);
    QVERIFY(monitor.take() == expected);
    QVERIFY(LogRecorder::contains(
        "==> Midi-Out message - Device : 0 - Channel : 15 - Command : 11 Data 1 : 127 "
        "Data 2 : 1"));
    // The last message packed: data2 1 << 16 | data1 127 << 8 | status 0xBF.
    QCOMPARE(app->midi()->lastOut(), quint32(1 << 16 | 127 << 8 | 0xBF));
}

void TestMidi::clockOverPorts()
{
    if (!needJack())
        QSKIP("No JACK server for real MIDI ports");
    Controller controller("Test Clock");
    QTemporaryDir data;
    writeMidiSettings(data.path(), {{"MIDIINDEVICE_0", "Test Clock:out"}});
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    QVERIFY(app->midiInDevices()->at(0)->port);
    app->appForm()->setMidiClock(true);
    app->appForm()->setMidiClockDevice(0);
    app->appForm()->setMidiClockDivisor(24);
    QSignalSpy tics(app->boardsForm(), &BoardsForm::beatTic);
    const BoardItem &markerFader = placeFader(*app, "marker");
    MidiTrigger marker;
    marker.itemId = "marker";
    app->midiTriggers()->insert(midiKey(0, 0, 9, 1), marker);

    // 0xFA is start; 48 clocks at divisor 24 must give 2 tics.
    controller.send({0xFA});
    for (int i = 0; i < 48; ++i)
        controller.send({0xF8});
    // Note-on 1 on channel 0 with data2 1 moves the marker fader to 1.
    controller.send({0x90, 1, 1});
    // Input is handled in arrival order: once the marker fired, every clock has been counted.
    QTRY_COMPARE_WITH_TIMEOUT(int(markerFader.value), 1, 10000);
    QCOMPARE(tics.count(), 2);
}

void TestMidi::availableListsAndStatus()
{
    if (!needJack())
        QSKIP("No JACK server for real MIDI ports");
    // This client's name holds "rtmidi" in lower case only, so the case-sensitive filter still
    // offers it.
    Controller lower("lower rtmidi probe");
    // This client holds "RtMidi", so it is never offered.
    Controller ours("Has RtMidi Inside");
    Monitor monitor("Test Lights");
    QTemporaryDir data;
    writeMidiSettings(data.path(),
        {{"MIDIINDEVICE_0", "lower rtmidi probe:out"}, {"MIDIINDEVICE_1", "*** None ***"},
            {"MIDIINDEVICE_2", "Gone:out"}, {"MIDIOUTDEVICE_0", "Test Lights:in"}});
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    AppForm *form = app->appForm();

    // App's own ports are named "RtMidi ..." and are never offered.
    const QStringList inputs = form->getMidiInAvailableDevicesList();
    QCOMPARE(inputs.value(0), QString("*** None ***"));
    QVERIFY(inputs.contains("lower rtmidi probe:out"));
    QVERIFY(!inputs.contains("Has RtMidi Inside:out"));
    for (const QString &name : inputs)
        QVERIFY2(!name.contains("RtMidi"), qPrintable(name));
    const QStringList outputs = form->getMidiOutAvailableDevicesList();
    QCOMPARE(outputs.value(0), QString("*** None ***"));
    QVERIFY(outputs.contains("Test Lights:in"));
    QVERIFY(!outputs.join('|').contains("RtMidi"));

    auto statuses = [](const QVariantList &list) {
        QList<bool> result;
        for (const QVariant &entry : list)
            result.append(entry.toMap().value("status").toBool());
        return result;
    };
    // Input 0 opened; "*** None ***" and the absent "Gone:out" show false.
    QCOMPARE(statuses(form->getMidiInDevicesList()), QList<bool>({true, false, false}));
    QCOMPARE(statuses(form->getMidiOutDevicesList()), QList<bool>({true}));

    // A changed name shows false until the ports are opened again.
    form->setMidiInDevice(0, "Has RtMidi Inside:out");
    QCOMPARE(statuses(form->getMidiInDevicesList()), QList<bool>({false, false, false}));
    // Reopening the ports connects to the new name, even though that name isn't offered in the
    // available list.
    form->initMidi();
    QCOMPARE(statuses(form->getMidiInDevicesList()), QList<bool>({true, false, false}));
}

QTEST_MAIN(TestMidi)
#include "tst_midi.moc"
