#include "SceneManager.h"

#include "Communication.h"
#include "ElementManager.h"
#include "FileManager.h"
#include "GroupeModel.h"
#include "ImportModel.h"
#include "LightManager.h"
#include "Program.h"
#include "SceneInfo.h"
#include "ScreenCapture.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <utility>

namespace stagescope {

namespace {
const int kDefaultX = 100;
const int kDefaultY = 100;
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;
// After a reconnection the link is tested once this much later.
const int kConnectionTestMs = 1200;
// The capture waits for the markup to hide what should not show.
const int kCaptureDelayMs = 200;
// The per-user store of Stagescope's own values.
const char kOrganisation[] = "ORVANE";
const char kApplication[] = "Stagescope";
} // namespace

SceneManager::SceneManager(QObject *parent)
    : QObject(parent)
{
    m_releaseAfterLoad.setSingleShot(true);
    m_releaseAfterLoad.setInterval(2000);
    connect(&m_releaseAfterLoad, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    fileManager = new FileManager(this);
    connect(fileManager, &FileManager::brokenFileKept, this, &SceneManager::onBrokenFileKept);
    connect(fileManager, &FileManager::unreadFileFound, this, &SceneManager::onUnreadFileFound);
    lighting = new LightManager(this);
    elements = new ElementManager(this);
    loadSettings();

    // Connects at once, which may hold the thread up to a second.
    communication = new Communication(adresseIP, portTcp, portUdp, this);
    connect(communication, &Communication::SendLightShow, this, &SceneManager::onLoadShow);
    connect(communication, &Communication::SendEndLightShow, this, &SceneManager::onRefreshLight);
    connect(communication, &Communication::SendLibrary, this, &SceneManager::onLoadLibrary);
    connect(communication, &Communication::SendFixture, this, &SceneManager::onLoadFixture);
    connect(communication, &Communication::SendUniverses, this, &SceneManager::onLoadNbUnivers);
    connect(communication, &Communication::Quitter, this, &SceneManager::onQuitter);
    connect(communication, &Communication::SendDmx, this, &SceneManager::onReceiveDmx);
    connect(communication, &Communication::SendSelect, this, &SceneManager::onSelect);
    connect(communication, qOverload<QString>(&Communication::SendDeselect), this,
        qOverload<QString>(&SceneManager::onDeselect));
    connect(communication, qOverload<>(&Communication::SendDeselect), this,
        qOverload<>(&SceneManager::onDeselect));
    connect(communication, &Communication::SendReinitLight, this, &SceneManager::onReinitLight);
    connect(
        communication, &Communication::SendReloadFixtures, this, &SceneManager::onReloadFixtures);
    connect(communication, &Communication::SendColors, lighting, &LightManager::onColors);
    traceScene(this);

    groupeModel = new GroupeModel(this);
    sceneInfo = new SceneInfo(this);
    sceneInfo->setPathTexture(fileManager->getPathTexture());
    screenCapture = new ScreenCapture(fileManager->picturesLocation(), this);
    connect(screenCapture, &ScreenCapture::finish, this, &SceneManager::onCaptured);

    categories = new ImportModel(this);
    importObjets = new ImportModel(this);
    importTextures = new ImportModel(this);
    scanObjets();
}

SceneManager::~SceneManager()
{
    // The link first, so that nothing arrives while the rest goes.
    delete communication;
    communication = nullptr;
    deleteOwnedObjects();
}

void SceneManager::deleteOwnedObjects()
{
    if (communication) {
        // This may run inside the link's own reader (the controller's
        // "QUIT"): it goes once that returns, and tells nobody anything
        // meanwhile.
        disconnect(communication, nullptr, nullptr, nullptr);
        communication->deleteLater();
        communication = nullptr;
    }
    // The lights before the profiles and patch entries they point at.
    delete lighting;
    lighting = nullptr;
    profiles.clear();
    patches.clear();
    releaseRetired();
    delete elements;
    elements = nullptr;
    delete fileManager;
    fileManager = nullptr;
    delete groupeModel;
    groupeModel = nullptr;
    // A record handed in through the property belongs to whoever made it.
    if (sceneInfo && sceneInfo->parent() == this)
        delete sceneInfo;
    sceneInfo = nullptr;
    delete screenCapture;
    screenCapture = nullptr;
}

void SceneManager::loadSettings()
{
    const QString path = fileManager->getPathHome() + QLatin1String("param.ini");
    qDebug().noquote() << " ini  path:" << path;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Stagescope"));
    adresseIP = settings.value(QStringLiteral("AddressIP"), QStringLiteral("127.0.0.1")).toString();
    // A port that is not a number reads as 0.
    portTcp = settings.value(QStringLiteral("PortTCP"), QStringLiteral("7348")).toString().toInt();
    portUdp = settings.value(QStringLiteral("PortUDP"), QStringLiteral("7347")).toString().toInt();
    settings.endGroup();

    QSettings user {QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    winX = user.value(QStringLiteral("window_x"), QStringLiteral("100")).toString().toInt();
    winY = user.value(QStringLiteral("window_y"), QStringLiteral("100")).toString().toInt();
    winWidth = user.value(QStringLiteral("window_width"), QStringLiteral("800")).toString().toInt();
    winHeight
        = user.value(QStringLiteral("window_height"), QStringLiteral("600")).toString().toInt();
    setTheme(user.value(QStringLiteral("Theme"), QStringLiteral("System")).toString());
    setLanguage(user.value(QStringLiteral("Language"), QStringLiteral("English")).toString());

    // A window left on a screen that is gone opens where it can be seen;
    // only the horizontal position tells.
    const QScreen *onScreen = nullptr;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        if (!onScreen && area.x() <= winX && winX < area.x() + area.width())
            onScreen = screen;
    }
    if (!onScreen) {
        winX = kDefaultX;
        winY = kDefaultY;
        winWidth = kDefaultWidth;
        winHeight = kDefaultHeight;
        return;
    }

    // A window larger than the screen's free area would be drawn into a
    // framebuffer of its whole size, which the graphics stack may refuse
    // (a black window) after taking gigabytes: it is brought within that
    // area, no smaller than the window allows, and moved no more than it
    // must be to lie inside it.
    const QRect free = onScreen->availableGeometry();
    if (winWidth > free.width() || winHeight > free.height()) {
        winWidth = std::clamp(winWidth, std::min(kMinimumWidth, free.width()), free.width());
        winHeight = std::clamp(winHeight, std::min(kMinimumHeight, free.height()), free.height());
        winX = std::clamp(winX, free.x(), free.x() + free.width() - winWidth);
        winY = std::clamp(winY, free.y(), free.y() + free.height() - winHeight);
    }
}

void SceneManager::saveSettings() const
{
    const QString home = fileManager ? fileManager->getPathHome() : QString();
    if (!home.isEmpty()) {
        // The controller's groups of the shared file stay as they are.
        QSettings settings(home + QLatin1String("param.ini"), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Stagescope"));
        settings.setValue(QStringLiteral("AddressIP"), adresseIP);
        settings.setValue(QStringLiteral("PortTCP"), portTcp);
        settings.setValue(QStringLiteral("PortUDP"), portUdp);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            qWarning().noquote() << "Stagescope II:  cannot write" << settings.fileName();
    }

    QSettings user {QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    user.setValue(QStringLiteral("Language"), language);
    user.setValue(QStringLiteral("Theme"), theme);
    user.setValue(QStringLiteral("window_x"), winX);
    user.setValue(QStringLiteral("window_y"), winY);
    user.setValue(QStringLiteral("window_width"), winWidth);
    user.setValue(QStringLiteral("window_height"), winHeight);
    user.sync();
    if (user.status() != QSettings::NoError)
        qWarning().noquote() << "Stagescope II:  cannot write" << user.fileName();
}

bool SceneManager::save()
{
    if (!fileManager)
        return false;
    if (fileManager->getPathSave().isEmpty()) {
        // Before the first show there is nothing to save, and nothing to
        // tell. A show whose name is no folder name has no folder of its
        // own, and any other might hold another show's files.
        if (fileManager->showNameRefused()) {
            const QString name = fileManager->refusedShowName();
            addNotice(name.isEmpty()
                    ? tr("The light show has no name to use as its folder name: nothing was "
                         "saved.")
                    : tr("The light show's name \"%1\" cannot be used as a folder name: nothing "
                         "was saved.")
                          .arg(name));
        }
        return false;
    }
    if (m_showLoading) {
        // The lights are being rebuilt: the placements file would get only
        // those built so far, and the stored placements of the others would
        // be lost with the next load.
        addNotice(tr("The light show is still loading: nothing was saved. Save again once it "
                     "has loaded."));
        return false;
    }
    // Every file is tried, so that one that cannot be written costs no other.
    const QString folder = fileManager->getPathSave();
    QStringList failed;
    const auto note = [&](bool written, const QString &fileName) {
        if (!written)
            failed << folder + fileName;
    };
    note(fileManager->saveSceneIni(QStringLiteral("Stagescope.ini"), sceneInfo),
        QStringLiteral("Stagescope.ini"));
    note(fileManager->saveGroupe(QStringLiteral("groups.xml"), groupeModel),
        QStringLiteral("groups.xml"));
    note(fileManager->saveObj(QStringLiteral("objects.xml"), elements),
        QStringLiteral("objects.xml"));
    note(fileManager->saveAppareils(QStringLiteral("fixtures.xml"), lighting),
        QStringLiteral("fixtures.xml"));
    for (const QString &path : std::as_const(failed))
        addNotice(tr("Could not write %1: the scene is not saved.").arg(path));
    if (!failed.isEmpty())
        return false;
    pathModified = false;
    objectsModified = false;
    return true;
}

QStringList SceneManager::takeNotices()
{
    return std::exchange(m_notices, QStringList());
}

void SceneManager::addNotice(const QString &text)
{
    qWarning().noquote() << "Stagescope II: " << text;
    m_notices << text;
    emit noticesChanged();
}

void SceneManager::onBrokenFileKept(const QString &path, const QString &copy)
{
    addNotice(tr("%1 could not be read and was kept as %2.")
                  .arg(QFileInfo(path).fileName(), QFileInfo(copy).fileName()));
}

void SceneManager::onUnreadFileFound(const QString &path, const QString &copy)
{
    const QString name = QFileInfo(path).fileName();
    addNotice(copy.isEmpty()
            ? tr("%1 could not be read, and no copy of it could be kept: it will not be "
                 "written over until one can. The scene shows what could be read of it.")
                  .arg(name)
            : tr("%1 could not be read and was kept as %2. The scene shows what could be read "
                 "of it.")
                  .arg(name, QFileInfo(copy).fileName()));
}

void SceneManager::setShowLoading(bool loading)
{
    if (loading == m_showLoading)
        return;
    m_showLoading = loading;
    emit showLoadingChanged();
    if (!loading)
        m_releaseAfterLoad.start();
}

void SceneManager::quitter()
{
    if (quitDone)
        return;
    quitDone = true;
    // Whatever ends the program (its window, the controller, a signal), the
    // window still runs while the owned objects go below: a fixture node
    // that is deselected then writes its placement into the light list,
    // and the groups panel, losing its rows, clears the selection.
    emit quitting();

    if (communication)
        communication->sendUdp(QStringLiteral("STAGESCOPE|QUIT"));
    saveSettings();
    if (fileManager && sceneInfo)
        fileManager->saveSceneIni(QStringLiteral("Stagescope.ini"), sceneInfo);
    if (communication)
        communication->closePort();
    deleteOwnedObjects();
    QCoreApplication::quit();
}

bool SceneManager::isSaved() const
{
    return !pathModified && !objectsModified;
}

void SceneManager::onQuitter()
{
    emit close();
}

void SceneManager::onCaptured(bool written)
{
    emit capturefinish(written);
}

void SceneManager::testIP()
{
    if (communication && !communication->isConnected())
        emit errorConnexion();
}

bool SceneManager::getConnected() const
{
    return communication && communication->isConnected();
}

void SceneManager::closePort()
{
    if (communication)
        communication->closePort();
}

void SceneManager::setAdresseIP(QString address)
{
    adresseIP = address;
}

void SceneManager::setPortTcp(int port)
{
    portTcp = port;
}

void SceneManager::setPortUdp(int port)
{
    portUdp = port;
}

void SceneManager::reinitIP()
{
    if (!communication)
        return;
    communication->initConnexion(adresseIP, portTcp, portUdp);
    QTimer::singleShot(kConnectionTestMs, this, &SceneManager::testIP);
}

void SceneManager::setTheme(QString value)
{
    if (value == theme)
        return;
    theme = value;
    emit themeChanged(theme);
}

void SceneManager::setLanguage(QString value)
{
    if (value == language)
        return;
    language = value;
    emit languageChanged(language);
}

void SceneManager::changeLangue(QString value)
{
    emit changeLanguage(
        value == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("fr"));
}

void SceneManager::setPathModified(bool modified)
{
    const bool was = pathModified;
    pathModified = modified;
    if (modified && !was)
        emit necessiteSave();
}

void SceneManager::setObjectsModified(bool modified)
{
    const bool was = objectsModified;
    objectsModified = modified;
    if (modified && !was)
        emit necessiteSave();
}

QString SceneManager::getPathObjet() const
{
    return fileManager ? fileManager->getPathObjet() : QString();
}

QString SceneManager::getPathFixture() const
{
    return fileManager ? fileManager->getPathFixture() : QString();
}

QString SceneManager::getPathTexture() const
{
    return fileManager ? fileManager->getPathTexture() : QString();
}

QString SceneManager::getPathSave() const
{
    return fileManager ? fileManager->getPathSave() : QString();
}

void SceneManager::setAmbient(float intensity)
{
    if (sceneInfo)
        sceneInfo->setIntensity(intensity);
}

float SceneManager::getAmbient() const
{
    return sceneInfo ? sceneInfo->getIntensity() : 0.0f;
}

void SceneManager::ajouterNewGroupe(int index, QString name, QString shortcut, QString listename)
{
    if (groupeModel) {
        if (index < 0) {
            groupeModel->append(new Groupe(name, shortcut, listename));
        } else if (index < groupeModel->rowCount()) {
            groupeModel->removeAt(index);
            groupeModel->insert(index, new Groupe(name, shortcut, listename));
        }
    }
    if (sceneInfo)
        sceneInfo->setModified(true);
}

void SceneManager::refreshGroupe(int index, QString listename)
{
    if (Groupe *groupe = groupeModel ? groupeModel->getGroupe(index) : nullptr)
        groupe->setListeObjectsName(listename);
    if (sceneInfo)
        sceneInfo->setModified(true);
}

void SceneManager::deleteElementGroupe(int indiceGrp, QString name)
{
    if (Groupe *groupe = groupeModel ? groupeModel->getGroupe(indiceGrp) : nullptr) {
        // Whole members only: "chair1" leaves "armchair1|" alone. Whatever
        // follows the last "|" is no finished member and stays.
        QStringList members = groupe->listeObjectsName().split(QLatin1Char('|'));
        const QString tail = members.takeLast();
        QString kept;
        for (const QString &member : std::as_const(members)) {
            if (member != name)
                kept += member + QLatin1Char('|');
        }
        groupe->setListeObjectsName(kept + tail);
    }
    if (sceneInfo)
        sceneInfo->setModified(true);
}

void SceneManager::supprimerGroupe(QString name)
{
    if (groupeModel) {
        const int row = groupeModel->findGroupe(name);
        if (row >= 0)
            groupeModel->removeAt(row);
    }
    if (sceneInfo)
        sceneInfo->setModified(true);
}

void SceneManager::supprimerGroupe(int row)
{
    if (groupeModel)
        groupeModel->removeAt(row);
    if (sceneInfo)
        sceneInfo->setModified(true);
}

void SceneManager::onSelect(QString name)
{
    nameSelected = name;
    emit select(name);
}

void SceneManager::onDeselect(QString name)
{
    nameSelected = name;
    emit deselectOne();
}

void SceneManager::onDeselect()
{
    emit deselect();
}

void SceneManager::selectAppareil(QString identif, int etat)
{
    Q_UNUSED(etat)
    if (communication)
        communication->sendUdp(QStringLiteral("STAGESCOPE|SELECT_FIXTURE|") + identif);
}

void SceneManager::deselectAppareil(QString identif)
{
    if (communication)
        communication->sendUdp(QStringLiteral("STAGESCOPE|DESELECT_FIXTURE|") + identif);
}

void SceneManager::deselectAllAppareil()
{
    if (communication)
        communication->sendUdp(QStringLiteral("STAGESCOPE|DESELECT_FIXTURES"));
}

QImage SceneManager::getAllGobos() const
{
    const QImage *atlas = fileManager ? fileManager->goboAtlas() : nullptr;
    return atlas ? *atlas : QImage();
}

void SceneManager::setCaptureWindow(QQuickWindow *window)
{
    if (screenCapture)
        screenCapture->setWindow(window);
}

void SceneManager::capturer()
{
    if (screenCapture)
        QTimer::singleShot(kCaptureDelayMs, screenCapture, &ScreenCapture::capturer);
}

} // namespace stagescope
