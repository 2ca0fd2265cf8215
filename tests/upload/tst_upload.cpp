// The stand-alone upload: the button and function records built from the
// settings, the memory image built from them and the scene files, and its
// transfer to the simulated USB and network interfaces.
#include "AnalysedMode.h"
#include "App.h"
#include "FixtureTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Hardware.h"
#include "SimulatedNetworkInterface.h"
#include "SimulatedUsbInterfaces.h"
#include "StandAloneForm.h"
#include "StandAloneImageReader.h"
#include "StandAloneRecords.h"
#include "StandAloneSceneFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <functional>
#include <memory>
#include <vector>

namespace Reader = StandAloneImageReader;

namespace {

// Makes the given folder current for the object's lifetime and restores the previous one when
// destroyed.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Interface 0 is the wireless model: 16 buttons, 8 zones, every function.
const char kInterfaceNames[] = "BramelW WIFI|Pimlo|";

// Every test mode carries the model name "Model", the name addFixture looks up in the mode cache.
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model");
}

GeneratorPoint point(qint32 time, qint32 y, qint32 transition = GeneratorPoint::TransitionPoint)
{
    GeneratorPoint p;
    p.time = time;
    p.y = y;
    p.transition = transition;
    return p;
}

QStringList readLines(const QString &path)
{
    return QString::fromUtf8(readFile(path)).split('\n', Qt::SkipEmptyParts);
}

// Writes value into size bytes from at, lowest byte first: 0x0102 with size 2 gives the bytes 02
// 01.
void putLe(QByteArray &bytes, int at, quint32 value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes[at + k] = char(quint8(value >> (8 * k)));
}

// The inverse of putLe: walking from the last byte down, the bytes 02 01 read back as 0x0102.
quint32 le(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = value << 8 | quint8(bytes.at(at + k));
    return value;
}

// A scene file written byte by byte, independently of the program's writer.
struct StepSpec
{
    // The length written into the step record; the image turns it into the step's duration.
    qint32 length = 100;
    QMap<int, int> levels; // absolute channel -> level
    // Absolute channels whose fade flag is set in this step.
    QList<int> fades;
};

// A scene as its file describes it: the universe count, which absolute channels are set, which are
// fine and each channel's partner, then the steps.
struct SceneSpec
{
    int universes = 2;
    QList<int> set;
    QList<int> fine;
    // Absolute channel -> partner channel; channels absent here are written with partner 0.
    QMap<int, int> partners;
    QList<StepSpec> steps;
};

// Builds one 1045-byte record for one universe. Byte 0 holds the universe, 1..512 the levels and
// 513..1024 the fade flags. The length follows as four little-endian bytes at 1025, and the step
// name starts at 1029. Levels and fades of other universes are left out.
QByteArray stepRecord(int universe, const StepSpec &step, int number)
{
    QByteArray r(1045, '\0');
    r[0] = char(universe);
    for (auto it = step.levels.begin(); it != step.levels.end(); ++it) {
        // Channel 515 is position 3 of universe 1, so it goes only into universe 1's record, at
        // byte 4.
        if (it.key() / 512 == universe)
            r[1 + it.key() % 512] = char(it.value());
    }
    for (const int c : step.fades) {
        if (c / 512 == universe)
            r[513 + c % 512] = 1;
    }
    putLe(r, 1025, quint32(step.length), 4);
    const QByteArray name = "Step " + QByteArray::number(number);
    r.replace(1029, name.size(), name);
    return r;
}

// Lays out a scene file in order. A 32-byte header comes first, holding the format at 0, the step
// count at 4 and the universe count at 28. One 2048-byte block per universe follows, then the step
// records in step order.
QByteArray sceneBytes(const SceneSpec &spec)
{
    QByteArray bytes(32, '\0');
    putLe(bytes, 0, 6, 4);
    putLe(bytes, 4, quint32(spec.steps.size()), 4);
    putLe(bytes, 28, quint32(spec.universes), 4);
    for (int u = 0; u < spec.universes; ++u) {
        // Each universe block holds 512 set flags, 512 fine flags and 512 two-byte little-endian
        // partners.
        QByteArray block(2048, '\0');
        for (int c = 0; c < 512; ++c) {
            const int a = u * 512 + c;
            block[c] = spec.set.contains(a) ? 1 : 0;
            block[512 + c] = spec.fine.contains(a) ? 1 : 0;
            putLe(block, 1024 + 2 * c, quint32(spec.partners.value(a, 0)), 2);
        }
        bytes += block;
    }
    for (int s = 0; s < spec.steps.size(); ++s) {
        const StepSpec &step = spec.steps.at(s);
        for (int u = 0; u < spec.universes; ++u) {
            // Universe 0 always gets a record, so each step begins with one; another universe gets
            // a record only when one of its levels is not zero.
            bool any = u == 0;
            for (auto it = step.levels.begin(); it != step.levels.end(); ++it)
                any = any || (it.key() / 512 == u && it.value() != 0);
            if (any)
                bytes += stepRecord(u, step, s + 1);
        }
    }
    return bytes;
}

// A scene over channels first..last of universe 0, every step at level 9.
SceneSpec fullScene(int first, int last, int steps, int universes = 2)
{
    SceneSpec spec;
    spec.universes = universes;
    StepSpec step;
    for (int c = first; c <= last; ++c) {
        spec.set << c;
        step.levels[c] = 9;
    }
    for (int s = 0; s < steps; ++s)
        spec.steps << step;
    return spec;
}

// The 20 button records, all zero.
std::vector<StandAloneButton> noButtons()
{
    return std::vector<StandAloneButton>(StandAloneRecord::kButtonCount);
}

// Fills button k's 60-byte record as the form would. The zone goes at byte 0, the name at the name
// offset and the auto-start flag at 41, with -1 as the schedule at 42.
void setButton(std::vector<StandAloneButton> &buttons, int k, int zone,
    const QString &name = QString(), bool autoStart = false)
{
    quint8 *r = buttons[size_t(k)].bytes;
    r[0] = quint8(zone);
    StandAloneRecord::putName(r, StandAloneButton::kNameOffset, name);
    r[41] = autoStart ? 1 : 0;
    StandAloneRecord::putInt32(r, 42, -1);
}

// Fixed waits of the upload last a 50th of their length; waits for a reply
// keep theirs, as they end on the first reply.
qint64 shortWaits(qint64 ms, Hardware::Wait kind)
{
    return kind == Hardware::Wait::Fixed ? ms / 50 : ms;
}

// What a stand-alone operation handed to its `done`, kept beyond the test
// function that started it.
template <typename T> struct Outcome
{
    bool ended = false;
    T value {};
};

// The callback shares ownership of the outcome, so a done that arrives after the test function has
// returned still writes into live memory; a second call fails the test.
template <typename T> std::function<void(T)> recordInto(const std::shared_ptr<Outcome<T>> &outcome)
{
    return [outcome](T value) {
        // Inside the lambda QVERIFY only leaves the lambda, but the failure is still recorded
        // against the running test.
        QVERIFY2(!outcome->ended, "done is called once");
        outcome->ended = true;
        outcome->value = value;
    };
}

// Waits for the outcome from the event loop; -1 when it never came.
template <typename T> int awaited(const std::shared_ptr<Outcome<T>> &outcome)
{
    // Runs the event loop for up to 60 s until done has been called.
    if (!QTest::qWaitFor([&outcome] { return outcome->ended; }, 60000))
        return -1;
    // The value comes back as an int: a bool gives 1 or 0, and a version such as 0x0102 gives 258.
    return int(outcome->value);
}

// An upload run to its end: its result, -1 when refused or never ended.
int runUpload(Hardware &hw, const StandAloneButton *buttons, const StandAloneFunctions *functions,
    quint8 slot, const QString &folder)
{
    auto outcome = std::make_shared<Outcome<int>>();
    // A false return means the driver refused to start, and done is then not expected to run.
    if (!hw.orvane_upload_data(buttons, functions, slot, folder, recordInto(outcome)))
        return -1;
    // The result never comes before the start returns.
    if (outcome->ended)
        return -1;
    return awaited(outcome);
}

int runFirmwareQuery(Hardware &hw, int slot)
{
    auto outcome = std::make_shared<Outcome<quint16>>();
    if (!hw.getFirmwareVersion(slot, recordInto(outcome)))
        return -1;
    return awaited(outcome);
}

// An erase to its end: 1 when it went out, 0 when not, -1 when it did not
// start.
int runErase(Hardware &hw, int slot)
{
    auto outcome = std::make_shared<Outcome<bool>>();
    if (!hw.eraseData(slot, recordInto(outcome)))
        return -1;
    return awaited(outcome);
}

// Keeps only the request numbers of the control transfers the fake device saw, in order.
QList<int> requestsOf(const SimulatedUsbInterfaces &usb, const UsbTestFakeDevice &device)
{
    QList<int> requests;
    for (const auto &c : usb.controls(device))
        requests << c.request;
    return requests;
}

// Concatenates the USB writes so that their sum can be compared with the whole image.
QByteArray joined(const QList<QByteArray> &pieces)
{
    QByteArray bytes;
    for (const QByteArray &piece : pieces)
        bytes += piece;
    return bytes;
}

} // namespace

// Covers the upload from both sides. The shared App builds the button and function records, and a
// Hardware driver on simulated USB and network interfaces builds the image and sends it.
class TestUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Records
    void buttonRecords();
    void colorsDimmers();
    void followSpot();
    void noFunctionSettings();
    void libraryReceivesTheRecords();

    // Dispatch and firmware
    void noFirmwareVersion_data();
    void noFirmwareVersion();
    void firmwareVersion_data();
    void firmwareVersion();

    // Image
    void offsetTableWithAGap();
    void layoutTwo();
    void ranges_data();
    void ranges();
    void stepsAndGroups();
    void coarseAndFinePair();
    void spotAddress_data();
    void spotAddress();
    void overCapacity();
    void damagedSceneFiles_data();
    void damagedSceneFiles();

    // Transfers
    void networkChunks_data();
    void networkChunks();
    void acknowledgements_data();
    void acknowledgements();
    void windowKeepsTurningDuringASlowUpload();
    void replyAfterOneAlreadyWaiting();
    void sceneReach_data();
    void sceneReach();
    void unlistedSceneSendsNothing();
    void erase_data();
    void erase();
    void oneOperationAtATime();
    void closeAbandonsTheOperation();
    void unpluggedDuringTheWaits();
    void endToEnd();

    // The screen's handler over the driver
    void scenesOutOfReachAreRefused();
    void unreadableProjectIsNamed();
    void unsavedCopyIsNamed();

