#pragma once

#include "Patch.h"
#include "Profile.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector3D>

#include <vector>

namespace stagescope {

class Channel;
class Communication;
class FileManager;
class Level;
class LightManager;
class SceneInfo;

// The scene controller: it owns the link to the controller and the scene's
// objects, loads the light show the controller sends, turns its DMX frames
// into one signal per changed channel of a light, and relays selections.
// Everything runs on the GUI thread; the markup's handlers of its signals run
// inside the emitting step.
class SceneManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QString nameSelected READ getNameSelected WRITE setNameSelected NOTIFY nameSelectedChanged)
public:
    explicit SceneManager(QObject *parent = nullptr);
    ~SceneManager() override;

    QString getNameSelected() const { return nameSelected; }
    void setNameSelected(const QString &name) { nameSelected = name; }

    Communication *getCommunication() const { return communication; }
    LightManager *getLighting() const { return lighting; }
    FileManager *getFileManager() const { return fileManager; }
    SceneInfo *getSceneInfo() const { return sceneInfo; }
    const ProfileList &getProfiles() const { return profiles; }
    const PatchList &getPatches() const { return patches; }
    int getNbUnivers() const { return nbUnivers; }
    QString getAdresseIP() const { return adresseIP; }
    int getPortTcp() const { return portTcp; }
    int getPortUdp() const { return portUdp; }

    Q_INVOKABLE void reinitlightContinue();
    // Two spaces, then the show's name: the window's show label.
    Q_INVOKABLE QString getNameShow() const;
    // The value of a channel of the last frames, 16 bits when index16 names
    // the fine channel; universe from 1. 0 for a channel outside the frames.
    Q_INVOKABLE int readDmx(int univers, int adresseDepart, int index, int index16) const;
    // A copy of the gobo atlas; empty before the first complete show.
    Q_INVOKABLE QImage getAllGobos() const;
    Q_INVOKABLE void setPathModified(bool modified);
    Q_INVOKABLE void setObjectsModified(bool modified);
    Q_INVOKABLE void selectAppareil(QString identif, int etat);
    Q_INVOKABLE void deselectAppareil(QString identif);
    Q_INVOKABLE void deselectAllAppareil();

public slots:
    void onLoadShow(QString lightshow);
    void onLoadNbUnivers(int nbUnivers);
    void onLoadLibrary(QString profile);
    void onLoadFixture(QString Fixture);
    void onRefreshLight();
    void onReinitLight();
    void loadContinue(QString name);
    void onReceiveDmx(int univers);
    void onSelect(QString name);
    void onDeselect(QString name);
    void onDeselect();
    void onQuitter();
    void onSaveRefresh();
    void loadSceneFinish();

signals:
    void nameSelectedChanged(QString name);
    void sceneLoaded();
    void select(QString name);
    void deselectOne();
    void deselect();
    void necessiteSave();
    void confirmationSave(QString name);
    void close();
    void refreshDMX();
    void addLight();
    void removeLight();
    void resetLight();
    void refreshAllGobos(int nbroue, int nbgobomax);
    void gobosChanged(int numProj, int numRoue, int numGobos, float shake, int roue, int goboMax);
    void gobosDefilementChanged(
        int numProj, int numRoue, int numGobos, float shake, int roue, float vitesse, int goboMax);
    void gobosRotateChanged(int numProj, float value, int roue);
    void gobosRotateIndexChanged(int numProj, float value, int roue);
    void shutterChanged(int numProj, float etat);
    void dimmerChanged(int numProj, float value);
    void irisChanged(int numProj, float value);
    void zoomChanged(int numProj, float value, float coef);
    void panChanged(int numProj, float value);
    void tiltChanged(int numProj, float value);
    void panUChanged(int numProj, float value);
    void tiltUChanged(int numProj, float value);
    void colorChanged(int numProj, int lastindex, int indexcol, float coef);
    void color2Changed(int numProj, int lastindex, int indexcol, float coef);
    void redChanged(int numProj, float value);
    void greenChanged(int numProj, float value);
    void blueChanged(int numProj, float value);
    void cyanChanged(int numProj, float value);
    void magentaChanged(int numProj, float value);
    void yellowChanged(int numProj, float value);
    void whiteChanged(int numProj, float value);
    void frostChanged(int numProj, float value);
    void colorDefilementChanged(int numProj, float vitesse, int colorMax, int sens);

private:
    void loadSettings();
    void resetSceneSettings();
    void deleteDecorObjects();
    void openShowFiles();
    void refreshTextureList();
    void releaseRetired();
    Profile *findProfile(const QString &name) const;
    void findFreePlacement();
    void applyChannelValue(int numProj, const Channel *channel, int value);
    void presetMapping(int numProj, const Channel *channel, const Level *level, int value);
    void typeMapping(int numProj, const Channel *channel, int value);

    SceneInfo *sceneInfo = nullptr;
    int dmxFrameCount = 0;
    Communication *communication = nullptr;
    int portTcp = 7348;
    int portUdp = 7347;
    QString adresseIP = QStringLiteral("127.0.0.1");
    ProfileList profiles;
    PatchList patches;
    int nbUnivers = 1;
    QByteArray dmxCurrent;
    QByteArray dmxPrevious;
    QString nameSelected;
    LightManager *lighting = nullptr;
    FileManager *fileManager = nullptr;
    bool pathModified = false;
    bool objectsModified = false;
    bool dmxChanged = false;
    QVector3D newLightPosition {-3.0f, 3.0f, 0.0f};
    QString nameShow;

    // Profiles and patch entries a new show took out of the lists while
    // lights still point at them (after an empty show name the lights
    // stay); freed once the light list is next emptied.
    ProfileList retiredProfiles;
    PatchList retiredPatches;
    // Per universe: no frame of it has been mapped since the count came,
    // so its first frame maps every channel a light covers.
    std::vector<bool> freshUniverses;
};

} // namespace stagescope
