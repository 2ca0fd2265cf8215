// The visualiser's main window as the program starts it, on a virtual X
// server with software OpenGL: loading, geometry, the quit flow, the
// notices and the screen capture. No controller runs.

#include "Communication.h"
#include "PopupWheel.h"
#include "Program.h"
#include "RenderTypes.h"
#include "RootMarkup.h"
#include "SceneInfo.h"
#include "SceneManager.h"
#include "ScreenCapture.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "TestPorts.h"
#include <memory>

using stagescope::SceneManager;

namespace {

QStringList s_warnings;
QtMessageHandler s_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << message;
    s_previous(type, context, message);
}

QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

// Keeps a picture of the window when asked to.
void keepPicture(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + '/' + name + ".png"));
}

// The button of a dialog's footer that shows the text.
QQuickItem *dialogButton(QObject *dialog, const QString &text)
{
    auto *footer = dialog->property("footer").value<QQuickItem *>();
    if (!footer)
        return nullptr;
    for (QQuickItem *item : footer->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

} // namespace

class TestStagescopeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsAtStoredGeometry();
    void storedSizeWithinTheScreen_data();
    void storedSizeWithinTheScreen();
    void quitFlow_data();
    void quitFlow();
    void quitEndsTheEventLoop();
    void notices();
    void networkSettingsAfterNotice_data();
    void networkSettingsAfterNotice();
    void wheelOverNoticeOverQuestion();
    void refusedShowNameNotice_data();
    void refusedShowNameNotice();
    void captureOfTheWindow();
    void twoCapturesInOneSecond();
    void captureWithoutPicturesFolder();
    void failingRootEndsWithMinusOne();

private:
    // Starts the window as the program does; the warnings of the load are
    // collected.
    void start();
    QObject *markup(const char *id) const;
    bool isOpen(const char *id) const { return markup(id)->property("opened").toBool(); }
    QVariant evaluate(const QString &expression) const;
    QImage grabWhenDrawn();
    QStringList captures() const;

    // The ports the visualiser's settings name for the controller.
    std::unique_ptr<RefusingTcpPort> m_controllerTcp;
    std::unique_ptr<HeldUdpPort> m_controllerUdp;
    std::unique_ptr<SceneManager> m_scene;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestStagescopeWindow::initTestCase()
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    stagescope::registerRenderTypes();
    PopupWheel::install(*QCoreApplication::instance());
}

void TestStagescopeWindow::init()
{
    QDir(home()).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).removeRecursively();
    QSettings("ORVANE", "Stagescope").clear();
    QDir().mkpath(home());
    // A controller that is not there: its ports held, nobody listens.
    m_controllerTcp = std::make_unique<RefusingTcpPort>();
    m_controllerUdp = std::make_unique<HeldUdpPort>();
    QSettings settings(home() + "param.ini", QSettings::IniFormat);
    settings.setValue("Stagescope/PortTCP", m_controllerTcp->port());
    settings.setValue("Stagescope/PortUDP", m_controllerUdp->port());
}

void TestStagescopeWindow::cleanup()
{
    m_engine.reset();
    m_scene.reset();
    m_window = nullptr;
    m_controllerTcp.reset();
    m_controllerUdp.reset();
}

void TestStagescopeWindow::start()
{
    m_scene = std::make_unique<SceneManager>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    stagescope::publishObjects(m_engine->rootContext(), *m_scene);
    s_warnings.clear();
    s_previous = qInstallMessageHandler(collectWarnings);
    m_engine->load(stagescope::kMainMarkup);
    m_window = stagescope::setUpMainWindow(*m_engine, *m_scene);
    if (m_window) {
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window, 30000))
            qWarning("the window did not become active");
    }
    QCoreApplication::processEvents();
    qInstallMessageHandler(s_previous);
}

QObject *TestStagescopeWindow::markup(const char *id) const
{
    QObject *object = qmlContext(m_window)->objectForName(QLatin1String(id));
    if (!object)
        qFatal("no %s in the markup", id);
    return object;
}

QVariant TestStagescopeWindow::evaluate(const QString &expression) const
{
    QQmlExpression evaluated(qmlContext(m_window), m_window, expression);
    return evaluated.evaluate();
}

QImage TestStagescopeWindow::grabWhenDrawn()
{
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    m_window->requestUpdate();
    frames.wait(2000);
    return m_window->grabWindow();
}

QStringList TestStagescopeWindow::captures() const
{
    return QDir(m_scene->getScreenCapture()->picturesFolder())
        .entryList({"Stagescope_II_capture_*"}, QDir::Files);
}