private:
    Fixture *addFixture(const QString &id, int start, const QString &channels, App *app = nullptr);
    void saveProject(const QString &name, const QStringList &ids, qint64 duration,
        const QString &channel, const QList<GeneratorPoint> &points, App *app = nullptr);
    // A second App on the internal driver, whose one interface is the
    // simulated network interface; its waits are short.
    std::unique_ptr<App> startDriverApp(QTemporaryDir &data);
    void setZones(short interface, const QList<int> &zones);

    QString iniPath() const { return m_dir->path() + "/param.ini"; }
    QString showFolder() const { return m_dir->path() + "/show/"; }
    // Files are numbered from 1: slot 0's copy is standalonedata_universe1.bin.
    QString copyFile(int slot) const
    {
        return showFolder() + QString("standalone/standalonedata_universe%1.bin").arg(slot + 1);
    }
    void writeScene(int slot, int button, const QByteArray &bytes);
    UsbTestFakeDevice addUsb(int productId, const QString &serial, int firmware = 0x0102);
    void addNetwork();
    Hardware &startHardware();

    // App side: records and rendering.
    QTemporaryDir m_data;
    // Holds the copy of the fake hardware library that the App loads, and the call log the fake
    // writes.
    QTemporaryDir m_library;
    // Path of that call log, handed to the fake through FAKE_ORVANE_LOG.
    QString m_log;
    std::unique_ptr<App> m_app;
    // The App's own form; the record tests drive it and read its settings.
    StandAloneForm *m_form = nullptr;

    // Driver side.
    SimulatedUsbInterfaces m_usb;
    // The fake's control side, replaced by each init through reset.
    UsbTestFakeControl *m_fake = nullptr;
    // A fresh temporary folder for each test, holding param.ini and the show folder for the
    // driver-side tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created only by the tests that need it; cleanup drops it after the driver.
    std::unique_ptr<SimulatedNetworkInterface> m_net;
    std::unique_ptr<Hardware> m_hw;
};

void TestUpload::initTestCase()
{
    QCoreApplication::setOrganizationName("ORVANE");
    QCoreApplication::setApplicationName("Corvalux");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_data.isValid() && m_library.isValid());
    // The fake takes the real library's file name, so the App finds it in the folder made current
    // just below.
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, m_library.filePath("liborvane_hardware.so")));
    m_log = m_library.filePath("calls.log");
    // The fake library reads its log path and interface names from the environment, so both are
    // set before the App loads it.
    qputenv("FAKE_ORVANE_LOG", m_log.toUtf8());
    qputenv("FAKE_ORVANE_NAMES", kInterfaceNames);
    {
        // The App is built while the library's folder is current, so it loads the fake copied
        // there; the previous folder comes back at the closing brace.
        CurrentFolder current(m_library.path());
        m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    }
    m_app->generator()->init();
    m_form = m_app->standAloneForm();

    QString error;
    // The simulated USB layer must load before any test adds an interface; the error text explains
    // a failure.
    QVERIFY2(m_usb.load(&error), qPrintable(error));
}

void TestUpload::init()
{
    // The App is shared by all tests, so each test starts by removing the form settings, the scene
    // files, the fixtures and the call log.
    QFile::remove(m_form->iniPath());
    QDir scenes(m_form->scenesPath());
    for (const QString &file : scenes.entryList(QDir::Files))
        scenes.remove(file);
    QStringList ids;
    for (const Fixture &fixture : m_app->fixtures()->fixturesList())
        ids << fixture.id;
    for (const QString &id : ids)
        m_app->fixtures()->deleteFixture(id);
    m_app->updateNbUniverses();
    QFile::remove(m_log);

    // Each test gets a fresh fake USB layer without interfaces; tests add theirs with addUsb
    // before starting the hardware.
    m_fake = m_usb.reset();
    QVERIFY(m_fake);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The driver-side tests write their scene files into standalone/scenes under the show folder.
    QVERIFY(QDir().mkpath(showFolder() + "standalone/scenes"));
}

void TestUpload::cleanup()
{
    // The driver is closed and destroyed before the network interface it talks to is dropped.
    if (m_hw)
        m_hw->close();
    m_hw.reset();
    m_net.reset();
    m_fake->releaseReads();
}

void TestUpload::cleanupTestCase()
{
    m_app.reset();
    qunsetenv("FAKE_ORVANE_LOG");
    qunsetenv("FAKE_ORVANE_NAMES");
}

Fixture *TestUpload::addFixture(const QString &id, int start, const QString &channels, App *app)
{
    if (!app)
        app = m_app.get();
    Fixtures *store = app->fixtures();
    // Modes are cached by model name and channel list, so fixtures with the same channels share
    // one mode.
    FixtureMode *mode = store->cachedMode("Model", channels);
    if (!mode)
        mode = store->cacheMode(makeMode(channels));
    Fixture fixture;
    fixture.name = "fixture " + id;
    fixture.id = id;
    // start is an absolute channel from 0: 520 gives universe 2 and address 9, while a negative
    // start such as -2 gives universe 1 and address 0.
    fixture.universe = qint16(start >= 0 ? start / 512 + 1 : 1);
    fixture.address = qint16(start >= 0 ? start % 512 + 1 : 0);
    fixture.start = qint16(start);
    fixture.mode = mode;
    Fixture *added = store->addFixture(fixture);
    app->updateNbUniverses();
    return added;
}

void TestUpload::saveProject(const QString &name, const QStringList &ids, qint64 duration,
    const QString &channel, const QList<GeneratorPoint> &points, App *app)
{
    Generator *generator = (app ? app : m_app.get())->generator();
    GeneratorProject project;
    project.Duration = duration;
    for (const QString &id : ids) {
        GeneratorFixture fixture;
        // Each id must be known to the generator; a false return fails the test.
        QVERIFY(generator->initFixture(fixture, id));
        project.fixtures.append(fixture);
    }
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    // Only the channel with the given name is selected and gets the points, both on the project
    // channel and on each fixture's channel at the same index.
    for (GeneratorChannel &c : project.channels) {
        c.Selected = c.name == channel;
        if (!c.Selected)
            continue;
        c.points = points;
        for (GeneratorFixture &f : project.fixtures)
            f.channels[c.index].points = points;
    }
    QVERIFY(generator->saveProject(name, project));
}

// Both numbers in the key count from 1: interface 0's first zone goes to interface1_button1/Zone.
void TestUpload::setZones(short interface, const QList<int> &zones)
{
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    for (int j = 0; j < zones.size(); ++j)
        settings.setValue(
            QString("interface%1_button%2/Zone").arg(interface + 1).arg(j + 1), zones.at(j));
}

void TestUpload::writeScene(int slot, int button, const QByteArray &bytes)
{
    QFile file(showFolder()
        + QString("standalone/scenes/interface%1_button%2.sce").arg(slot + 1).arg(button + 1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

std::unique_ptr<App> TestUpload::startDriverApp(QTemporaryDir &data)
{
    // The simulated interface is the App's only hardware: its port and the loopback address go
    // into the App's own param.ini before the App reads it.
    addNetwork();
    {
        QSettings settings(data.filePath("param.ini"), QSettings::IniFormat);
        settings.setValue("Hardware/INTERFACEPORT", m_net->port());
        settings.setValue("Hardware/IPINTERFACE1", "127.0.0.1");
    }
    // Started in the program folder, where no outside library lies.
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    app->generator()->init();
    app->hardware()->setTimeScale(shortWaits);
    return app;
}

UsbTestFakeDevice TestUpload::addUsb(int productId, const QString &serial, int firmware)
{
    const UsbTestFakeDevice device = SimulatedUsbInterfaces::device(productId, serial);
    m_usb.addInterface(device);
    // A firmware of 0 or less leaves the version unset, as noFirmwareVersion needs for its
    // unanswered models.
    if (firmware > 0)
        m_usb.setFirmwareVersion(device, quint16(firmware));
    return device;
}

void TestUpload::addNetwork()
{
    // The interface is listed in the test's own param.ini, which startHardware hands to the
    // driver.
    m_net = std::make_unique<SimulatedNetworkInterface>();
    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.setValue("Hardware/INTERFACEPORT", m_net->port());
    settings.setValue("Hardware/IPINTERFACE1", "127.0.0.1");
}

Hardware &TestUpload::startHardware()
{
    m_hw = std::make_unique<Hardware>(nullptr);
    m_hw->setParamIniPath(iniPath());
    m_hw->setTimeScale(shortWaits);
    // QCOMPARE returns from the function it fails in, which must return void. The lambda gives it
    // one, so a failed load is recorded and the driver is still returned.
    [&] { QCOMPARE(m_hw->loadLibrary(), 1); }();
    m_hw->init();
    // What start-up sent (mode request, the wireless model's first frames)
    // is not part of any upload.
    m_fake->clearTransfers();
    return *m_hw;
}

// ---- Records ----

void TestUpload::buttonRecords()
{
    // Button 4's zone was set by hand after a button without one.
    setZones(0, {1, 2, 0, 1});
    // The name has 25 letters; only the first 20 are kept.
    m_form->setButtonName(0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    m_form->setButtonName(0, 1, "Tom");
    m_form->setButtonAutoStart(0, 1, true);
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    m_form->buildUploadRecords(0, buttons.data(), functions.get());

    QCOMPARE(int(buttons[0].zone()), 1);
    QCOMPARE(int(buttons[1].zone()), 2);
    QCOMPARE(buttons[0].name(), QString("ABCDEFGHIJKLMNOPQRST"));
    // The name field is 40 bytes of UTF-16 little-endian, two bytes per character, padded with
    // zeros.
    const QByteArray tom(reinterpret_cast<const char *>(buttons[1].bytes + 1), 40);
    QCOMPARE(tom, QByteArray("T\0o\0m\0", 6) + QByteArray(34, '\0'));
    QCOMPARE(int(buttons[0].autoStart()), 0);
    QCOMPARE(int(buttons[1].autoStart()), 1);
    for (int j = 0; j < 2; ++j) {
        // Each used record carries -1 as its schedule and zeros in bytes 46 to 59.
        QCOMPARE(buttons[size_t(j)].schedule(), -1);
        const QByteArray rest(reinterpret_cast<const char *>(buttons[size_t(j)].bytes + 46), 14);
        QCOMPARE(rest, QByteArray(14, '\0'));
    }
    const QByteArray zero(60, '\0');
    // Button 4's zone is not carried over: it follows the zoneless button 3, so its record stays
    // zero like every record after it.
    for (int j = 2; j < 20; ++j)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(buttons[size_t(j)].bytes), 60), zero);
}

void TestUpload::colorsDimmers()
{
    // Fixture 100 starts at channel 10, so its red is byte 10 of the 5120-byte function map.
    addFixture("100", 10, "red,green,blue");
    addFixture("200", 20, "red,green,blue,red,green,blue"); // two heads: red and red#2
    addFixture("300", -2, "dimmer,red,green"); // starts before the first channel
    m_form->setFunctionEnabled(0, "color", 1, true);
    m_form->setFunctionFixtureChannel(0, "color", 1, "100", "red", true);
    m_form->setFunctionFixtureChannel(0, "dimmer", 0, "100", "red", true);
    for (const char *name : {"red", "red#2", "blue#2"})
        m_form->setFunctionFixtureChannel(0, "color", 0, "200", name, true);
    for (const char *name : {"dimmer", "red", "green"})
        m_form->setFunctionFixtureChannel(0, "dimmer", 0, "300", name, true);
    // A deleted fixture and a channel gone from the mode are skipped.
    m_form->setFunctionFixtureChannel(0, "dimmer", 1, "999", "dimmer", true);
    m_form->setFunctionFixtureChannel(0, "dimmer", 1, "100", "white", true);
    m_form->setFunctionName(0, "dimmer", 0, "Front");

    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    m_form->buildUploadRecords(0, buttons.data(), functions.get());

    // The map holds one byte per absolute channel, with bits for the functions that channel takes
    // part in.
    QByteArray expected(5120, '\0');
    expected[10] = char(4 | 32); // colour wheel 2's red and master dimmer 1
    expected[20] = 1; // colour wheel 1's red; red#2 and blue#2 are not "red" or "blue"
    expected[0] = 32; // the green of the fixture at -2; its dimmer and red lie before 0
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(functions->bytes), 5120), expected);
    // Colour wheels 1 and 2 both have a channel, so two wheels are in use.
    QCOMPARE(int(functions->bytes[StandAloneFunctions::kUsedColorWheelsOffset]), 2);
    // A function given a name keeps it; dimmer 2, which has none, falls back to its numbered
    // default.
    QCOMPARE(functions->name(StandAloneFunctions::kDimmerSliderNamesOffset, 0), QString("Front"));
    QCOMPARE(
        functions->name(StandAloneFunctions::kDimmerSliderNamesOffset, 1), QString("Dimmer 2"));
}

