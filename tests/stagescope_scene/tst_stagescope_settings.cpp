// Stagescope's stage settings record, its settings file and the show folders.

#include "FileManager.h"
#include "SceneInfo.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using stagescope::FileManager;
using stagescope::SceneInfo;

using Action = std::function<void(SceneInfo &)>;
Q_DECLARE_METATYPE(Action)

namespace {

QString dataFolder()
{
    return QDir::homePath() + "/Corvalux_II/";
}

QString saveFolder(const QString &show)
{
    return dataFolder() + "LightShows/" + show + "/Stagescope/";
}

// Every path under the home folder, to show that nothing was created.
QStringList homeTree()
{
    QStringList paths;
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

// The scene controller's show change, in its order: the old show's settings
// written, the stage reset, the new folder, its settings read, then loaded.
void loadShow(FileManager &files, SceneInfo &info, QString &current, const QString &name)
{
    // The gobos are reset on every call, before the same-show check, so even reloading the current
    // show does this one step.
    files.resetGobos();
    // Reloading the current show returns here, so nothing is saved, reset or read; showChange
    // relies on this when it expects no signals at all.
    if (name == current)
        return;
    // The outgoing show is written before the reset, so the file gets the values the user left. On
    // the first call no save folder is open yet, and saveSceneIni is then expected to fail without
    // writing anything (see noSaveFolder).
    files.saveSceneIni("Stagescope.ini", &info);
    // reset() clears the loaded flag, so the setters that openScene calls next do not mark the
    // record modified.
    info.reset();
    // An empty name leaves the record reset and unloaded, and `current` keeps the old show name.
    if (!name.isEmpty()) {
        files.openLightShow(name);
        files.openScene("Stagescope", &info);
        current = name;
        // Loaded is set only after reading, so the values that came from the file never raise
        // settingsModified, while later edits do.
        info.setLoaded(true);
    }
}

// The properties of the record with its three plain values, for comparing
// two records.
QVariantMap snapshot(const SceneInfo &info)
{
    QVariantMap values;
    // The loop starts at propertyOffset, so it takes only the properties declared by the record's
    // own class and not QObject's objectName.
    const QMetaObject *meta = info.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values.insert(meta->property(i).name(), meta->property(i).read(&info));
    values.insert("alwaysTop", info.getAlwaysTop());
    values.insert("quality", info.getQuality());
    values.insert("mode", info.getMode());
    return values;
}

QStringList differences(const QVariantMap &a, const QVariantMap &b)
{
    QStringList names;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QVariant &other = b.value(it.key());
        // Floats are compared fuzzily because a value written to text and read back may differ in
        // its last bits; every other type must be exactly equal. A key missing from b reads as an
        // invalid QVariant and so counts as a difference.
        const bool same = it->typeId() == QMetaType::Float
            ? qFuzzyCompare(it->toFloat(), other.toFloat())
            : *it == other;
        // The names come back in the map's sorted key order. Only keys of a are visited, so a key
        // present only in b is never reported.
        if (!same)
            names << it.key();
    }
    return names;
}

} // namespace

// Records, in order, the names of the signals a record emits, and their
// arguments.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    explicit SignalLog(QObject *source)
    {
        const QMetaObject *meta = source->metaObject();
        // The slot is fetched as a QMetaMethod because the signals are only found at run time, so
        // the connection must use the QMetaMethod overload of connect.
        const QMetaMethod hit = staticMetaObject.method(staticMetaObject.indexOfSlot("hit()"));
        // methodOffset limits the scan to the methods declared by the source's most-derived class,
        // leaving out QObject's destroyed and objectNameChanged.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // Spies are keyed by the bare signal name, so a second signal with the same name would
            // replace the first spy.
            spies[method.name()] = std::make_unique<QSignalSpy>(source, method);
            // The spies keep each signal's arguments separately, while this one shared connection
            // keeps the order in which different signals fired; `names` is filled from it.
            connect(source, method, this, hit);
        }
    }

    // Gives the arguments of the first emission, or an empty list if the signal never fired. An
    // unknown name makes map::at throw.
    QVariantList arguments(const QByteArray &signal) const
    {
        const QSignalSpy &spy = *spies.at(signal);
        return spy.isEmpty() ? QVariantList() : spy.first();
    }

    // Empties both the order and every spy, so the checks that follow see only the signals emitted
    // after this call.
    void clear()
    {
        names.clear();
        for (auto &spy : spies)
            spy.second->clear();
    }

    QStringList names;

public slots:
    // senderSignalIndex indexes the sender's own meta-object, so looking the method up there gives
    // the name of the signal that fired.
    void hit() { names << sender()->metaObject()->method(senderSignalIndex()).name(); }

private:
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
};

class TestStagescopeSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void changeRules_data();
    void changeRules();
    void marking();
    void reset();

    void folders();
    void refusedShowNames_data();
    void refusedShowNames();

    void openScene_data();
    void openScene();
    void scaledValuesSurviveRoundTrips_data();
    void scaledValuesSurviveRoundTrips();
    void recordSurvivesRoundTrip();
    void showChange();
    void noSaveFolder_data();
    void noSaveFolder();
    void malformedFileKept_data();
    void malformedFileKept();

    void legacyForm();
    void xmlForm();
    void numbersThatAreNoValues_data();
    void numbersThatAreNoValues();
};