void TestStagescopeWindow::loadsAtStoredGeometry()
{
    {
        QSettings store("ORVANE", "Stagescope");
        store.setValue("window_x", 60);
        store.setValue("window_y", 40);
        store.setValue("window_width", 900);
        store.setValue("window_height", 620);
    }
    start();
    QVERIFY(m_window);
    QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join('\n')));
    QCOMPARE(m_window->title(), QStringLiteral("Stagescope"));
    QCOMPARE(m_window->geometry(), QRect(60, 40, 900, 620));
    QCOMPARE(m_window->minimumSize(), QSize(400, 300));
    // The stage record reaches the markup through the scene controller.
    QQmlExpression stage(qmlContext(m_window), m_window, "theScene.sceneInfo.size.x");
    QCOMPARE(stage.evaluate().toDouble(), 12.0);

    // Every change reaches the scene controller, which keeps it for the next start.
    m_window->resize(700, 500);
    QTRY_COMPARE(QSize(m_scene->getWinWidth(), m_scene->getWinHeight()), QSize(700, 500));
    m_window->setPosition(80, 70);
    QTRY_COMPARE(QPoint(m_scene->getWinX(), m_scene->getWinY()), QPoint(80, 70));

    m_window->setGeometry(60, 40, 900, 620);
    markup("noConnect")->setProperty("visible", false);
    m_scene->setObjectsModified(true);
    m_window->close();
    QTRY_VERIFY(isOpen("saveBeforeQuit"));
    keepPicture(grabWhenDrawn(), "stagescope-window-save-before-quit");
}

void TestStagescopeWindow::storedSizeWithinTheScreen_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QRect>("kept");

    // On the virtual screen of 1280 x 800, all of it free.
    QTest::newRow("30000 x 30000") << QList<int> {100, 100, 30000, 30000} << QRect(0, 0, 1280, 800);
    QTest::newRow("too wide") << QList<int> {1000, 50, 2000, 500} << QRect(0, 50, 1280, 500);
    QTest::newRow("too high near the right edge")
        << QList<int> {1200, 700, 600, 5000} << QRect(680, 0, 600, 800);
    QTest::newRow("whole screen") << QList<int> {0, 0, 1280, 800} << QRect(0, 0, 1280, 800);
    QTest::newRow("fits") << QList<int> {60, 40, 900, 620} << QRect(60, 40, 900, 620);
    QTest::newRow("least width, too high")
        << QList<int> {100, 100, INT_MIN, 30000} << QRect(100, 0, 400, 800);
}

// A stored size larger than the screen opened a black window of that size,
// gigabytes of framebuffer that the graphics stack refused, and was stored
// again at the end.
void TestStagescopeWindow::storedSizeWithinTheScreen()
{
    QFETCH(QList<int>, stored);
    QFETCH(QRect, kept);
    if (QGuiApplication::primaryScreen()->availableGeometry() != QRect(0, 0, 1280, 800))
        QSKIP("the rows are for a free screen area of 1280 x 800");
    {
        QSettings store("ORVANE", "Stagescope");
        store.setValue("window_x", stored.at(0));
        store.setValue("window_y", stored.at(1));
        store.setValue("window_width", stored.at(2));
        store.setValue("window_height", stored.at(3));
    }
    start();
    QVERIFY(m_window);
    QCOMPARE(m_window->geometry(), kept);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(m_window->geometry()));
    QCOMPARE(QRect(m_scene->getWinX(), m_scene->getWinY(), m_scene->getWinWidth(),
                 m_scene->getWinHeight()),
        m_window->geometry());
    const QImage picture = grabWhenDrawn();
    QCOMPARE(picture.size(), m_window->size() * m_window->devicePixelRatio());
    keepPicture(picture, "stagescope-window-stored-" + QString(QTest::currentDataTag()));
}

void TestStagescopeWindow::quitFlow_data()
{
    QTest::addColumn<bool>("showLoaded");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("askedAgain");

    QTest::newRow("Yes, saved") << true << "Yes" << true << true << false;
    QTest::newRow("Yes, nothing to save into") << false << "Yes" << false << false << true;
    QTest::newRow("No") << true << "No" << true << false << false;
    // One key must not drop the unsaved scene: the program runs on.
    QTest::newRow("Escape") << true << "Escape" << false << false << false;
}