void TestUpload::followSpot()
{
    using F = StandAloneFunctions;
    Fixture *spot = addFixture("400", 40, "pan,dimmer,tilt");
    // The pan and tilt limits travel into the spot's record unchanged.
    spot->limitPan1 = 100;
    spot->limitPan2 = 60000;
    spot->limitTilt1 = 5;
    spot->limitTilt2 = 65000;
    m_form->setFunctionEnabled(0, "spot", 0, true);
    m_form->setFunctionFixtureChannel(0, "spot", 0, "400", "pan", true);
    m_form->setFunctionFixtureChannel(0, "spot", 0, "400", "tilt", true);

    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    m_form->buildUploadRecords(0, buttons.data(), functions.get());

    QCOMPARE(int(functions->bytes[F::kUsedFollowSpotsOffset]), 1);
    // Pan and tilt are positions within the fixture's channels: with pan, dimmer, tilt, pan sits
    // at 0 and tilt at 2.
    QCOMPARE(int(functions->spotByte(F::kSpotPanOffset, 0)), 0);
    QCOMPARE(int(functions->spotByte(F::kSpotTiltOffset, 0)), 2);
    for (const int field : F::kSpotChannelFields) {
        // Channel fields the spot does not use read 255; spot 2, having no fixture, keeps 0 in all
        // of them.
        if (field != F::kSpotPanOffset && field != F::kSpotTiltOffset)
            QCOMPARE(int(functions->spotByte(field, 0)), 255);
        QCOMPARE(int(functions->spotByte(field, 1)), 0); // spot 2 has no fixture
    }
    QCOMPARE(int(functions->spotValue(F::kSpotFixtureAddressOffset, 0)), 40);
    QCOMPARE(int(functions->spotValue(F::kSpotMinPanOffset, 0)), 100);
    QCOMPARE(int(functions->spotValue(F::kSpotMaxPanOffset, 0)), 60000);
    QCOMPARE(int(functions->spotValue(F::kSpotMinTiltOffset, 0)), 5);
    QCOMPARE(int(functions->spotValue(F::kSpotMaxTiltOffset, 0)), 65000);
    // An unused spot's fixture address is 0xFFFF, while its other values stay 0.
    QCOMPARE(int(functions->spotValue(F::kSpotFixtureAddressOffset, 1)), 0xFFFF);
    QCOMPARE(int(functions->spotValue(F::kSpotMaxPanOffset, 1)), 0);
    // Little-endian in the record.
    QCOMPARE(int(functions->bytes[F::kSpotMaxPanOffset]), 60000 & 0xFF);
    // 60000 is 0xEA60, so 0x60 comes first and 0xEA after it.
    QCOMPARE(int(functions->bytes[F::kSpotMaxPanOffset + 1]), 60000 >> 8);
}

void TestUpload::noFunctionSettings()
{
    using F = StandAloneFunctions;
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    std::memset(functions->bytes, 0xAA, sizeof(functions->bytes)); // zeroed by the build
    m_form->buildUploadRecords(0, buttons.data(), functions.get());

    // The first 5124 bytes all come out zero despite the 0xAA fill, so the build clears the block
    // rather than writing only the channels in use.
    QCOMPARE(
        QByteArray(reinterpret_cast<const char *>(functions->bytes), 5124), QByteArray(5124, '\0'));
    for (int k = 0; k < 4; ++k) {
        // Unset names fall back to numbered defaults: four each for colour wheels, dimmers and
        // speed sliders, and two for follow spots.
        QCOMPARE(
            functions->name(F::kColorWheelNamesOffset, k), QString("Color wheel %1").arg(k + 1));
        QCOMPARE(functions->name(F::kDimmerSliderNamesOffset, k), QString("Dimmer %1").arg(k + 1));
        QCOMPARE(
            functions->name(F::kSpeedSliderNamesOffset, k), QString("Zone speed %1").arg(k + 1));
    }
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(
            functions->name(F::kFollowSpotNamesOffset, k), QString("Follow spot %1").arg(k + 1));
        QCOMPARE(int(functions->spotValue(F::kSpotFixtureAddressOffset, k)), 0xFFFF);
        QCOMPARE(int(functions->spotValue(F::kSpotMinPanOffset, k)), 0);
        QCOMPARE(int(functions->spotByte(F::kSpotShutterValueOffset, k)), 0);
    }
    // The reserved name space stays zero.
    QCOMPARE(
        QByteArray(reinterpret_cast<const char *>(functions->bytes + F::kReservedNamesOffset), 160),
        QByteArray(160, '\0'));
    QCOMPARE(
        QByteArray(reinterpret_cast<const char *>(buttons[0].bytes), 60), QByteArray(60, '\0'));
}

void TestUpload::libraryReceivesTheRecords()
{
    setZones(0, {3, 1});
    m_form->setButtonName(0, 1, "Finale");
    const QString records = m_library.filePath("records.bin");
    // Through these two variables the test reads back the records the fake library was handed and
    // picks the result it answers with.
    qputenv("FAKE_ORVANE_RECORDS", records.toUtf8());
    qputenv("FAKE_ORVANE_UPLOAD", "200"); // outside 0..3: passed on as a signed byte
    QSignalSpy finished(m_form, &StandAloneForm::uploadFinished);
    QVERIFY(m_form->uploadData(0));
    // The upload runs from the event loop: the form is busy as uploadData returns and idle again
    // once uploadFinished has come.
    QVERIFY(m_form->busy());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!m_form->busy());
    qunsetenv("FAKE_ORVANE_RECORDS");
    qunsetenv("FAKE_ORVANE_UPLOAD");

    // 200 taken as a signed byte is 200 - 256 = -56.
    QCOMPARE(finished.at(0).at(0).toInt(), -56);
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    m_form->buildUploadRecords(0, buttons.data(), functions.get());
    // The library got exactly the 20 records of 60 bytes that the form builds.
    QCOMPARE(
        readFile(records), QByteArray(reinterpret_cast<const char *>(buttons.data()), 20 * 60));
    // The DMX output reaches the library meanwhile: only the upload counts here.
    const QStringList uploads = readLines(m_log).filter(QRegularExpression("^upload_data"));
    QCOMPARE(uploads, QStringList({"upload_data 3 0 " + m_app->lightShowPath()}));
}

// ---- Dispatch and firmware ----

void TestUpload::noFirmwareVersion_data()
{
    QTest::addColumn<int>("product"); // 0: the network interface
    QTest::addColumn<bool>("queried"); // whether the version is asked for
    QTest::addColumn<int>("result");
    // The rows expecting 3 are the ones the test names too old, and the rows expecting 1 those
    // where nothing is sent. The network row's reply is scripted with the flag its row name calls
    // another host.
    QTest::newRow("17 has no query") << 0x1040 << false << 3;
    QTest::newRow("18 has no query") << 0x1041 << false << 3;
    QTest::newRow("20 has no query") << 0x1042 << false << 3;
    QTest::newRow("21 without an answer: too old") << 0x1043 << true << 3;
    QTest::newRow("22 without an answer: too old") << 0x1044 << true << 3;
    QTest::newRow("23 without an answer: not sent") << 0x1045 << true << 1;
    QTest::newRow("24 without an answer: not sent") << 0x1046 << true << 1;
    QTest::newRow("51 answered from another host") << 0 << true << 1;
}

