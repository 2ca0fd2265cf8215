// What the visualiser's window shows of texts it did not write itself, on a
// virtual X server with software OpenGL, against a controller played by the
// test on loopback: names from the show's scene files and from the light
// show the controller sends are drawn as typed and fetch nothing, and a
// value a field refuses gives way to the value in effect once the field is
// left.

#include "FakeController.h"
#include "FileDialogWatch.h"
#include "LightManager.h"
#include "PlainTexts.h"
#include "Profile.h"
#include "Program.h"
#include "Projecteur.h"
#include "RenderTypes.h"
#include "SceneManager.h"
#include "TestFiles.h"
#include "WidgetFileDialog.h"

#include <QDir>
#include <QNetworkProxy>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <memory>
#include <utility>

using stagescope::SceneManager;

namespace {

QStringList s_markupWarnings;
QtMessageHandler s_previous = nullptr;

// Warnings that name a file of the markup.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String("qrc:/")))
        s_markupWarnings << message;
    s_previous(type, context, message);
}

QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

// An item under root by its object name, through the items each shows (a
// view's delegates are not among its children).
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A part of a screen (an item or a popup) by its object name.
QQuickItem *part(QObject *screen, const QString &name)
{
    if (auto *found = screen->findChild<QQuickItem *>(name))
        return found;
    auto *item = qobject_cast<QQuickItem *>(screen);
    return findItem(item ? item : screen->property("contentItem").value<QQuickItem *>(), name);
}

QByteArray xml(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A web server on loopback that counts who reaches it: nothing of the
// window may.
struct WebServer
{
    WebServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                requests << QStringLiteral("a connection");
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    requests << QString::fromUtf8(socket->readLine()).trimmed();
                });
            }
        });
    }

    QTcpServer server;
    QStringList requests;
};

// The show of the test: three decor objects, three fixtures of three
// models and three groups, each group holding one object and one fixture,
// all named after the same three names.
struct Show
{
    QString name;
    QStringList names;
    QStringList keys;

    QString folder() const { return home() + "LightShows/" + name + "/Stagescope/"; }

    bool writeSceneFiles() const
    {
        const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QByteArray objects = header + "<Scene>";
        QByteArray groups = header + "<Root><Groups>";
        for (int i = 0; i < names.size(); ++i) {
            objects += "<Object Path=\"boxes/crate\" NameObject=\"" + xml(names.at(i))
                + "\" Texture=\"0\" Position=\"" + QByteArray::number(2 * i - 2)
                + "|0|1\" Rotation=\"0|0|0\" RotationGroupe=\"0|0|0\" Scale=\"1|1|1\" "
                  "Color=\"150|110|60\"/>";
            groups += "<Group Name=\"" + xml(names.at(i)) + "\" ShortCut=\"" + xml(keys.at(i))
                + "\" Objects=\"" + xml(names.at(i)) + "|" + fixtureId(i) + "|\"/>";
        }
        return writeFile(folder() + "objects.xml", objects + "</Scene>\n")
            && writeFile(folder() + "groups.xml", groups + "</Groups></Root>\n");
    }

    static QByteArray fixtureId(int i) { return QByteArray::number(101 + i); }

    // The light show as the controller sends it: model i and fixture i
    // bear name i.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> lines {"LIGHTSHOW|" + name.toUtf8(), "UNIVERSES|1"};
        for (const QString &model : names)
            lines << "MODEL|<Model name=\"" + xml(model)
                    + "\"><View><Type>VIEW_TYPE_HEAD</Type></View><Channels><Channel "
                      "name=\"dimmer\"/><Channel name=\"pan\"/><Channel name=\"tilt\"/>"
                      "</Channels></Model>";
        for (int i = 0; i < names.size(); ++i)
            lines << "FIXTURE|<Fixture><Address>" + QByteArray::number(1 + 3 * i)
                    + "</Address><Universe>1</Universe><Name>" + xml(names.at(i)) + "</Name><Model>"
                    + xml(names.at(i)) + "</Model><Id>" + fixtureId(i) + "</Id></Fixture>";
        lines << "COLORS|<Colors><Color name=\"red\">#ff0000</Color></Colors>"
              << "END_LIGHTSHOW";
        return lines;
    }
};