// FileManager works under the real home folder. Removing the data folder before each test function
// makes every test start with no folders and no settings files.
void TestStagescopeSettings::init()
{
    QDir(dataFolder()).removeRecursively();
}

void TestStagescopeSettings::changeRules_data()
{
    // The action applied to a fresh loaded record; signalNames is the exact expected order of its
    // signals; property and value, when the property is given, are checked afterwards.
    QTest::addColumn<Action>("change");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    const QStringList none;
    // The default stage is 12 by 6 by 7, so setting that same size emits nothing.
    QTest::newRow("same size") << Action([](SceneInfo &s) {
        s.setSize({12, 6, 7});
    }) << none << QByteArray() << QVariant();
    QTest::newRow("new depth") << Action([](SceneInfo &s) {
        s.setSizeXYZ({12, 6, 8});
    }) << QStringList {"sizeChanged", "settingsModified"}
                               << QByteArray("size") << QVariant(QVector3D(12, 6, 8));
    QTest::newRow("same visibility") << Action([](SceneInfo &s) { s.setSolVisible(true); }) << none
                                     << QByteArray() << QVariant();
    QTest::newRow("back wall shown") << Action([](SceneInfo &s) { s.setFondVisible(true); })
                                     << QStringList {"fondVisibleChanged", "settingsModified"}
                                     << QByteArray("fondVisible") << QVariant(true);
    // Wall 0 is the floor. A repeat of 1.05 lies within a tenth of the current 1.0, so it is
    // absorbed: solU stays at 1.0 and no signal fires.
    QTest::newRow("repeat 1.05 is no change") << Action([](SceneInfo &s) { s.setU(0, 1.05f); })
                                              << none << QByteArray("solU") << QVariant(1.0f);
    // 1.1 is the first step that counts as a change, as the row above shows that 1.05 does not.
    QTest::newRow("repeat 1.1 is a change")
        << Action([](SceneInfo &s) { s.setU(0, 1.1f); })
        << QStringList {"solUChanged", "settingsModified"} << QByteArray("solU") << QVariant(1.1f);
    QTest::newRow("repeat 1.2") << Action([](SceneInfo &s) { s.setU(0, 1.2f); })
                                << QStringList {"solUChanged", "settingsModified"}
                                << QByteArray("solU") << QVariant(1.2f);
    QTest::newRow("front V") << Action([](SceneInfo &s) { s.setV(5, 3.0f); })
                             << QStringList {"faceVChanged", "settingsModified"}
                             << QByteArray("faceV") << QVariant(3.0f);
    // A texture is announced even when it is set to the value it already holds (an empty string
    // here); reset() relies on this as well.
    QTest::newRow("texture with its own name")
        << Action([](SceneInfo &s) { s.setSolTexture(QString()); })
        << QStringList {"solTextureChanged", "settingsModified"} << QByteArray() << QVariant();
    // Wall id 3 is the right wall, so the by-id setter reaches droiteTexture and its notify
    // signal.
    QTest::newRow("texture by wall id")
        << Action([](SceneInfo &s) { s.setChangeTexture(3, "brick.png"); })
        << QStringList {"droiteTextureChanged", "settingsModified"} << QByteArray("droiteTexture")
        << QVariant(QString("brick.png"));
    // alwaysTop, quality and mode emit nothing and do not mark the record, unlike the stage
    // settings.
    QTest::newRow("always on top")
        << Action([](SceneInfo &s) { s.setAlwaysTop(1); }) << none << QByteArray() << QVariant();
    QTest::newRow("quality") << Action([](SceneInfo &s) { s.setQuality(0); }) << none
                             << QByteArray() << QVariant();
    QTest::newRow("mode") << Action([](SceneInfo &s) { s.setMode(0); }) << none << QByteArray()
                          << QVariant();
    QTest::newRow("texture folder")
        << Action([](SceneInfo &s) { s.setPathTexture("walls/"); }) << none
        << QByteArray("pathTexture") << QVariant(QString("walls/"));
    // This is the one setter whose mark comes before its notify signal; changeRules checks that
    // getModified is already true inside the handler.
    QTest::newRow("unit marks before it notifies")
        << Action([](SceneInfo &s) { s.setUniteMetrique(false); })
        << QStringList {"settingsModified", "uniteMetriqueChanged"} << QByteArray("uniteMetrique")
        << QVariant(false);
    // setLongueurG drives the same value as longueur and emits both notify signals, with only one
    // settingsModified.
    QTest::newRow("beam length by its second name")
        << Action([](SceneInfo &s) { s.setLongueurG(12.0f); })
        << QStringList {"longueurChanged", "longueurGChanged", "settingsModified"}
        << QByteArray("longueur") << QVariant(12.0f);
    QTest::newRow("same beam length")
        << Action([](SceneInfo &s) { s.setLongueur(10.0f); }) << none << QByteArray() << QVariant();
    QTest::newRow("beam intensity") << Action([](SceneInfo &s) { s.setIntensG(0.7f); })
                                    << QStringList {"intensiteGChanged", "settingsModified"}
                                    << QByteArray("intensiteG") << QVariant(0.7f);
    // Wall ids outside the valid range (6, -1 and 9 in these rows) are ignored without any signal
    // or mark.
    QTest::newRow("texture of wall 6")
        << Action([](SceneInfo &s) { s.setChangeTexture(6, "x.png"); }) << none << QByteArray()
        << QVariant();
    QTest::newRow("repeat of wall -1")
        << Action([](SceneInfo &s) { s.setU(-1, 5.0f); }) << none << QByteArray() << QVariant();
    QTest::newRow("both repeats of wall 9") << Action([](SceneInfo &s) {
        // setUV prints this debug line; ignoreMessage makes the test fail if it is missing and
        // keeps it out of the output.
        QTest::ignoreMessage(QtDebugMsg, " OBSOLETE //////////////////////////////////////////");
        s.setUV(9, 5.0f);
    }) << none << QByteArray() << QVariant();
    // Wall 2 is the left wall. Its two repeats emit in the order U, mark, V, so the record is
    // marked only once, on the first change.
    QTest::newRow("both repeats of the left wall") << Action([](SceneInfo &s) {
        QTest::ignoreMessage(QtDebugMsg, " OBSOLETE //////////////////////////////////////////");
        s.setUV(2, 2.0f);
    }) << QStringList {"gaucheUChanged", "settingsModified", "gaucheVChanged"}
                                                   << QByteArray("gaucheV") << QVariant(2.0f);
}