void TestUpload::noFirmwareVersion()
{
    QFETCH(int, product);
    QFETCH(bool, queried);
    QFETCH(int, result);
    UsbTestFakeDevice device;
    if (product) {
        // A firmware of 0 leaves the fake's version unset, so a query gets no answer.
        device = addUsb(product, "A1", 0);
    } else {
        addNetwork();
        m_net->setFirmwareReplies({{QByteArray("9|\x02\x01"), true}});
    }
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    writeScene(0, 0, sceneBytes(fullScene(0, 3, 1)));
    auto functions = std::make_unique<StandAloneFunctions>();

    auto outcome = std::make_shared<Outcome<int>>();
    QVERIFY(hw.orvane_upload_data(
        buttons.data(), functions.get(), 0, showFolder(), recordInto(outcome)));
    // The DMX output is paused as soon as the upload starts, before any reply.
    QVERIFY(hw.isPaused());
    QCOMPARE(awaited(outcome), result);
    QVERIFY(!hw.isPaused()); // the DMX output resumes
    // No copy of the image is written when nothing was sent.
    QVERIFY(!QFile::exists(copyFile(0)));
    if (product) {
        const QList<int> requests = requestsOf(m_usb, device);
        // Only the models the table marks as queried see the version request, and no model sees
        // any other request or write.
        QCOMPARE(requests.count(15), queried ? 1 : 0);
        QVERIFY(!requests.contains(10) && !requests.contains(2));
        QVERIFY(m_usb.writes(device).isEmpty());
    } else {
        QCOMPARE(m_net->firmwareRequests(), 1);
        QCOMPARE(m_net->eraseCount(), 0);
        QVERIFY(m_net->chunks().isEmpty());
    }
}

void TestUpload::firmwareVersion_data()
{
    QTest::addColumn<int>("product"); // 0: the network interface
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<int>("version");
    using L = QList<QByteArray>;
    QTest::newRow("usb 0x01C8") << 0x1046 << L() << 0x01C8;
    // The two bytes after the separator come low byte first: C8 then 01 gives 0x01C8.
    QTest::newRow("network 0x01C8 stays bytes") << 0 << L({QByteArray("9|\xC8\x01")}) << 0x01C8;
    QTest::newRow("network, one byte") << 0 << L({QByteArray("9|\x05")}) << 5;
    // A reply without the byte field, or one with another first field, yields 0.
    QTest::newRow("network, no second field") << 0 << L({QByteArray("9")}) << 0;
    QTest::newRow("network, another reply") << 0 << L({QByteArray("7|\x02\x01")}) << 0;
    // A reply that does not parse is passed over and the wait goes on to the next one; anything
    // after a further separator is ignored.
    QTest::newRow("network, noise then the reply")
        << 0 << L({QByteArray("garbage"), QByteArray("9|\x02\x01|x")}) << 0x0102;
}

void TestUpload::firmwareVersion()
{
    QFETCH(int, product);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, version);
    UsbTestFakeDevice device;
    if (product) {
        // On USB the version is whatever the fake device holds.
        device = addUsb(product, "A1", version);
    } else {
        addNetwork();
        QList<SimulatedNetworkInterface::Reply> scripted;
        for (const QByteArray &r : replies)
            scripted << SimulatedNetworkInterface::Reply {r, false};
        m_net->setFirmwareReplies(scripted);
    }
    Hardware &hw = startHardware();
    QCOMPARE(runFirmwareQuery(hw, 0), version);
    if (product) {
        const auto controls = m_usb.controls(device);
        QVERIFY(!controls.isEmpty());
        // The last control transfer is the version request itself, a read from the device.
        const auto &c = controls.last();
        QVERIFY(c.in);
        QCOMPARE(c.request, 15);
        QCOMPARE(c.value, 1);
        QCOMPARE(c.index, 0);
    }
}

// ---- Image ----

void TestUpload::offsetTableWithAGap()
{
    addUsb(0x1045, "R1"); // type 23: 18 buttons, layout 1
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    // All three buttons have a zone, but only buttons 1 and 3 get a scene file, leaving a gap at
    // button 2.
    for (int k = 0; k < 3; ++k)
        setButton(buttons, k, 1);
    writeScene(0, 0, sceneBytes(fullScene(0, 1, 1)));
    writeScene(0, 2, sceneBytes(fullScene(0, 1, 1)));
    QTest::ignoreMessage(QtWarningMsg,
        "Hardware::upload_data_New_FW : the scene of button 3 is stored but not listed in the "
        "offset table");
    // No function record is given, and the image is still built.
    QCOMPARE(hw.buildImage(buttons.data(), nullptr, 0, showFolder()), 0);
    const QByteArray image = hw.image();
    const Reader::Image parsed = Reader::parse(image);
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    QCOMPARE(parsed.layout, 1u);
    QCOMPARE(parsed.count, 2u);
    // The table lists the first scene at 96 and then 0 for button 2, so button 3's scene, though
    // stored, has no entry.
    QCOMPARE(parsed.offsets, QList<quint32>({96, 0}));
    QCOMPARE(parsed.scenes.size(), 1);
    QCOMPARE(parsed.scenes[0].format, 2);
    // Both scenes are in the image, one after the other.
    const Reader::Scene second = Reader::parseScene(image, parsed.scenes[0].end, nullptr);
    // The table gives no place for the second scene: it is reached only by reading on from the
    // first scene's end.
    QCOMPARE(second.end, qint64(image.size()));
    QCOMPARE(QByteArray(image.mid(12 + 8, 8)), QByteArray(8, '\0'));
}

void TestUpload::layoutTwo()
{
    using F = StandAloneFunctions;
    addUsb(0x1046, "W1"); // type 24, universes 0 and 1
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 2, "Intro", true);
    auto functions = std::make_unique<StandAloneFunctions>();
    quint8 *f = functions->bytes;
    // Numbering the bytes i % 251 makes a byte copied from a wrong offset differ from the one
    // expected.
    for (int i = 0; i < 5120; ++i)
        f[i] = quint8(i % 251);
    f[F::kUsedColorWheelsOffset] = 1;
    f[F::kUsedDimmerSlidersOffset] = 2;
    f[F::kUsedSpeedSlidersOffset] = 3;
    f[F::kUsedFollowSpotsOffset] = 1;
    StandAloneRecord::putUInt16(f, F::kSpotMinPanOffset, 0x1234);
    StandAloneRecord::putUInt16(f, F::kSpotMaxTiltOffset + 2, 0xABCD);
    StandAloneRecord::putUInt16(f, F::kSpotFixtureAddressOffset, 0xFFFF);
    StandAloneRecord::putUInt16(f, F::kSpotFixtureAddressOffset + 2, 0xFFFF);
    f[F::kSpotPanOffset + 1] = 7;
    f[F::kSpotShutterValueOffset] = 200;
    for (int i = F::kColorWheelNamesOffset; i < F::kSize; ++i)
        f[i] = quint8(i * 3);
    SceneSpec spec;
    spec.set = {5, 512 + 3};
    // One step of length 50, with level 1 on channel 5 and level 2 on channel 515, which is
    // channel 3 of universe 1.
    spec.steps = {StepSpec {50, {{5, 1}, {515, 2}}, {}}};
    writeScene(0, 0, sceneBytes(spec));

    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 0);
    const QByteArray image = hw.image();
    const Reader::Image parsed = Reader::parse(image);
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    QCOMPARE(parsed.layout, 2u);
    QCOMPARE(parsed.offsets, QList<quint32>({1886}));
    const QByteArray block = parsed.functions;
    const auto bytes = [&](int at, int size) {
        return QByteArray(reinterpret_cast<const char *>(f + at), size);
    };
    // The first 1024 bytes of the function record go across unchanged, followed by the four counts
    // of used functions.
    QCOMPARE(block.mid(0, 1024), bytes(0, 1024));
    QCOMPARE(block.mid(1024, 4), QByteArray("\x01\x02\x03\x01", 4));
    // Spot values are little-endian in the record but big-endian in the image: the 0x1234 written
    // by putUInt16 reads back through be16.
    QCOMPARE(Reader::be16(block, 1028), quint16(0x1234));
    QCOMPARE(Reader::be16(block, 1028 + 14), quint16(0xABCD)); // spot 1's max tilt
    QCOMPARE(Reader::be16(block, 1044), quint16(0xFFFF));
    QCOMPARE(int(quint8(block.at(1046 + 10))), 200); // spot 0's shutter value
    QCOMPARE(int(quint8(block.at(1059))), 7); // spot 1's pan offset
    // From 1070 on, the block holds the 720 name bytes from the colour wheel names to the end of
    // the record.
    QCOMPARE(block.mid(1070), bytes(F::kColorWheelNamesOffset, 720));

    const Reader::Scene &scene = parsed.scenes.at(0);
    // A functions-only image is 1890 bytes, as spotAddress checks, so the scene starts right after
    // it.
    QCOMPARE(scene.offset, qint64(1890));
    QCOMPARE(scene.format, 3);
    QCOMPARE(scene.name, QString("Intro"));
    QCOMPARE(scene.zoneIndex, 1);
    QCOMPARE(scene.autoStart, 1);
    QCOMPARE(scene.header.mid(1, 2), QByteArray(2, '\0'));
    QCOMPARE(int(quint8(scene.header.at(9))), 0);
    QCOMPARE(scene.steps.size(), 1);
    // Each universe's levels cover only its range of set channels, here one channel each.
    QCOMPARE(scene.steps[0].levels[0], QByteArray("\x01"));
    QCOMPARE(scene.steps[0].levels[1], QByteArray("\x02"));
    QCOMPARE(scene.end, qint64(image.size()));
}

void TestUpload::ranges_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QList<int>>("header"); // first1, last1, first2, last2
    // Universe 1 has no set channel: the two-universe model gives its range as 512 to 0xFFFF, the
    // one-universe model as 512 to 511.
    QTest::newRow("two universes") << 0x1046 << QList<int>({10, 20, 512, 0xFFFF});
    QTest::newRow("one universe") << 0x1044 << QList<int>({10, 20, 512, 511});
}