void TestStagescopeWindow::quitFlow()
{
    QFETCH(bool, showLoaded);
    QFETCH(QString, answer);
    start();
    if (showLoaded)
        m_scene->loadContinue("show1");
    const QString objects = m_scene->getPathSave() + "objects.xml";
    markup("noConnect")->setProperty("visible", false);

    m_scene->setObjectsModified(true);
    // The close request is refused; the question comes instead.
    m_window->close();
    QVERIFY(m_window->isVisible());
    QObject *question = markup("saveBeforeQuit");
    QTRY_VERIFY(isOpen("saveBeforeQuit"));

    if (answer == "Escape") {
        QTest::keyClick(m_window, Qt::Key_Escape);
    } else {
        QQuickItem *button = dialogButton(question, answer);
        QVERIFY(button);
        QTest::mouseClick(m_window, Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }

    QFETCH(bool, quits);
    QFETCH(bool, written);
    QFETCH(bool, askedAgain);
    if (quits) {
        QTRY_VERIFY(m_scene->getSceneInfo() == nullptr);
    } else {
        // Asked again after a failed save, until the user says No.
        QTRY_COMPARE(isOpen("saveBeforeQuit"), askedAgain);
        QTest::qWait(300);
        QCOMPARE(isOpen("saveBeforeQuit"), askedAgain);
        QVERIFY(m_scene->getSceneInfo());
        QVERIFY(m_window->isVisible());
    }
    QCOMPARE(showLoaded && QFileInfo::exists(objects), written);
}

void TestStagescopeWindow::quitEndsTheEventLoop()
{
    start();
    QVERIFY(m_scene->isSaved());
    // The window refuses every close request, yet the quit sequence ends
    // the program.
    QTimer::singleShot(0, m_window, [this] { m_window->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!m_scene->getSceneInfo());
}

void TestStagescopeWindow::notices()
{
    start();
    // Not connected at start: once the splash closes, the notice, and the
    // link's sockets are closed.
    QVERIFY(!m_scene->getConnected());
    QTRY_VERIFY(isOpen("splashScreen"));
    QVERIFY(!isOpen("noConnect"));
    markup("splashScreen")->setProperty("visible", false);
    QTRY_VERIFY(isOpen("noConnect"));
    keepPicture(grabWhenDrawn(), "stagescope-no-connect");

    markup("noConnect")->setProperty("visible", false);
    QTRY_VERIFY(!isOpen("noConnect"));
    QSignalSpy errors(m_scene.get(), &SceneManager::errorConnexion);
    m_scene->reinitIP();
    QVERIFY(errors.wait(5000));
    QTRY_VERIFY(isOpen("noConnect"));

    // Only a written capture is announced.
    emit m_scene->capturefinish(false);
    QTest::qWait(100);
    QVERIFY(!isOpen("captureinfo"));
    emit m_scene->capturefinish(true);
    QTRY_VERIFY(isOpen("captureinfo"));

    // The controller's light show changed under unsaved changes.
    emit m_scene->confirmationSave("show2");
    QTRY_VERIFY(isOpen("saveBeforeReload"));
}

void TestStagescopeWindow::networkSettingsAfterNotice_data()
{
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("a failed reconnection after a scene load") << false;
    QTest::newRow("a reconnection after a failed start") << true;
}

// Once the notice "Master program not found" is closed, the network
// settings open again when the link is down at that moment, whatever the
// link was at the last scene load; with the link up they stay shut.
void TestStagescopeWindow::networkSettingsAfterNotice()
{
    QFETCH(bool, reconnects);
    // The controller, on the port the settings name, runs at start and the
    // scene loads over the link; otherwise the link is down from the start.
    QTcpServer controller;
    if (!reconnects)
        QVERIFY(m_controllerTcp->listenOn(controller));
    start();
    QCOMPARE(m_scene->getConnected(), !reconnects);
    QTRY_VERIFY(isOpen("splashScreen"));
    markup("splashScreen")->setProperty("visible", false);
    QObject *settings = markup("ipsettingsUI");
    if (reconnects) {
        QTRY_VERIFY(isOpen("noConnect"));
        markup("noConnect")->setProperty("visible", false);
        QTRY_VERIFY(settings->property("visible").toBool());
        QVERIFY(m_controllerTcp->listenOn(controller));
    } else {
        m_scene->loadContinue("show1");
        QVERIFY(evaluate("connectOK").toBool());
        QTest::qWait(100);
        QVERIFY(!isOpen("noConnect"));
        settings->setProperty("visible", true);
    }
    QTRY_VERIFY(isOpen("ipsettingsUI"));

    // The address as typed in the dialog, then "OK".
    QSignalSpy errors(m_scene.get(), &SceneManager::errorConnexion);
    settings->findChild<QObject *>("addressField")
        ->setProperty("text", reconnects ? "127.0.0.1" : "192.168.");
    QQuickItem *ok = dialogButton(settings, "OK");
    QVERIFY(ok);
    QTest::mouseClick(m_window, Qt::LeftButton, {},
        ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    QTRY_VERIFY(!settings->property("visible").toBool());
    if (reconnects) {
        QVERIFY(!errors.wait(2000));
        QVERIFY(m_scene->getConnected());
        // A notice shown while the link was still down is read afterwards.
        QVERIFY(evaluate("noConnect.open(), true").toBool());
    } else {
        QVERIFY(errors.wait(5000));
        QVERIFY(!m_scene->getConnected());
    }
    QTRY_VERIFY(isOpen("noConnect"));
    // The window reads the link when the notice has closed, its exit
    // transition run.
    QSignalSpy closed(markup("noConnect"), SIGNAL(closed()));
    markup("noConnect")->setProperty("visible", false);
    QVERIFY(closed.wait(2000));
    QTest::qWait(100);
    QCOMPARE(settings->property("visible").toBool(), !reconnects);
    QCOMPARE(evaluate("connectOK").toBool(), reconnects);
}

// The notices' dialog opens over the question before quitting, both modal:
// the wheel scrolls a long notice; the question and the 3D view under them
// stay.
void TestStagescopeWindow::wheelOverNoticeOverQuestion()
{
    start();
    markup("splashScreen")->setProperty("visible", false);
    QTRY_VERIFY(isOpen("noConnect"));
    markup("noConnect")->setProperty("visible", false);
    QTRY_VERIFY(markup("ipsettingsUI")->property("visible").toBool());
    markup("ipsettingsUI")->setProperty("visible", false);
    m_scene->setObjectsModified(true);
    m_window->close();
    QTRY_VERIFY(isOpen("saveBeforeQuit"));
    QVERIFY(evaluate("notice.texts = Array.from({ length: 40 }, (value, index) => "
                     "\"Notice \" + index), notice.open(), true")
                .toBool());
    QTRY_VERIFY(isOpen("notice"));
    QObject *text = markup("notice")->findChild<QObject *>("noticeText");
    QVERIFY(text);
    auto *page = qobject_cast<QQuickItem *>(text)->parentItem();
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    QVERIFY(page);
    grabWhenDrawn();
    QVERIFY(page->property("contentHeight").toReal() > page->height());
    const double camera = evaluate("cam.z").toDouble();

    const QPoint centre
        = page->mapToScene(QPointF(page->width() / 2, page->height() / 2)).toPoint();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QVERIFY(QCoreApplication::sendEvent(m_window, &wheel));
    }
    QTRY_VERIFY(page->property("contentY").toReal() > 0);
    QTest::qWait(100);
    QCOMPARE(evaluate("cam.z").toDouble(), camera);
    QVERIFY(isOpen("saveBeforeQuit"));
}

void TestStagescopeWindow::refusedShowNameNotice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("no name") << ""
                             << "The light show has no name to use as its folder name: nothing "
                                "was saved.";
    QTest::newRow("two folders") << "tour/spring"
                                 << "The light show's name \"tour/spring\" cannot be used as a "
                                    "folder name: nothing was saved.";
}

// The controller's show has a name that is no folder name: the save button
// writes nothing, stays red, and the notice says why.
void TestStagescopeWindow::refusedShowNameNotice()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    start();
    QTRY_VERIFY(isOpen("splashScreen"));
    markup("splashScreen")->setProperty("visible", false);
    QTRY_VERIFY(isOpen("noConnect"));
    // The network settings that follow the notice go too.
    markup("noConnect")->setProperty("visible", false);
    QTRY_VERIFY(markup("ipsettingsUI")->property("visible").toBool());
    markup("ipsettingsUI")->setProperty("visible", false);

    // The show as the link hands it over: a name and no fixtures.
    stagescope::Communication *link = m_scene->getCommunication();
    emit link->SendLightShow(name);
    emit link->SendEndLightShow();
    QVERIFY(!m_scene->showLoading());
    QVERIFY(m_scene->getPathSave().isEmpty());
    m_scene->setObjectsModified(true);
    auto *save = qobject_cast<QQuickItem *>(markup("boutonSave"));
    QVERIFY(save);
    QQmlExpression red(
        qmlContext(m_window), m_window, "Qt.colorEqual(boutonSave.icon.color, \"red\")");
    QTRY_VERIFY(red.evaluate().toBool());

    const QStringList files = QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Stagescope II:  " + text));
    QTest::mouseClick(m_window, Qt::LeftButton, {},
        save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
    QTRY_VERIFY(isOpen("notice"));
    auto *shown = markup("notice")->findChild<QObject *>("noticeText");
    QVERIFY(shown);
    QCOMPARE(shown->property("text").toString(), text);
    QVERIFY(!m_scene->isSaved());
    QVERIFY(red.evaluate().toBool());
    QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    keepPicture(grabWhenDrawn(),
        "stagescope-notice-show-name-" + QString(QTest::currentDataTag()).replace(' ', '-'));
}

void TestStagescopeWindow::captureOfTheWindow()
{
    start();
    const QString pictures = m_scene->getScreenCapture()->picturesFolder();
    QVERIFY(QDir(pictures).removeRecursively());
    QVERIFY(!QFileInfo::exists(pictures));
    // The notice of the missing controller, shown once the splash closes,
    // stays in the picture.
    markup("splashScreen")->setProperty("visible", false);
    QTRY_VERIFY(isOpen("noConnect"));
    QSignalSpy finished(m_scene.get(), &SceneManager::capturefinish);

    m_scene->capturer();
    // What the window shows 200 ms later is what the picture shows; the
    // empty 3D view lets the window's colour through.
    m_window->setColor(QColor(200, 30, 40));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), true);

    const QStringList files = captures();
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(R"(^Stagescope_II_capture_\d{4}(_\d\d){5}\.png$)")
                 .match(files.first())
                 .hasMatch(),
        qPrintable(files.first()));
    const QImage picture(pictures + '/' + files.first());
    QCOMPARE(picture.size(), m_window->size() * m_window->devicePixelRatio());
    QCOMPARE(picture.pixelColor(5, picture.height() - 5), QColor(200, 30, 40));
    QTRY_VERIFY(isOpen("captureinfo"));
    keepPicture(picture, "stagescope-capture-of-itself");
}

