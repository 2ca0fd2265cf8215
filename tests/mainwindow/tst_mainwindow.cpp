// The main window loaded as the program loads it, on a real event loop: the
// application's quit request closes the window first, so the closing handler
// asks about unsaved projects and can keep the program running.
#include "App.h"
#include "Startup.h"

#include "TestConfig.h"
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {
QObject *part(QObject *root, const char *name)
{
    return root->property(name).value<QObject *>();
}

// Ends a loop that nothing else ends, so a fault fails instead of hanging.
constexpr int kStuck = 99;
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawerQuit_data();
    void drawerQuit();
};

void TestMainWindow::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestMainWindow::drawerQuit_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");

    QTest::newRow("nothing unsaved") << false << QString() << true;
    QTest::newRow("unsaved, No") << true << QString("no") << true;
    QTest::newRow("unsaved, Yes") << true << QString("accept") << false;
}

void TestMainWindow::drawerQuit()
{
    QFETCH(bool, unsaved);
    QFETCH(QString, answer);
    QFETCH(bool, ends);

    QSettings().clear();
    QTemporaryDir data;
    AppConfig config = testConfig(data.path());

    // As in main: App goes after the markup, whose last calls reach its
    // handlers.
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    app = std::make_unique<App>(
        qobject_cast<QApplication *>(QCoreApplication::instance()), &engine, config);
    registerDrawingItems();
    publishHandlers(engine.rootContext(), *app);
    engine.load(QUrl("qrc:/main.qml"));
    closeWindowsOnQuit(engine, *QCoreApplication::instance());
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    QObject *generator = part(window, "generatorMain");
    QObject *question = part(generator, "messageNotSaved");
    QVERIFY(generator && question);
    generator->setProperty("toBeSaved", unsaved);

    // The drawer's Quit, once the loop runs.
    QTimer::singleShot(0, window, [window] {
        QMetaObject::invokeMethod(
            part(window, "drawerMenu"), "activate", Q_ARG(QVariant, QVariant(10)));
    });
    bool askedWhileRunning = false;
    if (unsaved) {
        QTimer::singleShot(1500, window, [&] {
            askedWhileRunning = window->isVisible() && question->property("visible").toBool();
            if (answer == "no") {
                // Only the No button throws the project away.
                QQmlExpression click(
                    qmlContext(question), question, "standardButton(Dialog.No).clicked()");
                click.evaluate();
            } else {
                QMetaObject::invokeMethod(question, answer.toLatin1().constData());
            }
        });
    }
    bool stillRunning = false;
    QTimer::singleShot(3000, window, [&] {
        stillRunning = window->isVisible();
        QCoreApplication::exit(kStuck);
    });

    const int result = QCoreApplication::exec();
    QCOMPARE(askedWhileRunning, unsaved);
    if (ends) {
        QCOMPARE(result, 0);
        QVERIFY(!window->isVisible());
        // The close wrote the window state.
        QCOMPARE(part(window, "settings")->property("window_visibility").toInt(), 2);
    } else {
        QCOMPARE(result, kStuck);
        QVERIFY2(stillRunning, "the program runs on after Yes");
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
