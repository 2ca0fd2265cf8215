// The main window loaded as the program loads it, on a real event loop: the
// application's quit request closes the window first, so the closing handler
// asks about unsaved projects and can keep the program running; the
// platform's file and folder dialogs leave nothing behind when they close.
#include "App.h"
#include "FileDialogWatch.h"
#include "Startup.h"

#include "TestConfig.h"
#include "TestFiles.h"
#include "WidgetFileDialog.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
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

    // Runs an expression of the window's markup.
    QVariant evaluate(const QString &expression) const
    {
        QQmlExpression run(qmlContext(window), window, expression);
        const QVariant result = run.evaluate();
        if (run.hasError())
            qWarning() << expression << run.error().toString();
        return result;
    }

    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

// The show "default" of a data folder: one fixture "Spot" of the model
// "Head", whose pan and tilt channels show icons of the library's "moving"
// folder.
bool writeShow(const QString &dataPath)
{
    const QString show = dataPath + "/LightShows/default/";
    return QDir().mkpath(show + "fixtures")
        && writeFile(show + "fixtures/Head.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Model brand=\"Acme\" category=\"Test\">"
            "<Mode name=\"Standard\"><Channels><Channel name=\"pan\" path=\"moving/\"/>"
            "<Channel name=\"tilt\" path=\"moving/\"/></Channels></Mode></Model>\n")
        && writeFile(show + "fixtures.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures><Fixture><Address>1</Address>"
            "<Universe>1</Universe><ArtNetIp></ArtNetIp><Name>Spot</Name>"
            "<Model mode=\"Standard\">Head</Model><Id>101</Id></Fixture></Fixtures>\n");
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawerQuit_data();
    void drawerQuit();
    void channelFolderIcons();
    void dialogLeavesNothing_data();
    void dialogLeavesNothing();
};

void TestMainWindow::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    // As main does.
    FileDialogWatch::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestMainWindow::drawerQuit_data()
{
    // "marked": the project marked unsaved; "typed": a duration typed on
    // the generator screen and left without Return.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");

    QTest::newRow("nothing unsaved") << QString() << QString() << true;
    QTest::newRow("unsaved, No") << QString("marked") << QString("no") << true;
    QTest::newRow("unsaved, Yes") << QString("marked") << QString("accept") << false;
    QTest::newRow("a duration typed without Return, No")
        << QString("typed") << QString("no") << true;
}

void TestMainWindow::drawerQuit()
{
    QFETCH(QString, edit);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    const bool unsaved = !edit.isEmpty();

    QSettings().clear();
    QTemporaryDir data;
    QVERIFY(writeShow(data.path()));
    LoadedWindow loaded(data.path());
    closeWindowsOnQuit(loaded.engine, *QCoreApplication::instance());
    QQuickWindow *window = loaded.window;
    QVERIFY(window);
    QObject *generator = part(window, "generatorMain");
    QObject *question = part(generator, "messageNotSaved");
    QVERIFY(generator && question);
    if (edit == "typed") {
        loaded.evaluate("dialogFormLoader.item.close(); switchModule(4, 4); "
                        "generatorMain.createSelectedFixtures(['101']); _2dview.close()");
        window->requestActivate();
        QTRY_VERIFY(QGuiApplication::focusWindow() == window);
        QTRY_VERIFY(!loaded.evaluate("_2dview.visible").toBool());
        loaded.evaluate("generatorMain.durationField.forceActiveFocus(); "
                        "generatorMain.durationField.selectAll()");
        QTest::keyClick(window, Qt::Key_7);
        QVERIFY(loaded.evaluate("generatorMain.durationField.activeFocus").toBool());
    }
    generator->setProperty("toBeSaved", edit == "marked");

    // The drawer's Quit, once the loop runs.
    QTimer::singleShot(0, window, [window] {
        QMetaObject::invokeMethod(
            part(window, "drawerMenu"), "activate", Q_ARG(QVariant, QVariant(10)));
    });
    // A quit ends the loop before this; a loaded machine may take its time.
    // After an answer that keeps the program, it must still run a while on.
    bool stillRunning = false;
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, window, [&] {
        stillRunning = window->isVisible();
        QCoreApplication::exit(kStuck);
    });
    stuck.start(60000);
    bool askedWhileRunning = false;
    int durationAsked = 0;
    // Answered as soon as the question shows, as a user would.
    QTimer answering;
    answering.setInterval(20);
    if (unsaved) {
        connect(&answering, &QTimer::timeout, window, [&] {
            if (!question->property("visible").toBool())
                return;
            answering.stop();
            askedWhileRunning = window->isVisible();
            durationAsked
                = loaded.evaluate("generatorFormHandler.getProjectData().duration").toInt();
            if (answer == "no") {
                // Only the No button throws the project away.
                QQmlExpression click(
                    qmlContext(question), question, "standardButton(Dialog.No).clicked()");
                click.evaluate();
            } else {
                QMetaObject::invokeMethod(question, answer.toLatin1().constData());
            }
            if (!ends)
                stuck.start(3000);
        });
        answering.start();
    }

    const int result = QCoreApplication::exec();
    QCOMPARE(askedWhileRunning, unsaved);
    // The typed value is the edit asked about.
    if (edit == "typed")
        QCOMPARE(durationAsked, 7000);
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
    QVERIFY(writeShow(data.path()));
    LoadedWindow loaded(data.path());
    QQuickWindow *window = loaded.window;
    QVERIFY(window);
    const auto evaluate
        = [&loaded](const QString &expression) { return loaded.evaluate(expression); };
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