void TestStagescopeSettings::changeRules()
{
    QFETCH(Action, change);
    QFETCH(QStringList, signalNames);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    SceneInfo info;
    // A record marks changes only after it is loaded (see marking), so the flag is set before any
    // change is made.
    info.setLoaded(true);
    bool modifiedWhenNotified = false;
    // This handler is connected before the SignalLog is created, and it captures the modified flag
    // at the moment the unit signal arrives.
    connect(&info, &SceneInfo::uniteMetriqueChanged,
        [&] { modifiedWhenNotified = info.getModified(); });
    SignalLog log(&info);

    change(info);

    QCOMPARE(log.names, signalNames);
    // The record must be marked exactly when settingsModified was emitted and stay unmarked when
    // it was not.
    QCOMPARE(info.getModified(), signalNames.contains("settingsModified"));
    if (!property.isEmpty())
        QCOMPARE(info.property(property.constData()), value);
    // Every notify signal carries the new value.
    if (!signalNames.isEmpty() && signalNames.first() != "settingsModified" && !property.isEmpty())
        QCOMPARE(log.arguments(signalNames.first().toLatin1()).value(0), value);
    if (signalNames.contains("uniteMetriqueChanged"))
        QVERIFY(modifiedWhenNotified);
    // The second notify signal of the beam length carries the same value, and it is also readable
    // through the second getter.
    if (signalNames.contains("longueurGChanged")) {
        QCOMPARE(log.arguments("longueurGChanged"), QVariantList {12.0f});
        QCOMPARE(info.getLongueurG(), 12.0f);
    }
}

void TestStagescopeSettings::marking()
{
    SceneInfo info;
    SignalLog log(&info);

    // Not loaded: changes notify but mark nothing.
    info.setModified(true);
    info.setSize({1, 2, 3});
    QCOMPARE(log.names, QStringList {"sizeChanged"});
    QVERIFY(!info.getModified());

    info.setLoaded(true);
    log.clear();
    info.setFondVisible(true);
    info.setGaucheVisible(true);
    info.setModified(true);
    // Two changes followed by an explicit setModified(true) give only one settingsModified, since
    // the mark is announced only when the flag goes from clear to set.
    QCOMPARE(log.names.count("settingsModified"), 1);
    QVERIFY(info.getModified());

    // Cleared silently; the next change marks again.
    log.clear();
    info.setModified(false);
    QVERIFY(log.names.isEmpty());
    QVERIFY(!info.getModified());
    info.setIntensity(0.9f);
    QCOMPARE(log.names, (QStringList {"intensityChanged", "settingsModified"}));
}

