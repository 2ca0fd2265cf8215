#pragma once

#include "DmxTypes.h"

#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QTranslator>

class QApplication;
class QQmlEngine;

class AppForm;
class Boards;
class BoardsForm;
class FadersForm;
class Fixtures;
class FixturesForm;
class Generator;
class GeneratorForm;
class Groups;
class GroupsForm;
class Hardware;
class Live;
class StandAloneForm;
class TimeLine;
class TimeLineForm;
class TwoDViewForm;

// The controller's application core: owns every model and handler, the data
// folders and the current light show. One object, on the stack of main.
class App
{
public:
    App(QApplication *application, QQmlEngine *engine);
    ~App();

    App(const App &) = delete;
    App &operator=(const App &) = delete;

    AppForm *appForm() const { return m_appForm; }
    BoardsForm *boardsForm() const { return m_boardsForm; }
    FadersForm *fadersForm() const { return m_fadersForm; }
    Fixtures *fixtures() const { return m_fixtures; }
    FixturesForm *fixturesForm() const { return m_fixturesForm; }
    Generator *generator() const { return m_generator; }
    GeneratorForm *generatorForm() const { return m_generatorForm; }
    Groups *groups() const { return m_groups; }
    GroupsForm *groupsForm() const { return m_groupsForm; }
    Live *live() const { return m_live; }
    StandAloneForm *standAloneForm() const { return m_standAloneForm; }
    TimeLine *timeLine() const { return m_timeLine; }
    TimeLineForm *timeLineForm() const { return m_timeLineForm; }
    TwoDViewForm *twoDViewForm() const { return m_twoDViewForm; }

    quint16 errorCode() const { return m_errorCode; }

    QString lightShowsPath() const { return m_lightShowsPath; }
    QString paramIniPath() const { return m_paramIniPath; }
    QString fixturesXmlPath() const { return m_fixturesXmlPath; }
    QString groupsXmlPath() const { return m_groupsXmlPath; }
    QString fixturesPath() const { return m_fixturesPath; }
    QString lightShowPath() const { return m_lightShowPath; }
    QString lightShowName() const { return m_lightShowName; }

    void initLightShow();

    // Stored paths are relative to the light show; see the conversions below.
    QString toLightShowRelativePath(QString path) const;
    QString toLightShowAbsolutePath(QString path, bool asUrl) const;

    quint8 *dmxOutput() { return m_dmxOutput; }
    quint8 nbUniverses() const { return m_nbUniverses; }
    ChannelPatch *channelPatch() { return &m_channelPatch; }
    QMutex *dmxMutex() { return &m_dmxMutex; }
    // Patch and fixture-model changes take the write side; every merge the
    // read side. Separate from the DMX mutex, so the two never deadlock.
    QReadWriteLock *patchLock() { return &m_patchLock; }

private:
    QApplication *m_application = nullptr;
    QQmlEngine *m_engine = nullptr;
    QTranslator m_translator;

    QString m_userDataPath;
    QString m_lightShowsPath;
    QString m_paramIniPath;
    QString m_lightShowName;
    QString m_lightShowPath;
    QString m_fixturesXmlPath;
    QString m_groupsXmlPath;
    QString m_fixturesPath;

    // The sixteen owned objects live as long as the process; never deleted.
    AppForm *m_appForm = nullptr;
    Boards *m_boards = nullptr;
    BoardsForm *m_boardsForm = nullptr;
    FadersForm *m_fadersForm = nullptr;
    Fixtures *m_fixtures = nullptr;
    FixturesForm *m_fixturesForm = nullptr;
    Generator *m_generator = nullptr;
    GeneratorForm *m_generatorForm = nullptr;
    Groups *m_groups = nullptr;
    GroupsForm *m_groupsForm = nullptr;
    Hardware *m_hardware = nullptr;
    Live *m_live = nullptr;
    StandAloneForm *m_standAloneForm = nullptr;
    TimeLine *m_timeLine = nullptr;
    TimeLineForm *m_timeLineForm = nullptr;
    TwoDViewForm *m_twoDViewForm = nullptr;

    quint16 m_errorCode = 0;

    quint8 m_dmxOutput[kMaxChannels] = {};
    quint8 m_nbUniverses = kMaxUniverses;
    ChannelPatch m_channelPatch;
    QMutex m_dmxMutex;
    QReadWriteLock m_patchLock;
};