// A picture of the whole window, kept when STAGESCOPE_SCREENSHOTS names a
// folder.
void keepPicture(QQuickWindow *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    window->requestUpdate();
    frames.wait(2000);
    QDir().mkpath(folder);
    QVERIFY(window->grabWindow().save(folder + '/' + name + ".png"));
}

} // namespace

class TestStagescopeTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void namesShowAsTyped();
    void refusedValueGivesWay_data();
    void refusedValueGivesWay();
    void fileDialogTakesAnyName_data();
    void fileDialogTakesAnyName();

public slots:
    // Keeps the text of the field that told of a change.
    void recordText() { m_texts << sender()->property("text").toString(); }

private:
    QStringList m_texts;
    // The window as the program starts it, once the controller has sent
    // the show.
    void start(const Show &show);
    QObject *markup(const char *id) const;
    QVariant evaluate(QObject *scope, const QString &expression) const;
    QVariant evaluate(const QString &expression) const { return evaluate(m_window, expression); }
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);
    // The text items of the window and its popups that are not plain.
    QStringList notPlain() const { return PlainTexts::notPlain(m_window); }

    WebServer m_web;
    std::unique_ptr<FakeController> m_controller;
    std::unique_ptr<SceneManager> m_scene;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestStagescopeTexts::initTestCase()
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // As main does.
    FileDialogWatch::install(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    stagescope::registerRenderTypes();
    s_previous = qInstallMessageHandler(collectWarnings);
    QVERIFY(m_web.server.isListening());
}

void TestStagescopeTexts::cleanupTestCase()
{
    qInstallMessageHandler(s_previous);
}

void TestStagescopeTexts::init()
{
    QDir(home()).removeRecursively();
    QSettings("ORVANE", "Stagescope").clear();
    QSettings store("ORVANE", "Stagescope");
    store.setValue("window_x", 0);
    store.setValue("window_y", 0);
    store.setValue("window_width", 1024);
    store.setValue("window_height", 640);
}

void TestStagescopeTexts::cleanup()
{
    m_engine.reset();
    m_scene.reset();
    m_controller.reset();
    m_window = nullptr;
    // Whatever the window did, nothing reached the web server.
    const QStringList requests = std::exchange(m_web.requests, {});
    QVERIFY2(requests.isEmpty(), qPrintable("the web server was reached: " + requests.join(", ")));
}

void TestStagescopeTexts::start(const Show &show)
{
    m_controller = std::make_unique<FakeController>();
    m_controller->writeSettings();
    QVERIFY(show.writeSceneFiles());
    m_scene = std::make_unique<SceneManager>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    stagescope::publishObjects(m_engine->rootContext(), *m_scene);
    s_markupWarnings.clear();
    m_engine->load(stagescope::kMainMarkup);
    m_window = stagescope::setUpMainWindow(*m_engine, *m_scene);
    QVERIFY(m_window);
    m_window->requestActivate();
    // A loaded machine may take long to map the window and hand it the keys,
    // and to start talking to the controller.
    QVERIFY(QTest::qWaitForWindowActive(m_window, 30000));
    QVERIFY(m_controller->waitRequests(1, 30000));
    m_controller->sendLines(show.lines());
    QVERIFY(m_controller->waitGreeting(30000));
    QTRY_COMPARE(m_scene->getLighting()->getNbLights(), show.names.size());
    QTRY_COMPARE(evaluate("sceneRoot.instances.length").toInt(), show.names.size());
    // The splash screen, open from the start, goes.
    QObject *splash = markup("splashScreen");
    QTRY_VERIFY(splash->property("opened").toBool());
    splash->setProperty("visible", false);
    QTRY_VERIFY(!splash->property("visible").toBool());
}

QObject *TestStagescopeTexts::markup(const char *id) const
{
    QObject *object = qmlContext(m_window)->objectForName(QLatin1String(id));
    if (!object)
        qFatal("no %s in the markup", id);
    return object;
}

QVariant TestStagescopeTexts::evaluate(QObject *scope, const QString &expression) const
{
    QQmlExpression run(qmlContext(scope), scope, expression);
    const QVariant result = run.evaluate();
    if (run.hasError())
        qWarning() << expression << run.error().toString();
    return result;
}

