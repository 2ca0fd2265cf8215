// Loading the light show the controller sends: the show's scene files, the
// models, the patch and the lights, and the two ways of loading it again.

#include "SceneManager.h"

#include "Communication.h"
#include "ElementManager.h"
#include "FileManager.h"
#include "GroupeModel.h"
#include "LightManager.h"
#include "SceneInfo.h"

#include <QDebug>

namespace stagescope {

namespace {
const QVector3D kFirstFreeSpot(-3.0f, 3.0f, 0.0f);
const QVector3D kNoRotation(0.0f, 0.0f, 0.0f);
const QVector3D kUnitScale(1.0f, 1.0f, 1.0f);
const QColor kNewLightColor(100, 100, 100);
// Lights nearer than this to a spot take it.
const float kTakenDistance = 0.1f;
const float kNextSpotStep = 0.5f;
} // namespace

void SceneManager::onLoadShow(QString lightshow)
{
    if (quitDone)
        return;
    setShowLoading(true);
    fileManager->resetGobos();
    // The lights still point at the old entries; they are freed once the
    // light list is emptied.
    for (auto &profile : profiles)
        retiredProfiles.push_back(std::move(profile));
    profiles.clear();
    for (auto &patch : patches)
        retiredPatches.push_back(std::move(patch));
    patches.clear();
    newLightPosition = kFirstFreeSpot;
    loadContinue(lightshow);
}

void SceneManager::releaseRetired()
{
    retiredProfiles.clear();
    retiredPatches.clear();
}

void SceneManager::loadContinue(QString name)
{
    if (quitDone)
        return;
    if (sceneOfShow && name == nameShow) {
        // The same show again: its scene stays, the lights are rebuilt at
        // their stored placements.
        lighting->resetLights(false);
        releaseRetired();
        emit resetLight();
        return;
    }

    // Another show replaces the scene and the lights. A name that is not one
    // folder name (none, or one that would reach outside the shows' folder)
    // gets no save folder, so that no later save writes it over the previous
    // show's files; the file manager logs a name it refuses.
    resetSceneSettings();
    deleteDecorObjects();
    lighting->resetLights(true);
    releaseRetired();
    fileManager->openLightShow(name);
    openShowFiles();
    nameShow = name;
    sceneOfShow = true;
    emit sceneLoaded();
    objectsModified = false;
    pathModified = false;
    sceneInfo->setLoaded(true);
}

void SceneManager::resetSceneSettings()
{
    // The show being left keeps its stage settings.
    fileManager->saveSceneIni(QStringLiteral("Stagescope.ini"), sceneInfo);
    sceneInfo->reset();
}

void SceneManager::deleteDecorObjects()
{
    elements->resetAllElement();
}

void SceneManager::openShowFiles()
{
    fileManager->openScene(QStringLiteral("Stagescope"), sceneInfo);
    // The groups join those of the previous show, which the markup removes
    // by name.
    fileManager->openGroupe(QStringLiteral("groups"), groupeModel);
    fileManager->openObj(QStringLiteral("other"), elements);
    fileManager->openAppareils(QStringLiteral("fixtures"), lighting);
    // A file read only in part is kept beside before anything can write
    // over it, and the window says so while the scene is new to the user.
    fileManager->keepUnreadFiles();
}

void SceneManager::onLoadLibrary(QString profile)
{
    if (quitDone)
        return;
    fileManager->readModel(profile, profiles);
    // A model named again is refilled in place, under lights that use it.
    lighting->invalidateDmxMap();
}

Profile *SceneManager::findProfile(const QString &name) const
{
    for (const auto &profile : profiles) {
        if (profile->name() == name)
            return profile.get();
    }
    return nullptr;
}

void SceneManager::findFreePlacement()
{
    const auto &lights = lighting->lights();
    bool taken = !lights.empty();
    while (taken) {
        taken = false;
        for (const auto &light : lights) {
            if (newLightPosition.distanceToPoint(light->position()) < kTakenDistance) {
                taken = true;
                break;
            }
        }
        if (taken)
            newLightPosition.setX(newLightPosition.x() + kNextSpotStep);
    }
}

void SceneManager::onLoadFixture(QString Fixture)
{
    if (quitDone)
        return;
    const size_t before = patches.size();
    FileManager::readPatch(Fixture, patches);
    // A text without a fixture adds no entry.
    if (patches.size() == before)
        return;
    Patch *patch = patches.back().get();
    const QString id = patch->id();

    const FixtureRecord *record = nullptr;
    for (const auto &placement : lighting->placements()) {
        if (placement->id() == id) {
            record = placement.get();
            break;
        }
    }
    Profile *profile = findProfile(patch->model());
    if (!profile || profile->path().isEmpty())
        return;

    if (!record) {
        findFreePlacement();
        lighting->createLight(
            id, patch->name(), newLightPosition, kNoRotation, kUnitScale, kNewLightColor);
        lighting->setCurrentLight(id);
        lighting->addFixtureRecord(
            id, patch->name(), newLightPosition, kNoRotation, kUnitScale, kNewLightColor);
    } else {
        lighting->createLightFromRecord(*record);
        lighting->setCurrentLight(id);
    }

    // With two entries of one id, the first light of that id takes it.
    Projecteur *light = lighting->getLightFromId(id);
    light->setPatch(patch);
    light->setProfile(profile);
    light->setNumRoue(profile->atlasWheel());
    lighting->invalidateDmxMap();
    emit addLight();
}

void SceneManager::onRefreshLight()
{
    if (quitDone)
        return;
    refreshTextureList();
    if (lighting->getNbLights() == 0) {
        setShowLoading(false);
        return;
    }

    fileManager->buildGoboAtlas();
    emit refreshAllGobos(fileManager->getNbRoue(), fileManager->getNbGobosMax());

    // The markup removes each node while its light still exists.
    for (int i = lighting->getNbLights() - 1; i >= 0; --i) {
        const Projecteur *light = lighting->getLight(i);
        if (!light || light->patched())
            continue;
        lighting->setCurrentLight(light->id());
        qDebug().noquote() << " remove light i" << light->name();
        emit removeLight();
    }
    for (int i = lighting->getNbLights() - 1; i >= 0; --i) {
        if (!lighting->isPatched(i))
            lighting->removeLight(i);
    }

    dmxChanged = true;
    dmxFrameCount = 0;
    const bool noneDropped = lighting->dropOrphanPlacements();
    if (communication)
        communication->setDmxAccepted(true);
    // Complete: the lights and their placements may be saved again.
    setShowLoading(false);
    if (!noneDropped)
        emit necessiteSave();
}

void SceneManager::onReinitLight()
{
    if (objectsModified || pathModified) {
        // Until the answer, the scene asked about stays: a Yes saves it
        // into its own show, whatever the controller sends meanwhile.
        if (communication)
            communication->holdShow();
        emit confirmationSave(nameShow);
        return;
    }
    reinitlightContinue();
}

void SceneManager::onReloadFixtures()
{
    // The same show comes again; its lights are dropped when it arrives.
    setShowLoading(true);
}

void SceneManager::reinitlightContinue()
{
    if (quitDone)
        return;
    setShowLoading(true);
    lighting->onReinit();
    lighting->resetLights(true);
    releaseRetired();
    // The placements are gone: the answer must read them from the show's
    // files again, even when it names the show already on view.
    nameShow.clear();
    sceneOfShow = false;
    emit resetLight();
    // One fetch, which also serves any asked for while the question stood.
    if (communication) {
        communication->fetchShow();
        communication->releaseShow();
    }
}

QString SceneManager::getNameShow() const
{
    return QStringLiteral("  ") + nameShow;
}

void SceneManager::onSaveRefresh()
{
    emit necessiteSave();
}

void SceneManager::loadSceneFinish()
{
    qDebug() << "OBSOLETE";
    emit sceneLoaded();
    objectsModified = false;
    pathModified = false;
}

} // namespace stagescope
