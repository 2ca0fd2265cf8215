// The screens' test program: every markup test file runs in it, one file per
// run, against one App in its test configuration over a temporary show, set
// up as main sets up the program.
#include "App.h"
#include "AppForm.h"
#include "FileDialogWatch.h"
#include "Hardware.h"
#include "PopupWheel.h"
#include "SimulatedNetworkInterface.h"
#include "Startup.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtQuickTest>

#include "TestConfig.h"
#include <memory>

namespace {
const char *const kUrlSchemes[] = {"http", "https", "file"};
} // namespace

// The maker's network interface on loopback, for the screens that drive the
// internal interface driver ("network" hardware case): the markup scripts
// how it answers and reads what it received.
class SimulatedInterfaceHandle : public QObject
{
    Q_OBJECT

public:
    SimulatedInterfaceHandle() = default;
    SimulatedNetworkInterface interface;
    // How long the driver's fixed waits of stand-alone work last, in
    // hundredths of their length: short, so the tests run quickly.
    static constexpr int kFixedWaitPercent = 10;
    int fixedWaitPercent = kFixedWaitPercent;
    // How many times the time the interface is given for a reply the
    // driver waits for one: a loaded machine's late reply still counts.
    static constexpr int kReplyWaitScale = 4;
    int replyWaitScale = kReplyWaitScale;

    Q_INVOKABLE void setAcknowledgeDelay(int ms) { interface.setAcknowledgeDelay(ms); }
    Q_INVOKABLE void setLastAcknowledgedChunk(int number)
    {
        interface.setLastAcknowledgedChunk(number);
    }
    // Holds the chunks' acknowledgements until let go (false), so that a
    // test can look at the window while the interface has not answered.
    Q_INVOKABLE void holdAcknowledgements(bool hold) { interface.setHoldAcknowledgements(hold); }
    Q_INVOKABLE int heldAcknowledgements() const { return interface.heldAcknowledgements(); }
    // A test that holds an answer for as long as it looks at the window sets
    // the scale high, so that the driver's wait cannot run out meanwhile,
    // however slowly a loaded machine draws.
    Q_INVOKABLE void setReplyWaitScale(int times) { replyWaitScale = times; }
    // A test that must act while an erase runs gives the erase its whole
    // time: the interface gives no answer that a test could hold.
    Q_INVOKABLE void setFixedWaitPercent(int percent) { fixedWaitPercent = percent; }
    Q_INVOKABLE void resetWaits()
    {
        fixedWaitPercent = kFixedWaitPercent;
        replyWaitScale = kReplyWaitScale;
    }
    Q_INVOKABLE int chunkCount() const { return int(interface.chunks().size()); }
    Q_INVOKABLE int eraseCount() const { return interface.eraseCount(); }
    Q_INVOKABLE int firmwareRequests() const { return interface.firmwareRequests(); }
    Q_INVOKABLE void clearRecords() { interface.clearRecords(); }
};

class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName("Corvalux");
        QCoreApplication::setOrganizationName("ORVANE");
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // A folder of test files gives one engine per file: the App of the
        // file before goes first, so that two never hold the hardware.
        if (m_app) {
            m_app->appForm()->setLauncher(nullptr);
            m_support.setApp(nullptr);
            m_app.reset();
        }
        AppConfig config = testConfig(m_data.path());

        // The hardware case comes from the test's registration: the internal
        // layer ("none"), or the stand-in maker's library ("fake"; its open
        // result comes from FAKE_ORVANE_OPEN).
        const QString hardware = qEnvironmentVariable("CORVALUX_QML_HARDWARE", "none");
        if (hardware == "fake") {
            const QString library = m_hardwareFolder.filePath("liborvane_hardware.so");
            if (!QFile::copy(FAKE_ORVANE_HARDWARE, library))
                qFatal("Cannot copy the stand-in hardware library");
            const QString previous = QDir::currentPath();
            QDir::setCurrent(m_hardwareFolder.path());
            m_app = std::make_unique<App>(qobject_cast<QApplication *>(qApp), engine, config);
            QDir::setCurrent(previous);
        } else if (hardware == "network") {
            // The internal driver finds the simulated interface through
            // param.ini; the fixed waits of its stand-alone work are short,
            // and its waits for a reply as the interface handle scales them.
            m_interface = std::make_unique<SimulatedInterfaceHandle>();
            QSettings settings(m_data.filePath("param.ini"), QSettings::IniFormat);
            settings.setValue("Hardware/INTERFACEPORT", m_interface->interface.port());
            settings.setValue("Hardware/IPINTERFACE1", "127.0.0.1");
            settings.sync();
            m_app = std::make_unique<App>(qobject_cast<QApplication *>(qApp), engine, config);
            m_app->hardware()->setTimeScale(
                [handle = m_interface.get()](qint64 ms, Hardware::Wait kind) {
                    return kind == Hardware::Wait::Fixed ? ms * handle->fixedWaitPercent / 100
                                                         : ms * handle->replyWaitScale;
                });
        } else {
            m_app = std::make_unique<App>(qobject_cast<QApplication *>(qApp), engine, config);
        }
        m_support.setApp(m_app.get());

        registerDrawingItems();
        publishHandlers(engine->rootContext(), *m_app);

        m_app->appForm()->setLauncher(m_support.launcher());
        for (const char *scheme : kUrlSchemes)
            QDesktopServices::setUrlHandler(scheme, &m_support, "openUrl");
        // Qt.quit() and Qt.exit() in a test neither end the run nor close a
        // window: they are only recorded.
        connect(engine, &QQmlEngine::quit, &m_support, &TestSupport::recordQuit);
        connect(engine, &QQmlEngine::exit, &m_support, &TestSupport::recordExit);
        engine->rootContext()->setContextProperty("testSupport", &m_support);
        engine->rootContext()->setContextProperty("simulatedInterface", m_interface.get());
        engine->rootContext()->setContextProperty("fileHandlerStandIn", &m_fileStandIn);
        // "auto" (the screenshots): the stand-in only while the application
        // handler lacks the file-browser methods.
        const QString fileHandler = qEnvironmentVariable("CORVALUX_QML_FILE_HANDLER");
        const bool realHasFiles
            = m_app->appForm()->metaObject()->indexOfMethod("getFilesList(QString)") >= 0;
        if (fileHandler == "standin" || (fileHandler == "auto" && !realHasFiles))
            engine->rootContext()->setContextProperty("appFormHandler", &m_fileStandIn);
    }

    void cleanupTestCase()
    {
        for (const char *scheme : kUrlSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        m_app->appForm()->setLauncher(nullptr);
        m_support.setApp(nullptr);
        m_app.reset();
        m_interface.reset();
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_hardwareFolder;
    TestSupport m_support;
    FileHandlerStandIn m_fileStandIn;
    std::unique_ptr<App> m_app;
    std::unique_ptr<SimulatedInterfaceHandle> m_interface;
};

// The screens run on the program's own application class: App and the
// handlers take it for a QApplication, as main gives them one, and its file
// dialogs are watched as main watches them.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    QApplication application(argc, argv);
    PopupWheel::install(application);
    FileDialogWatch::install(application);
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "corvalux_qml", nullptr, &setup);
}

#include "tst_qml.moc"