void TestStagescopeTexts::click(QQuickItem *item, Qt::MouseButton button)
{
    QVERIFY(item);
    // A layout places an item that has just been shown when it is polished,
    // before the next frame; until then the item is not where the click
    // goes. A frame already on its way says nothing of that: wait for the
    // polish of the item and of everything that places it.
    for (const QQuickItem *placed = item; placed; placed = placed->parentItem())
        QVERIFY(QQuickTest::qWaitForPolish(placed, 30000));
    QTest::mouseClick(m_window, button, {},
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// A show whose show, group, object, fixture and model names look like
// markup, one with a web address among them, and whose group keys include
// "&": every screen that shows them draws them as typed, nothing reaches
// the web server, and the groups find their members by those names.
void TestStagescopeTexts::namesShowAsTyped()
{
    const QString address
        = QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\">").arg(m_web.server.serverPort());
    const Show show {
        QStringLiteral("A & B <b>x<b>"), {address, "<b>x</b>", "A & B"}, {"a", "&", ""}};
    start(show);
    QCOMPARE(markup("labelName")->property("text").toString(), "  " + show.name);
    // The lights keep the names the controller gave them and find their
    // models by theirs.
    QStringList lightNames;
    QStringList modelNames;
    for (const auto &light : m_scene->getLighting()->lights()) {
        lightNames << light->name();
        modelNames << (light->profile() ? light->profile()->name() : QString());
    }
    QCOMPARE(lightNames, show.names);
    QCOMPARE(modelNames, show.names);

    // The groups panel: a row per group, its name and key as typed.
    click(qobject_cast<QQuickItem *>(markup("buttonGroupe")));
    QTRY_VERIFY(markup("listeObjects")->property("visible").toBool());
    auto *panel = qobject_cast<QQuickItem *>(markup("listeObjects"));
    for (int row = 0; row < show.names.size(); ++row) {
        QQuickItem *rowItem = nullptr;
        QTRY_VERIFY((rowItem = findItem(panel, QStringLiteral("groupRow%1").arg(row))));
        const QList<QQuickItem *> labels
            = rowItem->property("contentItem").value<QQuickItem *>()->childItems();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0)->property("text").toString(), show.names.at(row));
        QCOMPARE(labels.at(1)->property("text").toString(), show.keys.at(row));

        // Choosing the row selects its object and its fixture.
        click(rowItem);
        QTRY_COMPARE(evaluate("sceneRoot.listeSelected.map(node => node.nameId)").toStringList(),
            (QStringList {show.names.at(row), Show::fixtureId(row)}));
        if (row == 0) {
            QTest::qWait(300);
            QVERIFY2(m_web.requests.isEmpty(),
                qPrintable("the web server was reached: " + m_web.requests.join(", ")));
            keepPicture(m_window, "stagescope-names-groups");
        }
    }
    QVERIFY2(notPlain().isEmpty(), qPrintable(notPlain().join('\n')));

    // The key "&" selects its group.
    QTRY_VERIFY(m_window->isActive());
    QTest::keyClick(m_window, '&');
    QTRY_COMPARE(evaluate("sceneRoot.listeSelected.map(node => node.nameId)").toStringList(),
        (QStringList {show.names.at(1), Show::fixtureId(1)}));

    // The group's dialog shows its name and its key, the key list too.
    QQuickItem *secondRow = findItem(panel, "groupRow1");
    click(secondRow, Qt::RightButton);
    QQuickItem *edit = nullptr;
    QTRY_VERIFY((edit = panel->findChild<QQuickItem *>("editGroupItem")) && edit->isVisible()
        && edit->height() > 0);
    QTest::qWait(300);
    click(edit);
    QObject *dialog = panel->findChild<QObject *>("groupDialog");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(
        dialog->findChild<QObject *>("nameGrp")->property("text").toString(), show.names.at(1));
    auto *keys = dialog->findChild<QQuickItem *>("shortcutCombo");
    QCOMPARE(keys->property("displayText").toString(), "&");
    QTest::qWait(300);
    keepPicture(m_window, "stagescope-names-group-dialog");
    click(keys);
    auto *keyList = keys->property("popup").value<QObject *>();
    QTRY_VERIFY(keyList->property("opened").toBool());
    auto *keyView = keyList->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(keyView && keyView->property("count").toInt() > 1);
    QQuickItem *keyEntry = nullptr;
    QMetaObject::invokeMethod(
        keyView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, keyEntry), Q_ARG(int, 0));
    QVERIFY(keyEntry);
    QCOMPARE(keyEntry->property("text").toString(), "&");
    QVERIFY2(notPlain().isEmpty(), qPrintable(notPlain().join('\n')));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!keyList->property("visible").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // A show name that is no folder name: the notice that tells so quotes
    // it as typed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unusable light show name"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be used as a folder name"));
    m_controller->sendLines({"LIGHTSHOW|" + address.toUtf8(), "END_LIGHTSHOW"});
    QTRY_COMPARE(markup("labelName")->property("text").toString(), "  " + address);
    m_scene->setObjectsModified(true);
    click(qobject_cast<QQuickItem *>(markup("boutonSave")));
    QTRY_VERIFY(markup("notice")->property("opened").toBool());
    QCOMPARE(markup("notice")->findChild<QObject *>("noticeText")->property("text").toString(),
        QStringLiteral("The light show's name \"%1\" cannot be used as a folder name: nothing "
                       "was saved.")
            .arg(address));
    QVERIFY2(notPlain().isEmpty(), qPrintable(notPlain().join('\n')));

    QTest::qWait(300);
    QVERIFY2(s_markupWarnings.isEmpty(), qPrintable(s_markupWarnings.join('\n')));
}

