#pragma once

#include "Patch.h"
#include "PictureFile.h"
#include "Profile.h"
#include "SceneInfo.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVector3D>

#include <vector>

class QQuickWindow;

namespace stagescope {

class Channel;
class Communication;
class ElementManager;
class FileManager;
class GroupeModel;
class ImportModel;
class Level;
class LightManager;
class ScreenCapture;

// The scene controller: it owns the link to the controller and the scene's
// objects, loads the light show the controller sends, turns its DMX frames
// into one signal per changed channel of a light, relays selections, saves
// the scene and runs the quit sequence. Everything runs on the GUI thread;
// the markup's handlers of its signals run inside the emitting step.
//
// The quit sequence deletes what the controller owns, the three list models
// excepted, and runs once: afterwards every call does nothing or answers
// empty (null, 0, false), since the markup and pending timers may still call
// in until the event loop ends.
class SceneManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(stagescope::SceneInfo *sceneInfo READ getSceneInfo WRITE setSceneInfo NOTIFY
            sceneInfoChanged)
    Q_PROPERTY(
        QString nameSelected READ getNameSelected WRITE setNameSelected NOTIFY nameSelectedChanged)
    Q_PROPERTY(QString theme READ getTheme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QString language READ getLanguage WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString adresseIP READ getAdresseIP WRITE setAdresseIP NOTIFY adresseIPChanged)
    Q_PROPERTY(int portTcp READ getPortTcp WRITE setPortTcp NOTIFY portTcpChanged)
    Q_PROPERTY(int portUdp READ getPortUdp WRITE setPortUdp NOTIFY portUdpChanged)
    Q_PROPERTY(int totalFaces READ totalFaces WRITE addNbFaces NOTIFY totalFacesChanged)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY showLoadingChanged)