void TestStagescopeSettings::reset()
{
    SceneInfo info;
    // Not on top before a show says so.
    QCOMPARE(info.getAlwaysTop(), 0);

    // These are the display settings. They are set before the snapshot so that reset() can be
    // shown to leave them alone.
    info.setPathTexture("walls/");
    info.setFpsHigh(false);
    info.setShowFps(false);
    info.setLongueur(15.0f);
    info.setIntensiteG(0.3f);
    info.setAlwaysTop(1);
    info.setQuality(0);
    info.setMode(0);
    const QVariantMap display = snapshot(info);

    info.setUniteMetrique(false);
    info.setFondVisible(true);
    info.setU(0, 3.0f);
    info.setV(1, 3.0f);
    // This second setV moves the ceiling repeat from 3.0 to 1.05. reset() then treats 1.05 as
    // within a tenth of its default 1, so the value stays and no plafondVChanged fires.
    info.setV(1, 1.05f);
    info.setChangeTexture(4, "back.png");
    info.setIntensity(0.8f);
    info.setLoaded(true);
    info.setModified(true);

    SignalLog log(&info);
    // Only values that really change emit a signal, but all six textures are announced. The list
    // holds no settingsModified because reset() first clears the loaded flag.
    info.reset();
    QCOMPARE(log.names,
        (QStringList {"uniteMetriqueChanged", "fondVisibleChanged", "solUChanged",
            "solTextureChanged", "plafondTextureChanged", "gaucheTextureChanged",
            "droiteTextureChanged", "faceTextureChanged", "fondTextureChanged",
            "intensityChanged"}));
    QVERIFY(!info.getLoaded());
    // reset() clears the loaded flag but leaves the modified mark in place.
    QVERIFY(info.getModified());
    QCOMPARE(info.getFondTexture(), QString());
    // The display settings stay; the stage is back to its defaults but for a
    // repeat within a tenth of 1.
    QCOMPARE(differences(display, snapshot(info)), QStringList {"plafondV"});
    QCOMPARE(info.getPlafondV(), 1.05f);

    // Already at the defaults: only the textures are announced again.
    log.clear();
    info.reset();
    QCOMPARE(log.names,
        (QStringList {"solTextureChanged", "plafondTextureChanged", "gaucheTextureChanged",
            "droiteTextureChanged", "faceTextureChanged", "fondTextureChanged"}));
}

void TestStagescopeSettings::folders()
{
    // init() removed the data folder, so this shows that the FileManager constructor itself
    // creates it.
    QVERIFY(!QFileInfo::exists(dataFolder()));
    FileManager files;
    QVERIFY(QFileInfo(dataFolder()).isDir());
    QCOMPARE(files.getPathHome(), dataFolder());
    // The save path stays empty until a show is opened.
    QCOMPARE(files.getPathSave(), QString());

    for (const QString &folder :
        {files.getPathHome(), files.getPathObjet(), files.getPathFixture(), files.getPathTexture()})
        QVERIFY2(folder.endsWith('/'), qPrintable(folder));
    // The pictures location is the one path here without a trailing slash.
    QVERIFY(!files.picturesLocation().isEmpty());
    QVERIFY(!files.picturesLocation().endsWith('/'));

    files.openLightShow("Spring Tour");
    QCOMPARE(files.getPathSave(), saveFolder("Spring Tour"));
    QVERIFY(QFileInfo(saveFolder("Spring Tour")).isDir());
    // Opening the same show again keeps the same save path and does not nest a second folder.
    files.openLightShow("Spring Tour");
    QCOMPARE(files.getPathSave(), saveFolder("Spring Tour"));
}

void TestStagescopeSettings::refusedShowNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("colon") << "c:x";
    QTest::newRow("parent") << "../x";
}

void TestStagescopeSettings::refusedShowNames()
{
    QFETCH(QString, name);
    FileManager files;
    SceneInfo info;
    // A good show is opened first, so that a refused name has a previous save folder it could fall
    // back to.
    files.openLightShow("Good");
    const QStringList before = homeTree();

    // Every refused name must log this warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unusable light show name"));
    files.openLightShow(name);
    // A refused name empties the save path instead of keeping "Good", and it creates nothing under
    // home.
    QCOMPARE(files.getPathSave(), QString());
    QCOMPARE(homeTree(), before);

    // The next save must not land in the previous show.
    QVERIFY(!files.saveSceneIni("Stagescope.ini", &info));
    QCOMPARE(homeTree(), before);
}

void TestStagescopeSettings::openScene_data()
{
    // present says whether the settings file is written at all; the remaining columns are the
    // values expected after openScene.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<float>("beamIntensity");
    QTest::addColumn<int>("alwaysTop");
    QTest::addColumn<bool>("metres");
    QTest::addColumn<bool>("floor");
    QTest::addColumn<bool>("ceiling");

    // With no file the stage is 20 by 5 by 10, beam intensity 0.6 and always-on-top off. An empty
    // file gives 8 by 6 by 8, 0.5 and on-top 1 instead.
    QTest::newRow("no file") << false << QByteArray() << QVector3D(20, 5, 10) << 0.6f << 0 << true
                             << true << false;
    QTest::newRow("empty file") << true << QByteArray() << QVector3D(8, 6, 8) << 0.5f << 1 << true
                                << true << false;
    // The unit is compared with its case: "Meters" does not count as metric, while "meters" does
    // in the XML form.
    QTest::newRow("unit with a capital")
        << true << QByteArray("[Scene]\nUnit=Meters\n") << QVector3D(8, 6, 8) << 0.5f << 1 << false
        << true << false;
    // A visibility is read as a number: "true" reads as false, while 2 reads as true.
    QTest::newRow("visibility texts")
        << true << QByteArray("[Ground]\nVisible=true\n[Roof]\nVisible=2\n") << QVector3D(8, 6, 8)
        << 0.5f << 1 << true << false << true;
    // A size with only two parts is ignored, leaving the 8 by 6 by 8 default.
    QTest::newRow("size of two parts") << true << QByteArray("[Scene]\nSize=12|6\n")
                                       << QVector3D(8, 6, 8) << 0.5f << 1 << true << true << false;
    // The beam intensity is stored as a percentage, so 75 reads as 0.75.
    QTest::newRow("values given")
        << true
        << QByteArray("[Settings]\nBeamIntensity=75\nAlwaysOnTop=0\n[Scene]\nSize=9.5|4|6\n")
        << QVector3D(9.5f, 4, 6) << 0.75f << 0 << true << true << false;
}

