#include "App.h"

#include "AppForm.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "Generator.h"
#include "GeneratorForm.h"
#include "Groups.h"
#include "GroupsForm.h"
#include "Hardware.h"
#include "Live.h"
#include "StandAloneForm.h"
#include "TimeLine.h"
#include "TimeLineForm.h"
#include "TwoDViewForm.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

App::App(QApplication *application, QQmlEngine *engine)
    : m_application(application), m_engine(engine)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    m_userDataPath = home + "/Corvalux_II/";
    QDir dir;
    if (!dir.exists(home))
        dir.mkdir(home);
    if (!dir.exists(m_userDataPath))
        dir.mkdir(m_userDataPath);
    m_paramIniPath = m_userDataPath + "param.ini";
    m_lightShowsPath = m_userDataPath + "LightShows/";
    if (!dir.exists(m_lightShowsPath))
        dir.mkdir(m_lightShowsPath);

    initLightShow();

    m_appForm = new AppForm(this);
    m_live = new Live(this);
    m_boards = new Boards(this);
    m_boardsForm = new BoardsForm(this, m_boards);
    m_fadersForm = new FadersForm(this);
    m_fixtures = new Fixtures(this);
    m_fixturesForm = new FixturesForm(this, m_fixtures);
    m_generator = new Generator(this, m_fixtures);
    m_generatorForm = new GeneratorForm(this, m_generator);
    m_groups = new Groups(this);
    m_groupsForm = new GroupsForm(this, m_groups);
    m_hardware = new Hardware(this);
    m_standAloneForm = new StandAloneForm(this);
    m_timeLine = new TimeLine(this);
    m_timeLineForm = new TimeLineForm(this, m_timeLine);
    m_twoDViewForm = new TwoDViewForm(this);
}

App::~App() = default;

void App::initLightShow()
{
    QSettings settings(m_paramIniPath, QSettings::IniFormat);
    settings.beginGroup("Other");
    m_lightShowName = settings.value("PROJECT", "default").toString();
    settings.endGroup();

    QDir dir;
    m_lightShowPath = m_lightShowsPath + m_lightShowName + "/";
    if (!dir.exists(m_lightShowPath))
        dir.mkdir(m_lightShowPath);
    m_fixturesXmlPath = m_lightShowPath + "fixtures.xml";
    m_groupsXmlPath = m_lightShowPath + "groups.xml";
    m_fixturesPath = m_lightShowPath + "fixtures/";
    if (!dir.exists(m_fixturesPath))
        dir.mkdir(m_fixturesPath);

    QWriteLocker locker(&m_patchLock);
    m_channelPatch.clear();
}

QString App::toLightShowRelativePath(QString path) const
{
    // A file URL becomes a local path (percent-decoded); stored paths that
    // still carry the prefix literally lose it too.
    if (path.startsWith("file:"))
        path = QUrl(path).toLocalFile();
    path.remove("file:///");
    path.remove(m_lightShowPath);
    return path;
}

QString App::toLightShowAbsolutePath(QString path, bool asUrl) const
{
    // Absolute: a Linux absolute path, or a stored path with a drive letter.
    if (!QDir::isAbsolutePath(path) && !path.contains(':'))
        path = m_lightShowPath + path;
    if (asUrl && !path.contains(':'))
        return QUrl::fromLocalFile(path).toString();
    if (asUrl)
        return "file:///" + path;
    return path;
}