void TestStagescopeTexts::refusedValueGivesWay_data()
{
    // How the screen is opened, the markup object whose part the field
    // is, the field and another control of the screen, a text the field
    // refuses, what holds the field's value (evaluated in the field's own
    // scope), and where the value in effect may change afterwards, with
    // the text the field then shows.
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("changed");

    struct Field
    {
        const char *name;
        const char *opening;
        const char *screen;
        const char *field;
        const char *other;
        const char *typed;
        const char *setting;
        const char *change = "";
        const char *changed = "";
    };
    const Field fields[] = {
        {"stage width", "rectscene.visible = true", "rectscene", "fieldWidth", "fieldDepth", "-",
            "theScene.sceneInfo.size.x", "theScene.sceneInfo.size = Qt.vector3d(10, 6, 7)",
            "10.00"},
        {"texture repeat", "rectscene.visible = true", "rectscene", "repeatX0", "repeatY0", "25",
            "theScene.sceneInfo.solU"},
        {"texture repeat emptied", "rectscene.visible = true", "rectscene", "repeatX0", "repeatY0",
            "", "theScene.sceneInfo.solU"},
        {"truss length", "trussCreator.visible = true", "trussCreator", "spinHor", "nameGrp", ".",
            "value"},
        {"truss length beyond its range", "trussCreator.visible = true", "trussCreator", "spinHor",
            "nameGrp", "500", "value"},
        {"position", "listeObjects.selectionnerGroupe(0, true)", "tools", "spinHor", "spinVert",
            "-", "sceneRoot.listeSelected.map(node => node.position.x).join()"},
        {"position emptied", "listeObjects.selectionnerGroupe(0, true)", "tools", "spinHor",
            "spinVert", "", "sceneRoot.listeSelected.map(node => node.position.x).join()"},
        {"colour",
            "listeObjects.selectionnerGroupe(0, true); "
            "tools.showColor(tools.lastSelected().couleur)",
            "tools", "idred", "idgreen", "",
            "sceneRoot.listeSelected.map(node => node.couleur.toString()).join()"},
        {"colour beyond its range",
            "listeObjects.selectionnerGroupe(0, true); "
            "tools.showColor(tools.lastSelected().couleur)",
            "tools", "idred", "idgreen", "300",
            "sceneRoot.listeSelected.map(node => node.couleur.toString()).join()"},
    };
    for (const Field &field : fields) {
        for (const char *way : {"Enter", "Tab", "click"}) {
            QTest::addRow("%s, %s", field.name, way)
                << field.opening << field.screen << field.field << field.other << field.typed
                << field.setting << field.change << field.changed;
        }
    }
}

