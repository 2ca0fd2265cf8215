#include "App.h"
#include "TimeLine.h"
#include "WavWriter.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QtTest>

// The timeline as the application builds it: its folders follow the light
// show, and sound files stored relative to the show are found inside it.
class TestTimeLineApp : public QObject
{
    Q_OBJECT

private slots:
    void foldersAndSoundFilesFollowTheLightShow();
};

void TestTimeLineApp::foldersAndSoundFilesFollowTheLightShow()
{
    QQmlApplicationEngine engine;
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), &engine);
    TimeLine *timeLine = app.timeLine();
    // The file is read whole however busy the machine (Qt's decoder may take
    // longer than the program's deadline there); the bound only catches a
    // decoding that never ends.
    timeLine->setDecodingTimeout(120000);

    const QString projects = app.lightShowPath() + "timeline/projects/";
    QCOMPARE(timeLine->getPathProjects(), projects);
    QVERIFY(QFileInfo(projects).isDir());

    QVERIFY(QDir().mkpath(app.lightShowPath() + "sounds"));
    QVERIFY(WavWriter::writeFullScale(app.lightShowPath() + "sounds/intro.wav", 1000));
    TimeLineProject project;
    TimeLineItem media;
    media.type = TimeLineItem::MEDIA;
    media.path = app.toLightShowRelativePath(app.lightShowPath() + "sounds/intro.wav");
    QCOMPARE(media.path, QString("sounds/intro.wav"));
    media.mediaDuration = 1000;
    project.items = {media};
    QVERIFY(timeLine->saveProject("show", project));
    QVERIFY(QFileInfo::exists(projects + "show.xml"));

    TimeLineProject loaded;
    QVERIFY(timeLine->loadProject("show", loaded));
    QCOMPARE(loaded.items.size(), size_t(1));
    QVERIFY(!loaded.items.front().fileMissing);
    QCOMPARE(loaded.items.front().waveform.size(), QSize(50, 100));
}

QTEST_MAIN(TestTimeLineApp)
#include "tst_timeline_app.moc"
