#include "SceneManager.h"

#include "Communication.h"
#include "FileManager.h"
#include "LightManager.h"
#include "SceneInfo.h"

#include <QDebug>
#include <QSettings>

namespace stagescope {

SceneManager::SceneManager(QObject *parent)
    : QObject(parent)
{
    fileManager = new FileManager(this);
    lighting = new LightManager(this);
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
    connect(communication, &Communication::SendColors, lighting, &LightManager::onColors);

    sceneInfo = new SceneInfo(this);
    sceneInfo->setPathTexture(fileManager->getPathTexture());
}

SceneManager::~SceneManager()
{
    // The link first, so that nothing arrives while the rest goes; the
    // lights before the profiles and patch entries they point at.
    delete communication;
    delete lighting;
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
}

void SceneManager::onQuitter()
{
    emit close();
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

} // namespace stagescope