void TestUpload::ranges()
{
    QFETCH(int, product);
    QFETCH(QList<int>, header);
    addUsb(product, "A1");
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    SceneSpec spec = fullScene(10, 20, 1);
    spec.set << 15; // set twice: still one range
    writeScene(0, 0, sceneBytes(spec));
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 0);
    const Reader::Image parsed = Reader::parse(hw.image());
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    const Reader::Scene &scene = parsed.scenes.at(0);
    QList<int> got;
    for (int k = 0; k < 4; ++k)
        got << Reader::be16(scene.header, 22 + 2 * k);
    QCOMPARE(got, header);
    // Channels 10 to 20 make an 11-byte range, each byte an attribute of 1 and each level the 9
    // that fullScene writes.
    QCOMPARE(scene.attributes[0], QByteArray(11, '\x01'));
    QVERIFY(scene.attributes[1].isEmpty());
    QCOMPARE(scene.steps[0].levels[0], QByteArray(11, '\x09'));
}

void TestUpload::stepsAndGroups()
{
    addUsb(0x1046, "W1");
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    SceneSpec spec;
    spec.set = {10, 11, 12};
    // Channel 13 fades too, but lies past the range.
    spec.steps = {StepSpec {3, {{10, 50}, {11, 60}, {12, 70}, {13, 80}}, {10, 12, 13}},
        StepSpec {100, {{10, 1}}, {}}, StepSpec {0, {}, {11}}, StepSpec {-7, {}, {}}};
    writeScene(0, 0, sceneBytes(spec));
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 0);
    const Reader::Image parsed = Reader::parse(hw.image());
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    const Reader::Scene &scene = parsed.scenes.at(0);
    QList<quint32> durations;
    for (const Reader::Step &step : scene.steps)
        durations << step.duration;
    // A duration is the length over 5, at least 1: 3 gives 0 and so 1, 100 gives 20, 0 gives 1,
    // and -7 gives -1 and so 1.
    QCOMPARE(durations, QList<quint32>({1, 20, 1, 1}));
    const Reader::Step &first = scene.steps.at(0);
    // In the range 10 to 12, fades on 10 and 12 are bits 0 and 2, so 1 | 4 = 5; step 3's fade on
    // 11 is bit 1, giving 2.
    QCOMPARE(first.flagBytes[0], QByteArray("\x05"));
    // Levels 50, 60 and 70 are 0x32, 0x3C and 0x46; channel 13's 80 lies outside the range.
    QCOMPARE(first.levels[0], QByteArray("\x32\x3C\x46"));
    QVERIFY(first.flagBytes[1].isEmpty());
    QCOMPARE(scene.steps.at(2).flagBytes[0], QByteArray("\x02"));
    // A channel with no level in the step reads 0.
    QCOMPARE(scene.steps.at(1).levels[0], QByteArray("\x01\x00\x00", 3));
}

void TestUpload::coarseAndFinePair()
{
    addUsb(0x1046, "W1");
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    SceneSpec spec = fullScene(100, 104, 1);
    spec.fine = {101};
    // 100 and 101 form a pair; 102's partner is too far, 103 has none, 104's
    // lies before it.
    spec.partners = {{100, 101}, {101, 100}, {102, 250}, {104, 50}};
    writeScene(0, 0, sceneBytes(spec));
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 0);
    const Reader::Image parsed = Reader::parse(hw.image());
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    const Reader::Scene &scene = parsed.scenes.at(0);
    // Only 101, the fine channel, gets an attribute other than 1.
    QCOMPARE(scene.attributes[0], QByteArray("\x01\x03\x01\x01\x01"));
    // Partner offsets are signed bytes counted from the channel. 100's partner is 1 ahead, and
    // 104's partner at 50 is 50 - 104 = -54, that is 0xCA. 102's offset of 148 is left at 0, as
    // are those of 101 and 103.
    QCOMPARE(scene.partnerOffsets[0], QByteArray("\x01\x00\x00\x00\xCA", 5));
}

void TestUpload::spotAddress_data()
{
    QTest::addColumn<QList<int>>("before"); // USB interfaces in the slots before
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("relative");
    // With u1 = 1 the slot begins at channel 512, so address 700 becomes 700 - 512 = 188.
    QTest::newRow("u1 = 1") << QList<int>({0x1040}) << 700 << 188;
    QTest::newRow("u1 = 0, u2 = 1") << QList<int>() << 700 << 700;
    // When the slot's universes do not hold the fixture's channel, the relative address is 0xFFFF,
    // as for no fixture.
    QTest::newRow("u1 = 2, u2 = 3") << QList<int>({0x1043}) << 700 << 0xFFFF;
    QTest::newRow("no fixture") << QList<int>() << 0xFFFF << 0xFFFF;
    QTest::newRow("channel 0") << QList<int>() << 0 << 0;
}

void TestUpload::spotAddress()
{
    QFETCH(QList<int>, before);
    QFETCH(int, address);
    QFETCH(int, relative);
    for (int i = 0; i < before.size(); ++i)
        addUsb(before[i], QString("B%1").arg(i));
    addUsb(0x1046, "W1");
    Hardware &hw = startHardware();
    // The interface under test takes the slot after those added before it.
    const int slot = int(before.size());
    auto functions = std::make_unique<StandAloneFunctions>();
    // Spot 0 has no fixture; spot 1's address is the one under test.
    StandAloneRecord::putUInt16(
        functions->bytes, StandAloneFunctions::kSpotFixtureAddressOffset, 0xFFFF);
    StandAloneRecord::putUInt16(
        functions->bytes, StandAloneFunctions::kSpotFixtureAddressOffset + 2, quint16(address));
    auto buttons = noButtons();
    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), quint8(slot), showFolder()), 0);
    const QByteArray image = hw.image();
    QCOMPARE(image.size(), 1890);
    // The function block starts at byte 100 of a functions-only image, so block bytes 1044 and
    // 1057 hold the addresses of spots 0 and 1.
    QCOMPARE(int(Reader::be16(image, 100 + 1044)), 0xFFFF); // spot 0 has no fixture
    QCOMPARE(int(Reader::be16(image, 100 + 1057)), relative);
}

void TestUpload::overCapacity()
{
    const UsbTestFakeDevice device = addUsb(0x1044, "S1"); // type 22: 167968 bytes
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    // 300 steps of 580 bytes each.
    writeScene(0, 0, sceneBytes(fullScene(0, 511, 300, 1)));
    auto functions = std::make_unique<StandAloneFunctions>();
    QTest::ignoreMessage(QtWarningMsg,
        "Hardware::upload_data_New_FW : the image is larger than the 167968 bytes of interface 1");
    // 300 × 580 = 174000 bytes exceeds 167968. The upload ends with 2 after only the version
    // request, and the output resumes.
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 2);
    QVERIFY(hw.image().isEmpty());
    QVERIFY(!hw.isPaused());
    QCOMPARE(requestsOf(m_usb, device), QList<int>({15}));
    QVERIFY(m_usb.writes(device).isEmpty());
    QVERIFY(!QFile::exists(copyFile(0)));

    // A scene that fits goes through on the same interface.
    writeScene(0, 0, sceneBytes(fullScene(0, 511, 200, 1)));
    // 200 × 580 = 116000 bytes fits.
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 0);
    QCOMPARE(readFile(copyFile(0)), hw.image());
}

void TestUpload::damagedSceneFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "missing": no file
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<qint32>>("lengths"); // of the steps read; {-1}: list untouched
    QTest::addColumn<QList<int>>("channel512"); // level of channel 512 in each step

    SceneSpec good;
    good.set = {0};
    // Step a sets channel 512, the first of universe 1, to 7, so it has a universe 1 record; step
    // b has none.
    StepSpec a {10, {{0, 1}, {512, 7}}, {}};
    StepSpec b {20, {{0, 2}}, {}};
    good.steps = {a, b};
    const QByteArray valid = sceneBytes(good);
    const QByteArray header = valid.left(32);
    const QByteArray blocks = valid.mid(32, 2 * 2048);
    const QByteArray r0 = stepRecord(0, a, 1);
    const QByteArray r1 = stepRecord(1, a, 1);
    const QByteArray r2 = stepRecord(2, b, 2);
    QByteArray r12 = r1;
    // A record naming universe 12, past the file's two, is dropped without losing anything else.
    r12[0] = 12;
    QByteArray format5 = valid;
    // Byte 0 of the header is the format; the test writer uses 6.
    format5[0] = 5;

    using L = QList<qint32>;
    using C = QList<int>;
    QTest::newRow("missing") << QByteArray("missing") << false << L({-1}) << C();
    QTest::newRow("valid") << valid << true << L({10, 20}) << C({7, 0});
    // A short header or another format fails, and the list comes back as one empty step in place
    // of the sentinel.
    QTest::newRow("short header") << valid.left(20) << false << L({0}) << C({0});
    QTest::newRow("format 5") << format5 << false << L({0}) << C({0});
    // A file with blocks but no step records, or with a cut block, still reads and gives one empty
    // step.
    QTest::newRow("no records") << valid.left(32 + 2 * 2048) << true << L({0}) << C({0});
    QTest::newRow("truncated block") << valid.left(32 + 3000) << true << L({0}) << C({0});
    // A record cut short at the end is dropped, and the steps before it stay.
    QTest::newRow("partial record dropped")
        << valid.left(valid.size() - 500) << true << L({10}) << C({7});
    QTest::newRow("universe 12 dropped")
        << header + blocks + r0 + r12 + r1 << true << L({10}) << C({7});
    // u0 u1 | u0 u2 | u1: a universe not above the one before starts a step,
    // and a step without universe 1 keeps its levels at 0.
    QTest::newRow("steps by universe order")
        << header + blocks + r0 + r1 + r0 + r2 + r1 << true << L({10, 10, 10}) << C({7, 0, 7});
}