// A refused text is in the field while it is typed; once the field is
// left, the field shows the value in effect again and that value holds.
void TestStagescopeTexts::refusedValueGivesWay()
{
    QFETCH(QString, opening);
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, other);
    QFETCH(QString, typed);
    QFETCH(QString, setting);
    const QString way = QString::fromLatin1(QTest::currentDataTag()).section(", ", -1);
    start({QStringLiteral("Refused"), {"crate_1", "crate_2"}, {"a", "b"}});
    if (QTest::currentTestFailed())
        return;

    evaluate(opening);
    QObject *owner = markup(qPrintable(screen));
    QQuickItem *control = part(owner, field);
    QQuickItem *elsewhere = part(owner, other);
    QVERIFY(control && elsewhere);
    // Clicks go where the field is once the screen has come in (and click
    // waits for it to be laid out).
    if (owner->inherits("QQuickPopup"))
        QTRY_VERIFY(owner->property("opened").toBool());
    QTRY_VERIFY(control->isVisible() && control->width() > 0);
    // A spin box is typed into through its text input.
    auto *input = control->inherits("QQuickSpinBox")
        ? control->property("contentItem").value<QQuickItem *>()
        : control;
    const QString shown = input->property("text").toString();
    const QVariant inEffect = evaluate(control, setting);
    QVERIFY(!shown.isEmpty());

    click(input);
    QTRY_VERIFY(input->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    for (const QChar c : typed)
        QTest::keyClick(m_window, c.toLatin1());
    QCOMPARE(input->property("text").toString(), typed);

    // From here on, every text the field shows is the value in effect: the
    // screen's handlers are handed no text in between.
    m_texts.clear();
    const QMetaMethod textChanged
        = input->metaObject()->method(input->metaObject()->indexOfSignal("textChanged()"));
    const QMetaObject::Connection recording = connect(
        input, textChanged, this, metaObject()->method(metaObject()->indexOfSlot("recordText()")));
    if (way == "Enter")
        QTest::keyClick(m_window, Qt::Key_Return);
    else if (way == "Tab")
        QTest::keyClick(m_window, Qt::Key_Tab);
    else
        click(elsewhere->inherits("QQuickSpinBox")
                ? elsewhere->property("contentItem").value<QQuickItem *>()
                : elsewhere);
    QTRY_COMPARE(input->property("text").toString(), shown);
    QCOMPARE(evaluate(control, setting), inEffect);
    QTest::qWait(100);
    QCOMPARE(input->property("text").toString(), shown);
    QCOMPARE(evaluate(control, setting), inEffect);
    disconnect(recording);
    QCOMPARE(m_texts, QStringList {shown});

    // The field goes on showing the value in effect when it changes.
    QFETCH(QString, change);
    QFETCH(QString, changed);
    if (!change.isEmpty()) {
        evaluate(control, change);
        QTRY_COMPARE(input->property("text").toString(), changed);
    }
}

void TestStagescopeTexts::fileDialogTakesAnyName_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a typed path, then a click and Open") << "typed folder";
    QTest::newRow("double clicks") << "double clicks";
    QTest::newRow("the picture's whole path typed, Enter") << "typed picture";
}