void TestMainWindow::dialogLeavesNothing_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("way");

    QTest::newRow("Export: a folder's whole path typed, Enter") << "export"
                                                                << "typed";
    QTest::newRow("Import external: a folder clicked, Choose") << "import"
                                                               << "buttons";
    QTest::newRow("Export: closed by the screen") << "export"
                                                  << "reject";
    QTest::newRow("Model picture: a file's whole path typed, Enter") << "picture"
                                                                     << "typed";
}

// A file or folder dialog of the window as the program loads it, on a
// display (with or without a window manager), closed in each way a user or
// a screen closes it: afterwards the window alone is on screen (the
// completion list that typing opened went with the dialog) and has the
// keyboard, so that Escape closes the screen the dialog was opened from.
// The picture's folder, not the one on view, is remembered. Opened again,
// the dialog's name field is empty.
void TestMainWindow::dialogLeavesNothing()
{
    QFETCH(QString, dialog);
    QFETCH(QString, way);

    QSettings().clear();
    QTemporaryDir data;
    QVERIFY(writeShow(data.path()));
    // A light show outside the program's folder, holding a picture; its
    // name holds what a URL escapes.
    const QString outside = data.path() + "/outside";
    const QString name = "Tour #2 at 50%";
    const QString folder = outside + '/' + name;
    QVERIFY(QDir().mkpath(folder + "/fixtures"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(folder + "/picture.png"));
    LoadedWindow loaded(data.path());
    QQuickWindow *window = loaded.window;
    QVERIFY(window);
    // Without a window manager, a window takes the keyboard when it asks.
    window->requestActivate();
    QTRY_VERIFY(QGuiApplication::focusWindow() == window);

    // The screen, and the dialog on it.
    QString screen = "dialogFormLoader.item";
    QString wrapper;
    if (dialog == "picture") {
        loaded.evaluate(
            "fixturesMain.init(); fixturesMain.setCurrentRow(0, true); fixturesMain.editProfile()");
        wrapper = screen + ".fixturesProperties.fileDialog";
    } else {
        loaded.evaluate("openLightShow()");
        wrapper = screen + (dialog == "export" ? ".folderDialogExport" : ".folderDialogImport");
    }
    QTRY_VERIFY(loaded.evaluate(screen + ".opened").toBool());
    const QPointer<QObject> screenItem = loaded.evaluate(screen).value<QObject *>();
    if (way == "buttons") {
        loaded.evaluate(
            wrapper + ".currentFolder = '" + QUrl::fromLocalFile(outside).toString() + "'");
    }
    loaded.evaluate(wrapper + ".open()");
    QFileDialog *shown = nullptr;
    QTRY_VERIFY((shown = WidgetFileDialog::shown()));
    QTRY_VERIFY(QGuiApplication::focusWindow() == shown->windowHandle());

    const QString chosen = dialog == "picture" ? folder + "/picture.png" : folder;
    if (way == "typed") {
        // Typed while another folder is on view, and taken with Enter as the
        // completion list shows.
        QVERIFY(shown->directory().absolutePath() != folder);
        bool listShown = false;
        QVERIFY(WidgetFileDialog::typeAndEnter(shown, chosen, &listShown));
        QVERIFY(listShown);
    } else if (way == "buttons") {
        QTRY_VERIFY2(WidgetFileDialog::listedNames(shown).contains(name),
            qPrintable(WidgetFileDialog::listedNames(shown).join(" | ")));
        QVERIFY(WidgetFileDialog::clickRow(shown, name, false));
        QVERIFY(WidgetFileDialog::accept(shown));
    } else {
        loaded.evaluate(wrapper + ".reject()");
    }
    QTRY_VERIFY(!WidgetFileDialog::shown());

    // What the screen made of the choice.
    QTRY_VERIFY(!loaded.evaluate("busyIndicatorPopup.visible").toBool());
    const QString show = loaded.evaluate("appFormHandler.getLightShowName()").toString();
    if (dialog == "export") {
        QTRY_COMPARE(QFileInfo::exists(folder + '/' + show + "/fixtures.xml"), way != "reject");
    } else if (dialog == "import") {
        QTRY_VERIFY(QFileInfo::exists(data.path() + "/LightShows/" + name + "/fixtures"));
    } else {
        QTRY_VERIFY(QFileInfo::exists(data.path() + "/LightShows/default/fixtures/Head.png"));
        QCOMPARE(loaded.evaluate("settings.lastImagePath").toString(),
            QUrl::fromLocalFile(folder).toString());
    }

    const auto nothingLeft = [&] {
        QTRY_COMPARE(WidgetFileDialog::visibleWindows(), QList<QWindow *> {window});
        QTRY_VERIFY(QGuiApplication::focusWindow() == window);
    };
    nothingLeft();
    if (QTest::currentTestFailed())
        return;
    // A picture of the whole display once the dialog has closed.
    const QString pictures = qEnvironmentVariable("CORVALUX_SCREENSHOTS");
    if (way == "typed" && !pictures.isEmpty()) {
        QVERIFY(window->screen()->grabWindow(0).save(
            pictures + "/corvalux-" + dialog + "-dialog-closed.png"));
    }

    // Opened again: on the folder it opens on, with nothing in its name
    // field; Escape closes it and leaves nothing either.
    loaded.evaluate(wrapper + ".open()");
    QTRY_VERIFY((shown = WidgetFileDialog::shown()));
    auto *field = shown->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(field);
    QCOMPARE(field->text(), QString());
    if (dialog == "picture")
        QTRY_COMPARE(shown->directory().absolutePath(), folder);
    else if (way == "buttons")
        QTRY_COMPARE(shown->directory().absolutePath(), outside);
    // A folder dialog's Choose takes the folder on view, nothing of the last
    // time.
    if (dialog != "picture")
        QCOMPARE(shown->selectedFiles(), QStringList {shown->directory().absolutePath()});
    QTRY_VERIFY(QGuiApplication::focusWindow() == shown->windowHandle());
    QVERIFY(WidgetFileDialog::pressKey(Qt::Key_Escape));
    QTRY_VERIFY(!WidgetFileDialog::shown());
    nothingLeft();

    // The window takes the next key: Escape closes the screen.
    QVERIFY(screenItem && screenItem->property("opened").toBool());
    QVERIFY(WidgetFileDialog::pressKey(Qt::Key_Escape));
    QTRY_VERIFY(!screenItem || !screenItem->property("visible").toBool());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