void TestUpload::damagedSceneFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, result);
    QFETCH(QList<qint32>, lengths);
    QFETCH(QList<int>, channel512);
    const QString path = showFolder() + "scene.sce";
    if (bytes != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SceneFileHeader header;
    QList<SceneStep> steps;
    // A sentinel step of length -1 goes in first: for a missing file the list must come back with
    // it untouched.
    auto sentinel = std::make_unique<SceneStep>();
    sentinel->clear();
    sentinel->length = -1;
    steps.append(*sentinel);
    // Filling the base buffer with 0xEE shows whether a read wrote byte 0; it must then hold
    // channel 0's set flag of 1, which is there in every row that reads.
    std::vector<quint8> base(Hardware::kBaseBufferSize, 0xEE);
    QCOMPARE(Hardware::readBinaryScene(path, header, steps, base.data()), result);
    QList<qint32> got;
    QList<int> levels;
    for (const SceneStep &step : steps) {
        got << step.length;
        levels << step.levels[512];
    }
    QCOMPARE(got, lengths);
    if (!channel512.isEmpty())
        QCOMPARE(levels, channel512);
    if (result)
        QCOMPARE(int(base[0]), bytes.size() >= 32 + 2048 ? 1 : 0);
    // An empty path reads nothing at all.
    QVERIFY(!Hardware::readBinaryScene(QString(), header, steps, base.data()));
    // The refused read leaves the list as it was.
    QCOMPARE(steps.size(), got.size());
}

// ---- Transfers ----

void TestUpload::networkChunks_data()
{
    QTest::addColumn<int>("channels"); // of universe 0 in the one scene; 0: no scene
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("headers");
    // A functions-only image of 1890 bytes goes as 1400 + 490. Every chunk but the last carries
    // command 11, and the last carries 12.
    QTest::newRow("functions only") << 0 << 0 << 1890 << QStringList({"11|0|", "12|1|"});
    // 1890 + 1 + 40 + 30 + 2 × 153 + 2 + 3 × (4 + 20 + 153) = 2800: two full chunks.
    QTest::newRow("exactly two chunks") << 153 << 3 << 2800 << QStringList({"11|0|", "12|1|"});
    // One more step of 4 + 20 + 153 = 177 bytes makes 2977, which is 177 past two full chunks and
    // needs a third.
    QTest::newRow("three chunks") << 153 << 4 << 2977 << QStringList({"11|0|", "11|1|", "12|2|"});
}

void TestUpload::networkChunks()
{
    QFETCH(int, channels);
    QFETCH(int, steps);
    QFETCH(int, size);
    QFETCH(QStringList, headers);
    addNetwork();
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    if (channels > 0) {
        setButton(buttons, 0, 1, "Net");
        writeScene(0, 0, sceneBytes(fullScene(0, channels - 1, steps)));
    }
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 0);
    const QByteArray image = hw.image();
    QCOMPARE(image.size(), size);
    // A single erase goes out before the chunks.
    QCOMPARE(m_net->eraseCount(), 1);
    QStringList got;
    for (const auto &chunk : m_net->chunks()) {
        got << QString("%1|%2|").arg(chunk.command).arg(chunk.number);
        // No chunk carries more than 1400 bytes.
        QVERIFY(chunk.data.size() <= 1400);
    }
    QCOMPARE(got, headers);
    // The chunks put back together give the image, and the copy on disk holds the same bytes.
    QCOMPARE(m_net->reassembled(), image);
    QCOMPARE(readFile(copyFile(0)), image);
}

void TestUpload::acknowledgements_data()
{
    QTest::addColumn<int>("channels"); // of the one scene uploaded; 0: an image given whole
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lastAnswered"); // the last chunk answered; -1 every one, -2 none
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<int>("result");
    // 1890 + 1 + 40 + 30 + 2 × 68 + 2 + (4 + 9 + 68) = 2180: a full chunk and 780 bytes.
    QTest::newRow("every chunk answered")
        << 68 << 2180 << -1 << QStringList({"11|0|", "12|1|"}) << 0;
    QTest::newRow("the last chunk unanswered")
        << 68 << 2180 << 0 << QStringList({"11|0|", "12|1|"}) << 1;
    // A 1400-byte image given whole fits one chunk, which is therefore the last.
    QTest::newRow("a single chunk answered") << 0 << 1400 << -1 << QStringList({"12|0|"}) << 0;
    QTest::newRow("a single chunk unanswered") << 0 << 1400 << -2 << QStringList({"12|0|"}) << 1;
    // 7010 bytes would need six chunks. Chunk 2 goes unanswered, and the test expects chunk 3
    // already sent before the sending stops.
    QTest::newRow("a chunk inside unanswered: sending stops")
        << 0 << 5 * 1400 + 10 << 2 << QStringList({"11|0|", "11|1|", "11|2|", "11|3|"}) << 1;
}

void TestUpload::acknowledgements()
{
    QFETCH(int, channels);
    QFETCH(int, size);
    QFETCH(int, lastAnswered);
    QFETCH(QStringList, headers);
    QFETCH(int, result);
    addNetwork();
    // -2 turns off every answer; otherwise the interface answers up to the given chunk, or every
    // chunk for -1.
    if (lastAnswered == -2)
        m_net->setAcknowledgeUploads(false);
    else
        m_net->setLastAcknowledgedChunk(lastAnswered);
    Hardware &hw = startHardware();
    // A failed upload logs which chunk went unanswered.
    if (result != 0)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("^Hardware::upload_data_New_FW : chunk \\d+ was not acknowledged$"));
    QByteArray image;
    if (channels > 0) {
        auto buttons = noButtons();
        setButton(buttons, 0, 1, "Net");
        writeScene(0, 0, sceneBytes(fullScene(0, channels - 1, 1)));
        auto functions = std::make_unique<StandAloneFunctions>();
        QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), result);
        image = hw.image();
    } else {
        // An image given whole skips the build, so any size can be tried.
        for (int i = 0; i < size; ++i)
            image += char(i % 253);
        auto outcome = std::make_shared<Outcome<int>>();
        QVERIFY(hw.transferImage(0, image, showFolder(), recordInto(outcome)));
        QVERIFY(hw.isPaused());
        QCOMPARE(awaited(outcome), result);
    }
    QCOMPARE(image.size(), size);
    QCOMPARE(m_net->eraseCount(), 1);
    QStringList got;
    for (const auto &chunk : m_net->chunks())
        got << QString("%1|%2|").arg(chunk.command).arg(chunk.number);
    QCOMPARE(got, headers);
    if (result == 0)
        QCOMPARE(m_net->reassembled(), image);
    QCOMPARE(readFile(copyFile(0)), image); // written all the same
    QVERIFY(!hw.isPaused());
}

void TestUpload::windowKeepsTurningDuringASlowUpload()
{
    addNetwork();
    // Each reply comes late enough that a window waiting for it is told
    // from one that only lost a turn on a loaded machine.
    const int late = 600;
    m_net->setAcknowledgeDelay(late);
    Hardware &hw = startHardware();
    // A reply may come four times later than the interface allows, so a
    // loaded machine does not fail the upload itself.
    hw.setTimeScale([](qint64 ms, Hardware::Wait kind) {
        return kind == Hardware::Wait::Fixed ? ms / 50 : 4 * ms;
    });
    // Six full chunks, each answered 600 ms late, so the transfer lasts at least 3600 ms.
    const QByteArray image(6 * 1400, '\x2A');

    // A frame every 10 ms, as the window would draw them.
    QElapsedTimer clock;
    qint64 previous = 0;
    qint64 longestGap = 0;
    int frames = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(10);
    // Each tick records the longest gap between two frames, which stays short only if the event
    // loop keeps running while replies are awaited.
    connect(&frame, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - previous);
        previous = now;
        ++frames;
    });
    auto outcome = std::make_shared<Outcome<int>>();
    QVERIFY(hw.transferImage(0, image, showFolder(), recordInto(outcome)));
    clock.start();
    frame.start();
    QCOMPARE(awaited(outcome), 0);
    frame.stop();
    const qint64 elapsed = clock.elapsed();

    // Six chunks answered late each: the frames came all along. A window
    // that waited for a reply would stand still for the whole delay.
    QCOMPARE(m_net->chunks().size(), 6);
    QVERIFY2(elapsed >= 6 * late, qPrintable(QString::number(elapsed)));
    QVERIFY2(longestGap < late, qPrintable(QString("a gap of %1 ms").arg(longestGap)));
    // At least a third of the ticks due must have come: for 3600 ms, 120 frames.
    QVERIFY2(frames >= elapsed / 10 / 3, qPrintable(QString("%1 frames").arg(frames)));
}

// A reply that is already waiting when the wait for it starts is read from
// the event loop, and the socket may report it after it was read. The next
// reply still ends its wait as it comes: a report of nothing must not leave
// the socket silent until a wait runs out.
void TestUpload::replyAfterOneAlreadyWaiting()
{
    addNetwork();
    Hardware &hw = startHardware();
    // The firmware version's wait starts once the interface has answered,
    // as when the GUI thread loses its turn right after sending; the waits
    // for the chunks' answers outlast the test, so only a reply taken as it
    // comes lets the upload end.
    bool firstWait = true;
    SimulatedNetworkInterface *net = m_net.get();
    // The time scale is asked once per wait, and the first wait for a reply is the firmware
    // version's.
    hw.setTimeScale([&firstWait, net](qint64 ms, Hardware::Wait kind) -> qint64 {
        if (kind == Hardware::Wait::Fixed)
            return ms / 50;
        // Later reply waits last an hour, far past awaited's 60-second limit.
        if (!firstWait)
            return 3600 * 1000;
        firstWait = false;
        // The interface answers before it lets go of its records.
        QElapsedTimer asked;
        asked.start();
        // Blocks the GUI thread until the interface has the request, then 20 ms more, so the reply
        // is already waiting when its wait starts.
        while (net->firmwareRequests() == 0 && asked.elapsed() < 10000)
            QThread::msleep(1);
        QThread::msleep(20);
        return ms;
    });
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 0);
    QVERIFY(!firstWait);
    QCOMPARE(m_net->firmwareRequests(), 1);
    // A functions-only image of 1890 bytes goes in two chunks.
    QCOMPARE(m_net->chunks().size(), 2);
    QCOMPARE(m_net->reassembled(), hw.image());
}

