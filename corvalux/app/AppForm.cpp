#include "AppForm.h"

#include "App.h"
#include "Launcher.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>
#include <QtDebug>

#include <climits>

const QString AppForm::kSoftwareVersion = QStringLiteral("0.1.41");
const QString AppForm::kUpdateServerKey = QStringLiteral("updateServerUrl");

namespace {
const QString kArchitectureName = QStringLiteral("x86_64");
constexpr int kMaxUniversesOffered = 10;
// A server that accepts the connection and never answers must not keep the
// request open for ever.
constexpr int kVersionTimeoutMs = 15000;

// The layer index of a module's stream switches; "Boards" and "TimeLine" share
// the live engine's. -1 for a text that is no module name.
int streamIndex(const QString &module)
{
    if (module == QLatin1String("Faders"))
        return 0;
    if (module == QLatin1String("Fixtures"))
        return 1;
    if (module == QLatin1String("Groups"))
        return 2;
    if (module == QLatin1String("Generator"))
        return 3;
    if (module == QLatin1String("Boards") || module == QLatin1String("TimeLine"))
        return 4;
    return -1;
}

constexpr int kLiveIndex = 4;

// Only the editors and the generator have a show-beams switch.
int showBeamsIndex(const QString &module)
{
    const int index = streamIndex(module);
    return index >= 1 && index <= 3 ? index : -1;
}

// A version part as a signed 16-bit number; missing, not a number or out of
// range reads as 0.
short versionPart(const QStringList &parts, int index)
{
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const short value = parts.at(index).trimmed().toShort(&ok, 10);
    return ok ? value : 0;
}

// True when the version file names a version newer than the program's.
// Major and minor decide when they differ; the patch number of a beta of the
// program counts without its beta suffix.
bool isNewerVersion(QString program, const QString &webText)
{
    program = program.section(QLatin1Char(' '), 0, 0);
    const QStringList web = webText.section(QLatin1Char('|'), 0, 0).split(QLatin1Char('.'));
    QStringList parts = program.split(QLatin1Char('.'));
    for (int index = 0; index < 2; ++index) {
        const short mine = versionPart(parts, index);
        const short theirs = versionPart(web, index);
        if (mine < theirs)
            return true;
        if (mine > theirs)
            return false;
    }
    parts = program.section(QLatin1Char('b'), 0, 0).split(QLatin1Char('.'));
    return versionPart(parts, 2) < versionPart(web, 2);
}
} // namespace

AppForm::AppForm(App *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_interfaceSocket(this)
    , m_versionManager(this)
    , m_launcher(Launcher::system())
{
    connect(
        &m_versionManager, &QNetworkAccessManager::finished, this, &AppForm::versionReplyFinished);
    connect(&m_interfaceSocket, &QUdpSocket::readyRead, this, &AppForm::hardwareReadDatagrams);
}

void AppForm::detachApp()
{
    m_app = nullptr;
}

void AppForm::setLauncher(Launcher *launcher)
{
    m_launcher = launcher ? launcher : Launcher::system();
}

short AppForm::interfacesCount(const QString &names)
{
    return short(qMin<qsizetype>(names.count(QLatin1Char('|')), SHRT_MAX));
}

QString AppForm::interfacesList(const QString &names)
{
    if (interfacesCount(names) == 0)
        return QString();
    QString list = names;
    list.replace(QLatin1String("|"), QLatin1String(", "));
    if (list.size() < 2)
        return list;
    return list.left(list.size() - 2);
}

int AppForm::maxUniverses()
{
    return kMaxUniversesOffered;
}

bool AppForm::specialGeneratorOnly()
{
    return false;
}

void AppForm::checkNewVersion()
{
    const QString address = QSettings().value(kUpdateServerKey).toString().trimmed();
    if (address.isEmpty())
        return;
    const QUrl url(address);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qDebug().noquote() << "AppForm::checkNewVersion : invalid update server address" << address;
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kVersionTimeoutMs);
    m_versionManager.get(request);
}