void TestStagescopeSettings::openScene()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, contents);
    QFETCH(QVector3D, size);
    QFETCH(float, beamIntensity);
    QFETCH(int, alwaysTop);
    QFETCH(bool, metres);
    QFETCH(bool, floor);
    QFETCH(bool, ceiling);

    FileManager files;
    files.openLightShow("Show");
    const QString path = saveFolder("Show") + "Stagescope.ini";
    if (present)
        QVERIFY(writeFile(path, contents));
    else
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Stagescope II:  no file : " + path));

    SceneInfo info;
    // These values are set beforehand to show that openScene overwrites them: alwaysTop comes from
    // the file or its default, and the beam length always reads back as 10.
    info.setAlwaysTop(7);
    info.setLongueur(3.0f);
    files.openScene("Stagescope", &info);

    QCOMPARE(info.getSize(), size);
    QCOMPARE(info.getIntensiteG(), beamIntensity);
    QCOMPARE(info.getLongueur(), 10.0f);
    QCOMPARE(info.getAlwaysTop(), alwaysTop);
    QCOMPARE(info.getUniteMetrique(), metres);
    QCOMPARE(info.getSolVisible(), floor);
    QCOMPARE(info.getPlafondVisible(), ceiling);
    QVERIFY(!info.getFondVisible());
    QCOMPARE(info.getIntensity(), 0.5f);
}

void TestStagescopeSettings::scaledValuesSurviveRoundTrips_data()
{
    // key is the settings entry that is checked, and written is its exact text after each save.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");

    // Without a file the built-in beam intensity 0.6 is saved as the percentage 60.
    QTest::newRow("built-in beam intensity") << QByteArray() << "Settings/BeamIntensity"
                                             << "60";
    QTest::newRow("beam intensity 60")
        << QByteArray("[Settings]\nBeamIntensity=60\n") << "Settings/BeamIntensity"
        << "60";
    QTest::newRow("beam intensity 75")
        << QByteArray("[Settings]\nBeamIntensity=75\n") << "Settings/BeamIntensity"
        << "75";
    QTest::newRow("beam length") << QByteArray("[Settings]\nBeamLength=1234\n")
                                 << "Settings/BeamLength"
                                 << "1234";
    QTest::newRow("ambient light")
        << QByteArray("[Scene]\nAmbientLight=33\n") << "Scene/AmbientLight"
        << "33";
    // The extremes of a 32-bit int must come back unchanged on every round, with no scaling drift
    // and no overflow.
    QTest::newRow("largest beam intensity")
        << QByteArray("[Settings]\nBeamIntensity=2147483647\n") << "Settings/BeamIntensity"
        << "2147483647";
    QTest::newRow("smallest beam length")
        << QByteArray("[Settings]\nBeamLength=-2147483648\n") << "Settings/BeamLength"
        << "-2147483648";
}

void TestStagescopeSettings::scaledValuesSurviveRoundTrips()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, key);
    QFETCH(QString, written);

    FileManager files;
    files.openLightShow("Show");
    const QString path = saveFolder("Show") + "Stagescope.ini";
    // The empty row writes no file at all. Every other row adds an AntiAliasing entry that the
    // saves must carry over, and its second [Settings] header is merged into the first by the
    // reader.
    if (!contents.isEmpty())
        QVERIFY(writeFile(path, contents + "[Settings]\nAntiAliasing=0\n"));

    SceneInfo info;
    for (int round = 0; round < 3; ++round) {
        // Each round starts from a reset record, so the saved value comes only from the file
        // written in the previous round; three rounds catch any drift that builds up.
        info.reset();
        files.openScene("Stagescope", &info);
        QVERIFY(files.saveSceneIni("Stagescope.ini", &info));
        const QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.value(key).toString(), written);
        if (!contents.isEmpty())
            QCOMPARE(settings.value("Settings/AntiAliasing").toString(), QString("0"));
    }
}

void TestStagescopeSettings::recordSurvivesRoundTrip()
{
    FileManager files;
    files.openLightShow("Show");
    SceneInfo info;
    // The odd depth checks that an awkward float survives the text form within fuzzy comparison.
    info.setSize({3.5f, 2.25f, 123.457f});
    info.setIntensity(0.37f);
    info.setUniteMetrique(false);
    info.setFpsHigh(false);
    info.setShowFps(false);
    info.setIntensiteG(0.42f);
    info.setLongueur(12.5f);
    info.setAlwaysTop(1);
    info.setQuality(0);
    info.setMode(0);
    for (int wall = 0; wall < SceneInfo::WallCount; ++wall) {
        // Odd walls are shown and even walls hidden, so every wall's flag differs from its
        // neighbours'.
        info.setWallVisible(wall, wall % 2 == 1);
        // The texture names hold a space and a comma, to check that they are quoted and read back
        // whole.
        info.setChangeTexture(wall, QString("wall %1, painted.png").arg(wall));
        info.setU(wall, 2.0f + wall);
        info.setV(wall, 0.25f * (wall + 1));
    }
    // A repeat within a tenth of 1 cannot be set once the stage is reset.
    info.setU(SceneInfo::Plafond, 1.05f);
    const QVariantMap saved = snapshot(info);

    QVERIFY(files.saveSceneIni("Stagescope.ini", &info));
    // A new record is a reset one.
    SceneInfo read;
    files.openScene("Stagescope", &read);
    // Only the ceiling's U is lost: the 1.05 written is absorbed by the fresh record's default of
    // 1.0.
    QCOMPARE(differences(saved, snapshot(read)), QStringList {"plafondU"});
    QCOMPARE(read.getPlafondU(), 1.0f);
}