void TestUpload::sceneReach_data()
{
    QTest::addColumn<int>("zoned"); // buttons 1..zoned have a zone
    QTest::addColumn<QList<int>>("scenes"); // buttons (from 0) with a scene file
    QTest::addColumn<QList<int>>("unlisted");
    using L = QList<int>;
    QTest::newRow("every scene from the first") << 3 << L({0, 1, 2}) << L();
    QTest::newRow("no scene after the last one") << 3 << L({0, 1}) << L();
    // The gap at button 2 leaves button 3's scene stored but unlisted.
    QTest::newRow("buttons 1 and 3") << 3 << L({0, 2}) << L({2});
    QTest::newRow("buttons 1 to 5 and 16") << 16 << L({0, 1, 2, 3, 4, 15}) << L({15});
    // Starting at button 2 also leaves button 3 unlisted.
    QTest::newRow("buttons 2 and 3") << 3 << L({1, 2}) << L({2});
    // A file of a button without a zone, or past the model's, is never read.
    QTest::newRow("a zoneless button's file") << 2 << L({0, 1, 3}) << L();
    // Button 17's file lies past the model's 16 buttons, so it is never read.
    QTest::newRow("past the wireless model's 16") << 17 << L({0, 16}) << L();
}

void TestUpload::sceneReach()
{
    QFETCH(int, zoned);
    QFETCH(QList<int>, scenes);
    QFETCH(QList<int>, unlisted);
    addNetwork();
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    for (int k = 0; k < zoned; ++k)
        setButton(buttons, k, 1);
    for (const int k : scenes)
        writeScene(0, k, sceneBytes(fullScene(k, k, 1)));
    QList<int> stored;
    for (const int k : scenes) {
        // A scene counts as stored only for a button that has a zone and lies within the model's
        // first 16.
        if (k < zoned && k < 16)
            stored << k;
    }

    const StandAloneSceneReach reach = hw.sceneReach(buttons.data(), 0, showFolder());
    QCOMPARE(reach.stored, stored);
    QCOMPARE(reach.unlisted, unlisted);

    // The image's table names the other scenes.
    for (const int k : unlisted)
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QString("Hardware::upload_data_New_FW : the scene of button %1 is stored "
                               "but not listed in the offset table")
                           .arg(k + 1)));
    auto functions = std::make_unique<StandAloneFunctions>();
    QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 0);
    const Reader::Image parsed = Reader::parse(hw.image());
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    QList<int> named;
    for (const Reader::Scene &scene : parsed.scenes)
        named << scene.first[0]; // each scene sets its own button's channel
    // The scenes in the image are the stored ones minus the unlisted.
    QList<int> listed = stored;
    for (const int k : unlisted)
        listed.removeAll(k);
    QCOMPARE(named, listed);
}

void TestUpload::unlistedSceneSendsNothing()
{
    addNetwork();
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    for (int k = 0; k < 16; ++k)
        setButton(buttons, k, 1);
    for (const int k : {0, 1, 2, 3, 4, 15})
        writeScene(0, k, sceneBytes(fullScene(0, 3, 1)));
    auto functions = std::make_unique<StandAloneFunctions>();
    QTest::ignoreMessage(QtWarningMsg,
        "Hardware::upload_data_New_FW : the scene of button 16 is stored but not listed in the "
        "offset table");
    QTest::ignoreMessage(QtWarningMsg,
        "Hardware::upload_data_New_FW : nothing sent, the scene of button 16 is not listed in "
        "the offset table");
    // An unlisted scene stops the upload before anything goes out: result 1, with no erase, no
    // chunk and no copy, and the output resumes.
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 1);
    QCOMPARE(m_net->eraseCount(), 0);
    QVERIFY(m_net->chunks().isEmpty());
    QVERIFY(!QFile::exists(copyFile(0)));
    QVERIFY(!hw.isPaused());
}

void TestUpload::erase_data()
{
    QTest::addColumn<int>("product"); // 0: network; -1: no interface
    QTest::addColumn<bool>("ran");
    QTest::newRow("usb") << 0x1045 << true;
    QTest::newRow("network") << 0 << true;
    // Without an interface the erase does not start, so runErase gives -1.
    QTest::newRow("no interface") << -1 << false;
}

void TestUpload::erase()
{
    QFETCH(int, product);
    QFETCH(bool, ran);
    UsbTestFakeDevice device;
    if (product > 0)
        device = addUsb(product, "E1");
    else if (product == 0)
        addNetwork();
    Hardware &hw = startHardware();
    QCOMPARE(runErase(hw, 0), ran ? 1 : -1);
    QVERIFY(!hw.isPaused());
    if (product > 0) {
        const auto controls = m_usb.controls(device);
        QCOMPARE(controls.size(), 1);
        QVERIFY(!controls[0].in);
        QCOMPARE(controls[0].request, 10);
        QCOMPARE(controls[0].value, 1);
        QCOMPARE(controls[0].index, 0);
        // The USB erase is one outgoing control transfer carrying 64 zero bytes.
        QCOMPARE(controls[0].data, QByteArray(64, '\0'));
    } else if (product == 0) {
        // The network erase is counted as it arrives, so the count is awaited.
        QTRY_COMPARE(m_net->eraseCount(), 1);
    }
}

void TestUpload::oneOperationAtATime()
{
    const UsbTestFakeDevice device = addUsb(0x1046, "W1");
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    auto upload = std::make_shared<Outcome<int>>();
    QVERIFY(hw.orvane_upload_data(
        buttons.data(), functions.get(), 0, showFolder(), recordInto(upload)));
    // With no scene and no function settings the upload still runs, as a functions-only image.
    QVERIFY(hw.standAloneBusy());

    // Refused at once and again while the upload waits; nothing of them
    // ever answers.
    auto other = std::make_shared<Outcome<int>>();
    // Every other operation is refused while the upload runs; buildImage reports its refusal as 1
    // rather than false.
    const auto tryOthers = [&] {
        QVERIFY(!hw.eraseData(0, [other](bool) { other->ended = true; }));
        QVERIFY(!hw.orvane_upload_data(
            buttons.data(), functions.get(), 0, showFolder(), recordInto(other)));
        QVERIFY(!hw.getFirmwareVersion(0, [other](quint16) { other->ended = true; }));
        QVERIFY(!hw.transferImage(0, QByteArray(10, 'x'), showFolder(), recordInto(other)));
        QCOMPARE(hw.buildImage(buttons.data(), functions.get(), 0, showFolder()), 1);
    };
    // Each refusal logs one warning, and tryOthers runs twice, once at the start and once midway,
    // so each message is expected twice.
    for (int round = 0; round < 2; ++round) {
        for (const char *operation : {"eraseData", "orvane_upload_data", "getFirmwareVersion",
                 "transferImage", "buildImage"})
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QString("Hardware::%1 : refused, another stand-alone operation is "
                                   "under way")
                               .arg(operation)));
    }
    tryOthers();
    bool triedMidway = false;
    QTimer midway;
    midway.setSingleShot(true);
    connect(&midway, &QTimer::timeout, this, [&] {
        tryOthers();
        triedMidway = true;
    });
    // The second try comes from a timer 50 ms into the upload, fired while awaited drives the
    // event loop.
    midway.start(50);
    QCOMPARE(awaited(upload), 0);
    QVERIFY(triedMidway);
    QVERIFY(!other->ended);
    QVERIFY(!hw.standAloneBusy());
    QVERIFY(!hw.isPaused());
    // Only the upload reached the device: the version request, the erase and request 2, in that
    // order.
    QCOMPARE(requestsOf(m_usb, device), QList<int>({15, 10, 2}));
    // Afterwards the others run again.
    QCOMPARE(runErase(hw, 0), 1);
    // addUsb's default firmware of 0x0102 answers the query.
    QCOMPARE(runFirmwareQuery(hw, 0), 0x0102);
}

void TestUpload::closeAbandonsTheOperation()
{
    addNetwork();
    m_net->setAcknowledgeDelay(100);
    Hardware &hw = startHardware();
    auto outcome = std::make_shared<Outcome<int>>();
    // 20 chunks, each answered 100 ms late, leave time to close in the middle.
    QVERIFY(hw.transferImage(0, QByteArray(20 * 1400, 'x'), showFolder(), recordInto(outcome)));
    QTRY_VERIFY(m_net->chunks().size() >= 2);
    QTest::ignoreMessage(
        QtWarningMsg, "Hardware::close : the stand-alone operation under way is abandoned");
    hw.close();
    QVERIFY(!hw.standAloneBusy());
    QVERIFY(!hw.isPaused());
    const int sent = int(m_net->chunks().size());
    // 400 ms would allow several more answered chunks, but none may go out after the close.
    QTest::qWait(400);
    QCOMPARE(int(m_net->chunks().size()), sent);
    // An abandoned operation never calls done.
    QVERIFY(!outcome->ended);
    m_hw.reset();
}

void TestUpload::unpluggedDuringTheWaits()
{
    const UsbTestFakeDevice device = addUsb(0x1046, "W1");
    Hardware &hw = startHardware();
    auto buttons = noButtons();
    setButton(buttons, 0, 1);
    writeScene(0, 0, sceneBytes(fullScene(0, 7, 2)));
    auto functions = std::make_unique<StandAloneFunctions>();
    // Unplugged once the erase request has gone out.
    QTimer watch;
    // Polls the fake's control log every millisecond and unplugs the device as soon as request 10,
    // the erase, appears.
    watch.setInterval(1);
    connect(&watch, &QTimer::timeout, this, [&] {
        for (const auto &c : m_usb.controls(device)) {
            if (c.request == 10) {
                m_fake->unplug(device.path);
                watch.stop();
            }
        }
    });
    watch.start();
    QCOMPARE(runUpload(hw, buttons.data(), functions.get(), 0, showFolder()), 1);
    // The unplug stops the upload after the erase: nothing is written and the result is 1, yet the
    // copy of the image is still saved.
    QCOMPARE(requestsOf(m_usb, device), QList<int>({15, 10}));
    QVERIFY(m_usb.writes(device).isEmpty());
    QCOMPARE(readFile(copyFile(0)), hw.image());
    QVERIFY(!hw.isPaused());
}