public:
    explicit SceneManager(QObject *parent = nullptr);
    ~SceneManager() override;

    SceneInfo *getSceneInfo() const { return sceneInfo; }
    void setSceneInfo(SceneInfo *info) { sceneInfo = info; }
    QString getNameSelected() const { return nameSelected; }
    void setNameSelected(const QString &name) { nameSelected = name; }
    QString getTheme() const { return theme; }
    QString getLanguage() const { return language; }
    QString getAdresseIP() const { return adresseIP; }
    int getPortTcp() const { return portTcp; }
    int getPortUdp() const { return portUdp; }

    Communication *getCommunication() const { return communication; }
    LightManager *getLighting() const { return lighting; }
    FileManager *getFileManager() const { return fileManager; }
    ElementManager *getElements() const { return elements; }
    GroupeModel *getGroupeModel() const { return groupeModel; }
    ImportModel *getCategories() const { return categories; }
    ImportModel *getImportObjets() const { return importObjets; }
    ImportModel *getImportTextures() const { return importTextures; }
    ScreenCapture *getScreenCapture() const { return screenCapture; }
    const ProfileList &getProfiles() const { return profiles; }
    const PatchList &getPatches() const { return patches; }
    int getNbUnivers() const { return nbUnivers; }

    // The name of a graphics interface code of the scene graph; "undefined !"
    // for a code it does not know.
    static QString apiName(int code);
    // Keeps the name of the graphics interface code main hands over.
    void setNameApi(int code);
    // The main window, for the screen capture.
    void setCaptureWindow(QQuickWindow *window);

    // Folders of the scene files manager; empty after the quit sequence.
    Q_INVOKABLE QString getPathObjet() const;
    Q_INVOKABLE QString getPathFixture() const;
    Q_INVOKABLE QString getPathTexture() const;
    Q_INVOKABLE QString getPathSave() const;
    // Whether a file or folder exists at the path (or file URL).
    Q_INVOKABLE bool fileExist(QString chemin) const;
    // The file URL of a path, made absolute against the working folder;
    // names with "#" or "%" keep them.
    Q_INVOKABLE QUrl fileUrl(const QString &chemin) const;
    // The path of this system a path or file URL names, by the rule every
    // file address of the visualiser follows: a leading ":" names a file.
    Q_INVOKABLE QString localPath(const QString &text) const;
    Q_INVOKABLE void setAmbient(float intensity);
    Q_INVOKABLE float getAmbient() const;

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
    Q_INVOKABLE bool isSaved() const;
    // Writes the scene settings, groups, decor objects and fixture
    // placements into the show's folder; true when all four were written,
    // which alone clears the changed flags. Nothing is written while no show
    // is loaded, nor while a show is loading or for a show whose name is no
    // folder name (a notice says why); a file that could not be written
    // gives a notice naming it.
    Q_INVOKABLE bool save();
    // True while a light show is being loaded or reloaded: from the moment
    // the lights are dropped (or the controller asks for a reload) until the
    // show is complete. The light list is being rebuilt meanwhile, so a save
    // would write the placements of the lights built so far.
    bool showLoading() const { return m_showLoading; }
    // The notices for the user queued since the last call, oldest first;
    // the queue is emptied. Notices raised before the window exists wait.
    Q_INVOKABLE QStringList takeNotices();
    Q_INVOKABLE void quitter();

    Q_INVOKABLE bool getConnected() const;
    Q_INVOKABLE void closePort();
    Q_INVOKABLE void setAdresseIP(QString adresseIP);
    Q_INVOKABLE void setPortTcp(int port);
    Q_INVOKABLE void setPortUdp(int port);
    // Connects anew to the stored address and ports; errorConnexion follows
    // 1200 ms later when the link is still down.
    Q_INVOKABLE void reinitIP();
    Q_INVOKABLE void setTheme(QString theme);
    Q_INVOKABLE void setLanguage(QString language);
    Q_INVOKABLE void changeLangue(QString language);
    Q_INVOKABLE int getWinX() const { return winX; }
    Q_INVOKABLE int getWinY() const { return winY; }
    Q_INVOKABLE int getWinWidth() const { return winWidth; }
    Q_INVOKABLE int getWinHeight() const { return winHeight; }
    Q_INVOKABLE void setWinX(int x) { winX = x; }
    Q_INVOKABLE void setWinY(int y) { winY = y; }
    Q_INVOKABLE void setWinWidth(int width) { winWidth = width; }
    Q_INVOKABLE void setWinHeight(int height) { winHeight = height; }

    // Group editing; a row that names no group changes nothing.
    Q_INVOKABLE void ajouterNewGroupe(int index, QString name, QString shortcut, QString listename);
    Q_INVOKABLE void refreshGroupe(int index, QString listename);
    Q_INVOKABLE void deleteElementGroupe(int indiceGrp, QString name);
    // Removes the first row of that name.
    Q_INVOKABLE void supprimerGroupe(QString name);
    // Removes that row: groups of one name are told apart by position.
    Q_INVOKABLE void supprimerGroupe(int row);

    Q_INVOKABLE void selectAppareil(QString identif, int etat);
    Q_INVOKABLE void deselectAppareil(QString identif);
    Q_INVOKABLE void deselectAllAppareil();

    // Lists of the import and texture dialogs.
    Q_INVOKABLE void changeCategory(int index);
    Q_INVOKABLE QString getTexture(QString objet) const;
    // Judges the picture before anything changes, as every picture from
    // outside; a taken one is stored in a format the textures are written
    // in (its own suffix when that is PNG, JPEG or BMP, else as PNG).
    // Accepted once stored, the refused picture's verdict, or NotStored
    // when there is no show to store it in or writing failed.
    Q_INVOKABLE PictureFile::Verdict copyImage(QString origin);
    // A texture file that may be drawn: present and within the pictures'
    // bounds (a show made elsewhere may hold any file).
    Q_INVOKABLE bool isDrawablePicture(QString path) const;
    Q_INVOKABLE void copyTexture(QString origin);
    Q_INVOKABLE void addNbFaces(int faces);
    Q_INVOKABLE int totalFaces() const { return m_totalFaces; }
    Q_INVOKABLE QString getNameApi() const { return nameApi; }
    // Grabs the main window 200 ms from now.
    Q_INVOKABLE void capturer();

public slots:
    void onLoadShow(QString lightshow);
    void onLoadNbUnivers(int nbUnivers);
    void onLoadLibrary(QString profile);
    void onLoadFixture(QString Fixture);
    void onRefreshLight();
    void onReinitLight();
    void onReloadFixtures();
    void loadContinue(QString name);
    void onReceiveDmx(int univers);
    void onSelect(QString name);
    void onDeselect(QString name);
    void onDeselect();
    void onQuitter();
    void onCaptured(bool written);
    void testIP();
    void onSaveRefresh();
    void loadSceneFinish();