void TestStagescopeSettings::showChange()
{
    FileManager files;
    SceneInfo info;
    QString current;
    // Only the new show has a settings file; the old show starts from defaults.
    QVERIFY(writeFile(saveFolder("New") + "Stagescope.ini",
        "[Settings]\nFpsHigh=false\n[Scene]\nSize=9|4|6\n[Ground]\nVisible=0\n"));

    // "Old" has no file yet, so openScene logs its absence.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no file : .*/Old/Stagescope/"));
    loadShow(files, info, current, "Old");
    QVERIFY(info.getLoaded());
    info.setSize({11, 5, 9});
    // The mark is cleared to show that leaving a show writes its settings whether or not they were
    // marked modified.
    info.setModified(false);

    SignalLog log(&info);
    loadShow(files, info, current, "New");
    // The show left keeps its stage.
    const QSettings old(saveFolder("Old") + "Stagescope.ini", QSettings::IniFormat);
    // The size is saved as its three parts separated by "|".
    QCOMPARE(old.value("Scene/Size").toString(), QString("11|5|9"));
    // The new one is read through the setters, without marking it modified.
    QCOMPARE(info.getSize(), QVector3D(9, 4, 6));
    QVERIFY(!info.getFpsHigh());
    QVERIFY(!info.getSolVisible());
    QVERIFY(log.names.contains("fpsHighChanged"));
    QVERIFY(log.names.contains("solVisibleChanged"));
    QVERIFY(!log.names.contains("settingsModified"));
    QVERIFY(!info.getModified());
    QVERIFY(info.getLoaded());

    // The same show again touches nothing.
    log.clear();
    // The early return in loadShow means that reopening the current show emits nothing.
    loadShow(files, info, current, "New");
    QVERIFY(log.names.isEmpty());

    // After a load the record counts as loaded, so the first edit marks it again.
    info.setFpsHigh(true);
    QVERIFY(log.names.contains("settingsModified"));
}

void TestStagescopeSettings::noSaveFolder_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::newRow("before any show") << false;
    QTest::newRow("folder blocked by a file") << true;
}

void TestStagescopeSettings::noSaveFolder()
{
    QFETCH(bool, blocked);

    // A settings file in the working folder must stay out of reach.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previous = QDir::currentPath();
    // With the working folder moved here, a bare relative file name would reach the stray file, so
    // it must be left untouched.
    QDir::setCurrent(work.path());
    const QByteArray stray = "[Scene]\nSize=1|1|1\n";
    QVERIFY(writeFile(work.filePath("Stagescope.ini"), stray));

    FileManager files;
    SceneInfo info;
    if (blocked) {
        // A file stands where the show's Stagescope folder would go, so the folder cannot be
        // created.
        QVERIFY(writeFile(dataFolder() + "LightShows/Blocked/Stagescope", "not a folder"));
        files.openLightShow("Blocked");
        // The save path is set even though its folder cannot exist, and the save below must still
        // fail.
        QVERIFY(!files.getPathSave().isEmpty());
    } else {
        // With no show open the file name is used bare, so the debug line shows it without a
        // folder.
        QTest::ignoreMessage(QtDebugMsg, "Stagescope II:  no file : Stagescope.ini");
        files.openScene("Stagescope", &info);
        // The defaults for a missing file are used, showing that the stray file in the working
        // folder was not read.
        QCOMPARE(info.getSize(), QVector3D(20, 5, 10));
    }

    const bool saved = files.saveSceneIni("Stagescope.ini", &info);
    // The working folder is restored before any check, so a failing check cannot leave it changed
    // for the tests that follow.
    QDir::setCurrent(previous);
    QVERIFY(!saved);
    QCOMPARE(readFile(work.filePath("Stagescope.ini")), stray);
    if (blocked)
        QCOMPARE(
            readFile(dataFolder() + "LightShows/Blocked/Stagescope"), QByteArray("not a folder"));
}