// The texture loader's "Load" through the platform's file dialog and a
// folder holding a folder and a picture whose names look like markup: the
// folder is entered, the picture chosen, the names listed as they are, and
// the picture is copied into the show's wall textures under its own name.
// Once the dialog has closed, nothing of it is left on screen and the
// window takes the keys again.
void TestStagescopeTexts::fileDialogTakesAnyName()
{
    QFETCH(QString, way);
    const QString pictures = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
    const QString folderName = QStringLiteral("dir <img src=\"x.png\"> & <b>d");
    const QString fileName = QStringLiteral("a <img src=\"x.png\"> & b.png");
    const QString outside = home() + QStringLiteral("outside");
    // A name holding a double quote cannot be typed: the one typed whole is
    // beside the folder.
    const bool typedWhole = way == "typed picture";
    const QString picture = typedWhole ? outside + QStringLiteral("/wall & floor.png")
                                       : outside + '/' + folderName + '/' + fileName;
    QVERIFY(QDir().mkpath(outside + '/' + folderName));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture, "PNG"));
    start(Show {QStringLiteral("Plain"), {"one", "two", "three"}, {"a", "b", "c"}});

    QObject *walls = markup("rectscene");
    QMetaObject::invokeMethod(walls, "open");
    auto *loader = walls->property("textureLoader").value<QObject *>();
    QVERIFY(loader);
    loader->setProperty("idplan", 0);
    QMetaObject::invokeMethod(loader, "open");
    QTRY_VERIFY(loader->property("opened").toBool());
    QObject *dialog = loader->findChild<QObject *>("fileDialog");
    QVERIFY(dialog);
    // Typed, the way starts elsewhere.
    const bool typed = way.startsWith("typed");
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(typed ? home() : outside));
    QTest::qWait(300);
    click(part(loader, "addButton"));

    QFileDialog *shown = nullptr;
    QTRY_VERIFY((shown = WidgetFileDialog::shown()));
    QCOMPARE(shown->windowTitle(), QStringLiteral("Please choose a file"));
    if (typed)
        QTRY_COMPARE(shown->directory().absolutePath() + '/', home());
    if (typedWhole) {
        // The completion list stays open as Enter is pressed.
        bool listShown = false;
        QVERIFY(WidgetFileDialog::typeAndEnter(shown, picture, &listShown));
        QVERIFY(listShown);
    } else {
        if (typed) {
            // The folder is entered, and its completion goes with the text.
            bool listShown = false;
            QVERIFY(WidgetFileDialog::typeAndEnter(shown, outside, &listShown));
            QVERIFY(listShown);
            QTRY_VERIFY(!WidgetFileDialog::completionList(shown));
        }
        QTRY_COMPARE(shown->directory().absolutePath(), outside);
        QTRY_VERIFY2(WidgetFileDialog::listedNames(shown).contains(folderName),
            qPrintable(WidgetFileDialog::listedNames(shown).join(" | ")));
        QVERIFY(WidgetFileDialog::clickRow(shown, folderName, true));
        QTRY_COMPARE(shown->directory().absolutePath(), outside + '/' + folderName);
        QTRY_VERIFY2(WidgetFileDialog::listedNames(shown).contains(fileName),
            qPrintable(WidgetFileDialog::listedNames(shown).join(" | ")));
        if (!pictures.isEmpty() && typed)
            QVERIFY(shown->grab().save(pictures + "/stagescope-file-dialog.png"));
        QVERIFY(WidgetFileDialog::clickRow(shown, fileName, !typed));
        if (typed)
            QVERIFY(WidgetFileDialog::accept(shown));
    }
    QTRY_VERIFY(!WidgetFileDialog::shown());

    // The copy is the chosen picture, under its own name.
    QFile copy(
        m_scene->getPathSave() + QStringLiteral("textures/walls/") + QFileInfo(picture).fileName());
    QTRY_VERIFY(copy.exists());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());
    QVERIFY2(notPlain().isEmpty(), qPrintable(notPlain().join('\n')));
    QVERIFY2(s_markupWarnings.isEmpty(), qPrintable(s_markupWarnings.join('\n')));

    // Nothing of the dialog is left: the window alone is on screen, has the
    // keyboard again, and its Escape closes the texture loader.
    QTRY_COMPARE(WidgetFileDialog::visibleWindows(), QList<QWindow *> {m_window});
    QTRY_COMPARE(QGuiApplication::focusWindow(), m_window);
    // A picture of the whole display once the dialog has closed.
    if (typedWhole && !pictures.isEmpty()) {
        QVERIFY(m_window->screen()->grabWindow(0).save(
            pictures + QStringLiteral("/stagescope-file-dialog-closed.png")));
    }
    QVERIFY(loader->property("opened").toBool());
    QVERIFY(WidgetFileDialog::pressKey(Qt::Key_Escape));
    QTRY_VERIFY(!loader->property("visible").toBool());
}

QTEST_MAIN(TestStagescopeTexts)
#include "tst_stagescope_texts.moc"