signals:
    void sceneInfoChanged(stagescope::SceneInfo *sceneInfo);
    void nameSelectedChanged(QString name);
    void adresseIPChanged(QString name);
    void themeChanged(QString name);
    void languageChanged(QString name);
    void portTcpChanged(int port);
    void portUdpChanged(int port);
    void totalFacesChanged(int faces);
    void sceneLoaded();
    void select(QString name);
    void deselectOne();
    void deselect();
    void necessiteSave();
    void confirmationSave(QString name);
    void close();
    // The quit sequence begins: the markup ends its editing now, while the
    // objects it writes into still exist.
    void quitting();
    // Whether the capture's file was written.
    void capturefinish(bool written);
    void refreshDMX();
    void addLight();
    void removeLight();
    void resetLight();
    void refreshAllGobos(int nbroue, int nbgobomax);
    void errorConnexion();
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
    void changeLanguage(QString newValue);
    void showLoadingChanged();
    // A notice was queued: takeNotices has something to give.
    void noticesChanged();

private:
    void setShowLoading(bool loading);
    void addNotice(const QString &text);
    void onBrokenFileKept(const QString &path, const QString &copy);
    void onUnreadFileFound(const QString &path, const QString &copy);
    void loadSettings();
    void saveSettings() const;
    void scanObjets();
    void resetSceneSettings();
    void deleteDecorObjects();
    void openShowFiles();
    void refreshTextureList();
    void releaseRetired();
    void deleteOwnedObjects();
    Profile *findProfile(const QString &name) const;
    void findFreePlacement();
    void applyChannelValue(int numProj, const Channel *channel, int value);
    void presetMapping(int numProj, const Channel *channel, const Level *level, int value);
    void typeMapping(int numProj, const Channel *channel, int value);
    // The folder of the show's own wall textures, created when missing;
    // empty while no show is loaded.
    QString showTextureFolder() const;

    SceneInfo *sceneInfo = nullptr;
    ScreenCapture *screenCapture = nullptr;
    int dmxFrameCount = 0;
    Communication *communication = nullptr;
    int portTcp = 7348;
    int portUdp = 7347;
    int winX = 100;
    int winY = 100;
    int winWidth = 800;
    int winHeight = 600;
    QString adresseIP = QStringLiteral("127.0.0.1");
    QString theme = QStringLiteral("System");
    QString language = QStringLiteral("English");
    QString nameApi;
    ProfileList profiles;
    PatchList patches;
    int nbUnivers = 1;
    QByteArray dmxCurrent;
    QByteArray dmxPrevious;
    QString nameSelected;
    LightManager *lighting = nullptr;
    ElementManager *elements = nullptr;
    FileManager *fileManager = nullptr;
    GroupeModel *groupeModel = nullptr;
    ImportModel *categories = nullptr;
    ImportModel *importObjets = nullptr;
    ImportModel *importTextures = nullptr;
    bool pathModified = false;
    bool objectsModified = false;
    bool dmxChanged = false;
    QVector3D newLightPosition {-3.0f, 3.0f, 0.0f};
    QString nameShow;
    // The scene, the placements and the save folder are those of nameShow;
    // false at start and once the placements were dropped for a reload.
    bool sceneOfShow = false;
    int m_totalFaces = 0;
    bool quitDone = false;
    bool m_showLoading = false;
    // A load frees a whole scene's worth of nodes, materials and the old
    // renderer, tens of MB in pieces the allocator would keep: once the
    // window has drawn from the new one, they go back to the system, so the
    // resident size follows what the window holds, edit after edit.
    QTimer m_releaseAfterLoad;
    QStringList m_notices;

    // Profiles and patch entries a new show took out of the lists while
    // lights still point at them; freed once the light list is emptied.
    ProfileList retiredProfiles;
    PatchList retiredPatches;
    // Per universe: no frame of it has been mapped since the count came,
    // so its first frame maps every channel a light covers.
    std::vector<bool> freshUniverses;
};

} // namespace stagescope