void TestStagescopeWindow::twoCapturesInOneSecond()
{
    start();
    QSignalSpy finished(m_scene.get(), &SceneManager::capturefinish);
    const QDir folder(m_scene->getScreenCapture()->picturesFolder());
    // Both fall within one second when asked for early in it. A loaded
    // machine may let that second end between the two: two pictures named
    // after two seconds; then they are asked for again.
    for (int attempt = 1;; ++attempt) {
        for (const QString &file : captures())
            QVERIFY(QFile::remove(folder.filePath(file)));
        finished.clear();
        QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 200, 2000);
        m_scene->capturer();
        m_scene->capturer();
        QTRY_COMPARE(finished.size(), 2);
        const QStringList files = captures();
        const QRegularExpression named(R"(^Stagescope_II_capture_\d{4}(_\d\d){5}\.png$)");
        const bool twoSeconds = files.size() == 2 && attempt < 5
            && named.match(files.at(0)).hasMatch() && named.match(files.at(1)).hasMatch();
        if (!twoSeconds) {
            QCOMPARE(files.size(), 1);
            break;
        }
    }
}

void TestStagescopeWindow::captureWithoutPicturesFolder()
{
    start();
    const QString pictures = m_scene->getScreenCapture()->picturesFolder();
    QDir(pictures).removeRecursively();
    QFile blocker(pictures);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy finished(m_scene.get(), &SceneManager::capturefinish);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Capture failed :  .*\\.png$"));
    m_scene->capturer();
    QVERIFY(finished.wait(5000));
    QTest::qWait(300);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!isOpen("captureinfo"));
    QVERIFY(QFileInfo(pictures).isFile());

    // A capture object that has no window writes nothing either.
    stagescope::ScreenCapture lone(QDir::tempPath() + "/no-window-pictures");
    QSignalSpy loneFinished(&lone, &stagescope::ScreenCapture::finish);
    lone.capturer();
    QCOMPARE(loneFinished.size(), 1);
    QCOMPARE(loneFinished.first().first().toBool(), false);
    QVERIFY(!QFileInfo::exists(lone.picturesFolder()));
}

void TestStagescopeWindow::failingRootEndsWithMinusOne()
{
    QQmlApplicationEngine engine;
    const QUrl url("qrc:/Forms/no-such-root.qml");
    quitWhenRootFails(engine, *QCoreApplication::instance(), url);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*no-such-root.qml.*"));
    engine.load(url);
    QVERIFY(engine.rootObjects().isEmpty());
    QCOMPARE(QCoreApplication::exec(), -1);
}

QTEST_MAIN(TestStagescopeWindow)
#include "tst_stagescope_window.moc"