void TestStagescopeSettings::malformedFileKept_data()
{
    QTest::addColumn<QByteArray>("contents");
    // brokenAfterReading writes a sound file for the read and only then the bad contents, so the
    // check must happen at save time; kept says whether a broken copy is expected.
    QTest::addColumn<bool>("brokenAfterReading");
    QTest::addColumn<bool>("kept");

    const QByteArray noSign = "[Settings]\nBeamIntensity=75\na line without its sign\n"
                              "[Scene]\nSize=9|4|6\n";
    QTest::newRow("line without =, when read") << noSign << false << true;
    QTest::newRow("line without =, after reading") << noSign << true << true;
    QTest::newRow("open section header")
        << QByteArray("[Settings]\nBeamIntensity=75\n[Scene\nSize=9|4|6\n") << false << true;
    // Comments starting with ; or #, blank lines and whitespace-only lines are accepted and
    // produce no copy.
    QTest::newRow("comments and blank lines")
        << QByteArray("; stage\n[Settings]\n# beams\nBeamIntensity=75\n\n  \n") << false << false;
    // As an editor saving "UTF-8 with BOM" writes the file.
    const QByteArray bom = "\xEF\xBB\xBF";
    // A leading byte order mark alone is not treated as damage.
    QTest::newRow("byte order mark, then a whole file")
        << bom + "[Settings]\nBeamIntensity=75\n[Scene]\nSize=9|4|6\n"
        << false << false;
    QTest::newRow("byte order mark, then a line without =") << bom + noSign << false << true;
}

void TestStagescopeSettings::malformedFileKept()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, brokenAfterReading);
    QFETCH(bool, kept);

    FileManager files;
    files.openLightShow("Show");
    const QString folder = saveFolder("Show");
    const QString path = folder + "Stagescope.ini";
    QVERIFY(writeFile(
        path, brokenAfterReading ? QByteArray("[Settings]\nBeamIntensity=75\n") : contents));

    // What parsed is used.
    SceneInfo info;
    files.openScene("Stagescope", &info);
    // The BeamIntensity before the bad line was still read: 75 gives 0.75.
    QCOMPARE(info.getIntensiteG(), 0.75f);
    if (brokenAfterReading)
        QVERIFY(writeFile(path, contents));

    if (kept) {
        // The copy is named after the file with a broken- suffix of an eight-digit date and a
        // six-digit time.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("Broken file kept as .*/Stagescope\\.ini\\.broken-\\d{8}-\\d{6}$"));
    }
    QVERIFY(files.saveSceneIni("Stagescope.ini", &info));
    const QStringList copies = QDir(folder).entryList({"Stagescope.ini.broken-*"}, QDir::Files);
    QCOMPARE(copies.size(), kept ? 1 : 0);
    if (kept)
        QCOMPARE(readFile(folder + copies.first()), contents);

    // The rewritten file is sound: no further copy.
    QVERIFY(files.saveSceneIni("Stagescope.ini", &info));
    QCOMPARE(
        QDir(folder).entryList({"Stagescope.ini.broken-*"}, QDir::Files).size(), copies.size());
}

void TestStagescopeSettings::legacyForm()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileManager files;
    SceneInfo info;
    SignalLog log(&info);

    const QString path = dir.filePath("scene.ini");
    // The first line is taken as a header and skipped. A later Wall line with too few fields
    // (Wall3) or without spaces around "=" (Wall5) is ignored, so the earlier values stay.
    QVERIFY(writeFile(path,
        "Size = 4,3,2\n"
        "Ambient_Light = 2\n"
        "Wall0 = 0,floor.png,2,3\n"
        "Wall1 = 1,front.png,4,5\n"
        "Wall2 = 1,back.png,6,7\n"
        "Wall3 = 1,left.png,8,9\n"
        "Wall4 = 0,right.png,10,11\n"
        "Wall5 = 1,roof.png,12,13\n"
        "Wall3 = 0,short.png,1\n"
        "Wall5=0,roof.png,1,1\n"));
    files.openSceneIni(path, &info);

    // The first line is never read.
    QCOMPARE(info.getSize(), QVector3D(12, 6, 7));
    // Ambient_Light is not stored as given: the intensity becomes 0.7 where the file says 2.
    QCOMPARE(info.getIntensity(), 0.7f);
    const struct
    {
        int wall;
        bool visible;
        const char *texture;
        float u, v;
    } walls[]
        = {{SceneInfo::Sol, false, "floor.png", 2, 3}, {SceneInfo::Face, true, "front.png", 4, 5},
            {SceneInfo::Fond, true, "back.png", 6, 7}, {SceneInfo::Gauche, true, "left.png", 8, 9},
            {SceneInfo::Droite, false, "right.png", 10, 11},
            {SceneInfo::Plafond, true, "roof.png", 12, 13}};
    for (const auto &wall : walls) {
        QCOMPARE(info.wallVisible(wall.wall), wall.visible);
        QCOMPARE(info.wallTexture(wall.wall), QString(wall.texture));
        QCOMPARE(info.wallU(wall.wall), wall.u);
        QCOMPARE(info.wallV(wall.wall), wall.v);
    }
    // The walls are stored silently.
    QCOMPARE(log.names, QStringList {"intensityChanged"});

    // In this form a Size line with only two parts sets the stage to zero instead of leaving it
    // unchanged.
    QVERIFY(writeFile(path, "Stage\nSize = 10,4\n"));
    files.openSceneIni(path, &info);
    QCOMPARE(info.getSize(), QVector3D(0, 0, 0));
}

