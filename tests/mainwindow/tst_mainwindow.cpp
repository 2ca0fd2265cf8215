// The main window loaded as the program loads it, on a real event loop: the
// application's quit request closes the window first, so the closing handler
// asks about unsaved projects and can keep the program running.
#include "App.h"
#include "Startup.h"

#include "TestConfig.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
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

// The main window as main loads it, over an App in its test configuration
// with its user data in dataPath. As in main, App goes after the markup,
// whose last calls reach its handlers.
struct LoadedWindow
{
    explicit LoadedWindow(const QString &dataPath)
    {
        app = std::make_unique<App>(qobject_cast<QApplication *>(QCoreApplication::instance()),
            &engine, testConfig(dataPath));
        registerDrawingItems();
        publishHandlers(engine.rootContext(), *app);
        engine.load(QUrl("qrc:/main.qml"));
        if (engine.rootObjects().size() == 1)
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    }

    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawerQuit_data();
    void drawerQuit();
    void channelFolderIcons();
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
    LoadedWindow loaded(data.path());
    closeWindowsOnQuit(loaded.engine, *QCoreApplication::instance());
    QQuickWindow *window = loaded.window;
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

// The channel editor's folder list, in the window as the program loads it:
// every entry shows its folder's icon from the library.
void TestMainWindow::channelFolderIcons()
{
    QSettings().clear();
    QTemporaryDir data;
    const QString show = data.path() + "/LightShows/default/";
    QVERIFY(QDir().mkpath(show + "fixtures"));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(show + "fixtures/Head.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Model brand=\"Acme\" category=\"Test\">"
        "<Mode name=\"Standard\"><Channels><Channel name=\"pan\" path=\"moving/\"/>"
        "<Channel name=\"tilt\" path=\"moving/\"/></Channels></Mode></Model>\n"));
    QVERIFY(write(show + "fixtures.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures><Fixture><Address>1</Address>"
        "<Universe>1</Universe><ArtNetIp></ArtNetIp><Name>Spot</Name>"
        "<Model mode=\"Standard\">Head</Model><Id>101</Id></Fixture></Fixtures>\n"));
    LoadedWindow loaded(data.path());
    QQuickWindow *window = loaded.window;
    QVERIFY(window);
    const auto evaluate = [window](const QString &expression) {
        QQmlExpression run(qmlContext(window), window, expression);
        const QVariant result = run.evaluate();
        if (run.hasError())
            qWarning() << expression << run.error().toString();
        return result;
    };
    QTest::qWait(500);
    evaluate(
        "fixturesMain.init(); fixturesMain.setCurrentRow(0, true); fixturesMain.editProfile()");
    QTRY_VERIFY(evaluate("dialogFormLoader.item.opened").toBool());
    evaluate("dialogFormLoader.item.fixturesChannels.channelsList.edit(1)");
    const QString editor = "dialogFormLoader.item.fixturesChannels.fixturesEditChannel";
    QTRY_VERIFY(evaluate(editor + ".opened").toBool());
    // The library is browsed a while after the editor opened, as a user
    // would.
    QTest::qWait(500);

    // Every entry of a view of the editor shows its icon.
    const auto checkIcons = [](QQuickItem *view, const char *iconName) {
        QVERIFY(view);
        const int count = view->property("count").toInt();
        QVERIFY(count > 1);
        for (int i = 0; i < count; ++i) {
            QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 2));
            QQuickItem *entry = nullptr;
            QTRY_VERIFY(QMetaObject::invokeMethod(
                            view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i))
                && entry);
            auto *icon = entry->findChild<QQuickItem *>(iconName);
            QVERIFY(icon);
            QVERIFY2(!icon->property("image").value<QImage>().isNull(),
                qPrintable(QStringLiteral("%1 %2").arg(iconName).arg(i)));
        }
    };
    checkIcons(evaluate(editor + ".form.channelIconsList").value<QQuickItem *>(), "cellIcon");
    if (QTest::currentTestFailed())
        return;
    // A cell chosen later shows its icon as the channel's.
    QTest::qWait(300);
    evaluate(editor + ".chooseCell(1)");
    QVERIFY(!evaluate(editor + ".form.icon.image").value<QImage>().isNull());

    const QString box = editor + ".form.channelDir";
    evaluate(box + ".popup.open()");
    QTRY_VERIFY(evaluate(box + ".popup.opened").toBool());
    checkIcons(evaluate(box + ".popup.contentItem").value<QQuickItem *>(), "folderIcon");
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