void TestUpload::endToEnd()
{
    // A scene rendered from a generator project over two universes.
    addFixture("900", 0, "dimmer,red");
    addFixture("901", 512, "dimmer");
    saveProject("e2e", {"900", "901"}, 3000, "dimmer",
        {point(0, 0, GeneratorPoint::TransitionLine), point(65535, 65535)});
    // Zone 3 is written for button 1; the image shows it as zone index 2.
    setZones(0, {3});
    m_form->setButtonName(0, 0, "Finale");
    QVERIFY(m_form->convertScene(0, 0, "e2e"));
    auto buttons = noButtons();
    auto functions = std::make_unique<StandAloneFunctions>();
    m_form->buildUploadRecords(0, buttons.data(), functions.get());
    const QString folder = m_app->lightShowPath();
    const QString copy = folder + "standalone/standalonedata_universe1.bin";

    // The scene file's steps, read straight from its bytes.
    const QByteArray file = readFile(m_form->scenesPath() + StandAloneForm::sceneFileName(0, 0));
    const int universes = quint8(file.at(28));
    QCOMPARE(universes, 2);
    QList<QByteArray> u0;
    QList<QByteArray> u1;
    QList<qint32> lengths;
    // Records follow the header and the 2048-byte blocks, 1045 bytes each. A universe 0 record
    // opens a step, and a universe 1 record fills the last step's second universe, which otherwise
    // stays zero.
    for (int at = 32 + universes * 2048; at + 1045 <= file.size(); at += 1045) {
        if (file.at(at) == 0) {
            u0 << file.mid(at + 1, 512);
            u1 << QByteArray(512, '\0');
            // The length is the four little-endian bytes at 1025 of the record.
            lengths << qint32(le(file, at + 1025, 4));
        } else {
            u1.last() = file.mid(at + 1, 512);
        }
    }
    QVERIFY(u0.size() >= 2);

    // Over USB.
    const UsbTestFakeDevice device = addUsb(0x1046, "W1");
    startHardware();
    QCOMPARE(runUpload(*m_hw, buttons.data(), functions.get(), 0, folder), 0);
    // What went to the USB device, put together, is the image the driver built.
    const QByteArray usbImage = joined(m_usb.writes(device));
    QCOMPARE(usbImage, m_hw->image());
    QCOMPARE(readFile(copy), usbImage);
    const Reader::Image parsed = Reader::parse(usbImage);
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    QCOMPARE(parsed.scenes.size(), 1);
    const Reader::Scene &scene = parsed.scenes[0];
    QCOMPARE(scene.name, QString("Finale"));
    QCOMPARE(scene.zoneIndex, 2);
    QCOMPARE(scene.steps.size(), u0.size());
    for (int s = 0; s < u0.size(); ++s) {
        const Reader::Step &step = scene.steps[s];
        // Each duration is the file's length over 5, at least 1, and the levels are the file's,
        // cut to each universe's range.
        QCOMPARE(step.duration, quint32(qMax(1, lengths[s] / 5)));
        QCOMPARE(step.levels[0], u0[s].mid(scene.first[0], scene.rangeSize(0)));
        QCOMPARE(step.levels[1], u1[s].mid(scene.first[1], scene.rangeSize(1)));
    }
    // Each universe's range holds one channel, the dimmer of the fixture in that universe.
    QCOMPARE(scene.rangeSize(0), 1);
    QCOMPARE(scene.rangeSize(1), 1);
    m_hw->close();
    m_hw.reset();

    // Over the network, the same image arrives in chunks.
    m_fake = m_usb.reset();
    // The copy is removed, so the network upload has to write it again.
    QFile::remove(copy);
    addNetwork();
    startHardware();
    QCOMPARE(runUpload(*m_hw, buttons.data(), functions.get(), 0, folder), 0);
    QCOMPARE(m_net->reassembled(), usbImage);
    QCOMPARE(readFile(copy), usbImage);
}

// ---- The screen's handler over the driver ----

void TestUpload::scenesOutOfReachAreRefused()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    std::unique_ptr<App> app = startDriverApp(data);
    // The driver App lists one interface, the simulated network one.
    QCOMPARE(app->interfacesNames(), QString("BramelW WIFI|"));
    StandAloneForm *form = app->standAloneForm();
    addFixture("500", 0, "dimmer", app.get());
    saveProject("sparse", {"500"}, 1000, "dimmer", {point(0, 65535)}, app.get());
    // Buttons 1 to 16 have a zone; 1 to 5 and 16 a scene, and button 6 one
    // whose project is gone.
    QSettings settings(form->iniPath(), QSettings::IniFormat);
    for (int j = 1; j <= 16; ++j) {
        settings.setValue(QString("interface1_button%1/Zone").arg(j), 1);
        if (j <= 5 || j == 16)
            settings.setValue(QString("interface1_button%1/Scene").arg(j), "sparse");
    }
    settings.setValue("interface1_button6/Scene", "gone");
    settings.setValue("interface1_button16/Name", "Finale <b>");
    settings.sync();
    // Records from start-up are cleared, so the checks below see only what the upload sends.
    m_net->clearRecords();

    QStringList told;
    connect(form, &StandAloneForm::uploadNotice, this,
        [&](const QString &text) { told << "notice: " + text; });
    connect(form, &StandAloneForm::uploadFinished, this,
        [&](int result, const QString &text) { told << QString("%1: %2").arg(result).arg(text); });
    // The refusal also logs a warning that begins with the text the user is told.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("^StandAloneForm::uploadData : refused, Nothing was"));
    QVERIFY(form->uploadData(0));
    QVERIFY(form->busy());
    QVERIFY(told.isEmpty()); // told from the event loop
    QTRY_VERIFY(!form->busy());
    // Button 6's unreadable project gives a notice only. The upload then finds button 16
    // unreachable across the scene-less buttons 6 to 15 and ends with 1.
    QCOMPARE(told,
        QStringList({"notice: Button 6 \"Button 6\": its Generator project \"gone\" cannot be "
                     "read, so it has no scene to upload.",
            "1: Nothing was uploaded: the interface could not find the scene of button 16 "
            "\"Finale <b>\", since buttons 6 to 15 before it have no scene. Give those "
            "buttons a scene, or clear the scene of button 16."}));
    // Nothing went out: no version request, no erase, no chunk.
    QTest::qWait(100);
    QCOMPARE(m_net->firmwareRequests(), 0);
    QCOMPARE(m_net->eraseCount(), 0);
    QVERIFY(m_net->chunks().isEmpty());
    QVERIFY(!app->hardware()->isPaused());
}

void TestUpload::unreadableProjectIsNamed()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    std::unique_ptr<App> app = startDriverApp(data);
    StandAloneForm *form = app->standAloneForm();
    addFixture("510", 0, "dimmer", app.get());
    // Three projects at level 0, one for each of buttons 1 to 3.
    for (const char *name : {"one", "two", "three"})
        saveProject(name, {"510"}, 1000, "dimmer", {point(0, 0)}, app.get());
    QSettings settings(form->iniPath(), QSettings::IniFormat);
    const QStringList projects {"one", "two", "three"};
    for (int j = 0; j < 3; ++j) {
        settings.setValue(QString("interface1_button%1/Zone").arg(j + 1), 1);
        settings.setValue(QString("interface1_button%1/Scene").arg(j + 1), projects[j]);
    }
    settings.setValue("interface1_button2/Name", "Verse");
    settings.sync();

    QSignalSpy notices(form, &StandAloneForm::uploadNotice);
    QSignalSpy finished(form, &StandAloneForm::uploadFinished);
    QVERIFY(form->uploadData(0));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // When every project reads, there is no notice.
    QVERIFY(notices.isEmpty());
    const QByteArray first = m_net->reassembled();
    QCOMPARE(Reader::parse(first).scenes.size(), 3);

    // Button 2's project changes its levels, then goes: the scene made
    // before it went is uploaded, and the user is told so first.
    saveProject("two", {"510"}, 1000, "dimmer", {point(0, 65535)}, app.get());
    QVERIFY(form->convertScene(0, 1, "two"));
    // The scene made from the full-level project is kept, to check that the upload leaves the file
    // as it was.
    const QByteArray before = readFile(form->scenesPath() + StandAloneForm::sceneFileName(0, 1));
    QVERIFY(QFile::remove(app->generator()->getPathProjects() + "two.xml"));
    m_net->clearRecords();
    QVERIFY(form->uploadData(0));
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
        QString("Button 2 \"Verse\": its Generator project \"two\" cannot be read, so the scene "
                "it had before is uploaded."));
    QCOMPARE(finished.at(1).at(0).toInt(), 0);
    QCOMPARE(finished.at(1).at(1).toString(), QString());
    QCOMPARE(readFile(form->scenesPath() + StandAloneForm::sceneFileName(0, 1)), before);
    const Reader::Image parsed = Reader::parse(m_net->reassembled());
    QVERIFY2(parsed.valid, qPrintable(parsed.error));
    QCOMPARE(parsed.scenes.size(), 3);
    // Button 2's scene keeps the full level from before its project went, while button 1's is 0.
    QCOMPARE(parsed.scenes.at(1).steps.at(0).levels[0], QByteArray("\xFF"));
    QCOMPARE(parsed.scenes.at(0).steps.at(0).levels[0], QByteArray(1, '\0'));
}

void TestUpload::unsavedCopyIsNamed()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    std::unique_ptr<App> app = startDriverApp(data);
    StandAloneForm *form = app->standAloneForm();
    addFixture("520", 0, "dimmer", app.get());
    saveProject("lone", {"520"}, 1000, "dimmer", {point(0, 65535)}, app.get());
    QSettings settings(form->iniPath(), QSettings::IniFormat);
    settings.setValue("interface1_button1/Zone", 1);
    settings.setValue("interface1_button1/Scene", "lone");
    settings.sync();
    // The copy's place is taken by a folder: it cannot be written.
    const QString copy = app->lightShowPath() + "standalone/standalonedata_universe1.bin";
    QVERIFY(QDir().mkpath(copy));

    QSignalSpy finished(form, &StandAloneForm::uploadFinished);
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable("Hardware::upload_data_New_FW : cannot write " + copy));
    QVERIFY(form->uploadData(0));
    QTRY_COMPARE(finished.count(), 1);
    // The upload itself succeeds; only the third argument of uploadFinished names the copy that
    // could not be written.
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    QCOMPARE(finished.at(0).at(2).toString(), copy);
    QCOMPARE(Reader::parse(m_net->reassembled()).scenes.size(), 1);

    // Once it can be written, the next upload names nothing.
    QVERIFY(QDir(copy).removeRecursively());
    m_net->clearRecords();
    QVERIFY(form->uploadData(0));
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toInt(), 0);
    QCOMPARE(finished.at(1).at(2).toString(), QString());
    // Now the copy on disk matches what was sent.
    QCOMPARE(readFile(copy), m_net->reassembled());
}

QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