void AppForm::versionReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!m_app)
        return;
    const QString webText = QString::fromUtf8(reply->readAll());
    qDebug().noquote() << "web_version = " + webText + " - app_version " + kSoftwareVersion;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (webText.isEmpty())
        return;
    // An error page of the server is no version file, whatever it starts with.
    if (status != 200)
        return;
    if (!isNewerVersion(kSoftwareVersion, webText))
        return;

    // The user is warned once per installed program version.
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Software"));
    const bool warn
        = settings.value(QStringLiteral("LASTVERSIONWARN")).toString() != kSoftwareVersion;
    if (warn)
        settings.setValue(QStringLiteral("LASTVERSIONWARN"), kSoftwareVersion);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qDebug().noquote() << "AppForm::checkNewVersion : unable to write" << m_app->paramIniPath();
    emit newSoftwareVersionAvailable(warn);
}

QString AppForm::getArchitectureName()
{
    return kArchitectureName;
}

bool AppForm::getCompilationDebug()
{
    return false;
}

QString AppForm::getCompilationDate()
{
    // "Mmm dd yyyy", the day padded with a blank.
    return QStringLiteral(__DATE__);
}

QString AppForm::getCompilationYear()
{
    return getCompilationDate().mid(7, 4);
}

short AppForm::getErrorCodeFromApp()
{
    return short(m_app->errorCode());
}

short AppForm::getInterfacesCount()
{
    return interfacesCount(m_app->interfacesNames());
}

QString AppForm::getInterfacesList()
{
    return interfacesList(m_app->interfacesNames());
}

QString AppForm::getSoftwareVersion()
{
    return kSoftwareVersion;
}

void AppForm::setExtAppPassword(QString password)
{
    m_app->setExtAppPassword(password);
}

void AppForm::lockDmxStream(bool value)
{
    // App keeps the held state, so a forgotten hold is released at exit.
    m_app->lockDmxStream(value);
}

void AppForm::changeLanguage(QString language)
{
    m_app->changeLanguage(language);
}

bool AppForm::checkFileSystemAccess()
{
    return m_app->checkFileSystemAccess();
}

void AppForm::processEvents()
{
    QCoreApplication::processEvents();
}

void AppForm::shutDown()
{
    m_launcher->startDetached(Launcher::powerOffProgram(), Launcher::powerOffArguments());
}

bool AppForm::showBeams(QString module)
{
    const int index = showBeamsIndex(module);
    return index >= 0 && m_app->showBeamsFlags()[index];
}

bool AppForm::stream3D(QString module)
{
    const int index = streamIndex(module);
    return index >= 0 && m_app->stream3DFlags()[index];
}

bool AppForm::streamDMX(QString module)
{
    const int index = streamIndex(module);
    return index >= 0 && m_app->streamDMXFlags()[index];
}

void AppForm::setShowBeams(QString module, bool value)
{
    const int index = showBeamsIndex(module);
    if (index >= 0)
        m_app->showBeamsFlags()[index] = value;
}

void AppForm::setStream3D(QString module, bool value)
{
    const int index = streamIndex(module);
    if (index >= 0)
        m_app->stream3DFlags()[index] = value;
    if (index == kLiveIndex)
        emit stream3DLiveChanged();
    // The next tick sends every universe to the visualiser.
    m_app->updateStagescopeOutput();
}

void AppForm::setStreamDMX(QString module, bool value)
{
    const int index = streamIndex(module);
    if (index >= 0)
        m_app->streamDMXFlags()[index] = value;
    if (index == kLiveIndex)
        emit streamDMXLiveChanged();
    m_app->updateDmxOutput();
}

bool AppForm::dmxConnected()
{
    return getInterfacesCount() > 0;
}

QString AppForm::softwareName()
{
    const QString name = m_app->softwareName();
    qDebug().noquote() << "AppForm::softwareName()" << name;
    return name;
}

bool AppForm::stream3DLive()
{
    return m_app->stream3DFlags()[kLiveIndex];
}

void AppForm::setStream3DLive(bool value)
{
    setStream3D(QStringLiteral("Boards"), value);
}

bool AppForm::streamDMXLive()
{
    return m_app->streamDMXFlags()[kLiveIndex];
}

void AppForm::setStreamDMXLive(bool value)
{
    setStreamDMX(QStringLiteral("Boards"), value);
}