void TestStagescopeSettings::xmlForm()
{
    FileManager files;
    files.openLightShow("Show");
    const QString path = saveFolder("Show") + "scene.xml";

    SceneInfo info;
    // With nothing modified, saveScene returns false and writes no file.
    info.setLoaded(true);
    QVERIFY(!files.saveScene("scene.xml", &info));
    QVERIFY(!QFileInfo::exists(path));

    info.setSize({10, 4.5f, 8});
    info.setIntensity(0.3f);
    info.setUniteMetrique(false);
    info.setWallVisible(SceneInfo::Fond, true);
    info.setChangeTexture(SceneInfo::Fond, "curtain.png");
    info.setU(SceneInfo::Fond, 2.5f);
    info.setV(SceneInfo::Gauche, 4.0f);
    // The setters above mark the record modified, so this time the XML file is written.
    QVERIFY(files.saveScene("scene.xml", &info));

    SceneInfo read;
    files.openSceneXml(path, &read);
    QCOMPARE(read.getSize(), QVector3D(10, 4.5f, 8));
    QCOMPARE(read.getIntensity(), 0.3f);
    QVERIFY(!read.getUniteMetrique());
    for (int wall = 0; wall < SceneInfo::WallCount; ++wall) {
        QCOMPARE(read.wallVisible(wall), info.wallVisible(wall));
        QCOMPARE(read.wallTexture(wall), info.wallTexture(wall));
        QCOMPARE(read.wallU(wall), info.wallU(wall));
        QCOMPARE(read.wallV(wall), info.wallV(wall));
    }

    // A size short of a component leaves the stage as it was.
    QVERIFY(writeFile(
        path, "<Root><Scene Size=\"12|6\" Ambient_Light=\"0.2\" Unit=\"meters\"/></Root>"));
    files.openSceneXml(path, &read);
    QCOMPARE(read.getSize(), QVector3D(10, 4.5f, 8));
    // In XML the Ambient_Light value is used as the intensity directly, and "meters" in lower case
    // reads as metric.
    QCOMPARE(read.getIntensity(), 0.2f);
    QVERIFY(read.getUniteMetrique());
}

void TestStagescopeSettings::numbersThatAreNoValues_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<float>("floorU");
    QTest::addColumn<float>("floorV");

    // Values that are NaN, infinite or beyond the float range read as 0, while -1e38 is within
    // range and is kept.
    QTest::newRow("settings file") << "ini"
                                   << QByteArray("[Scene]\nSize=nan|inf|-1e38\n"
                                                 "[Ground]\nUVx=inf\nUVy=nan\n")
                                   << QVector3D(0, 0, -1e38f) << 0.0f << 0.0f;
    QTest::newRow("settings file, past the float range")
        << "ini" << QByteArray("[Scene]\nSize=1e39|-INF|8\n[Ground]\nUVx=-1e39\nUVy=3\n")
        << QVector3D(0, 0, 8) << 0.0f << 3.0f;
    // The legacy row needs its header line, because the first line is never read; its empty
    // texture field is allowed.
    QTest::newRow("older form") << "legacy"
                                << QByteArray("Stage\nSize = nan,inf,-1e38\n"
                                              "Wall0 = 1,,inf,nan\n")
                                << QVector3D(0, 0, -1e38f) << 0.0f << 0.0f;
    QTest::newRow("XML form") << "xml"
                              << QByteArray(
                                     "<Root><Scene Size=\"nan|inf|-1e38\" Ambient_Light=\"0.5\" "
                                     "Unit=\"meters\"/><Plan><Ground Visible=\"1\" UVx=\"inf\" "
                                     "UVy=\"nan\"/></Plan></Root>")
                              << QVector3D(0, 0, -1e38f) << 0.0f << 0.0f;
}

// A number that is undefined or past the float range reads as 0, as in the
// other scene files: the whole view went black with it, and the settings
// file took it back at every save.
void TestStagescopeSettings::numbersThatAreNoValues()
{
    QFETCH(QString, form);
    QFETCH(QByteArray, contents);
    QFETCH(QVector3D, size);
    QFETCH(float, floorU);
    QFETCH(float, floorV);

    FileManager files;
    files.openLightShow("Show");
    // The legacy and XML contents share one file name, since their readers take the path directly.
    const QString path = saveFolder("Show") + (form == "ini" ? "Stagescope.ini" : "scene.txt");
    QVERIFY(writeFile(path, contents));
    SceneInfo info;
    if (form == "ini")
        files.openScene("Stagescope", &info);
    else if (form == "legacy")
        files.openSceneIni(path, &info);
    else
        files.openSceneXml(path, &info);
    QCOMPARE(info.getSize(), size);
    QCOMPARE(info.getSolU(), floorU);
    QCOMPARE(info.getSolV(), floorV);

    QVERIFY(files.saveSceneIni("Stagescope.ini", &info));
    // Lower-casing catches every spelling, such as NaN, Inf or INF, in the file that was saved.
    const QByteArray written = readFile(saveFolder("Show") + "Stagescope.ini").toLower();
    QVERIFY2(!written.contains("nan") && !written.contains("inf"), written.constData());
}

// The tests run without a GUI application.
QTEST_GUILESS_MAIN(TestStagescopeSettings)
#include "tst_stagescope_settings.moc"
