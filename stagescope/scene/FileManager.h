#pragma once

#include "Patch.h"
#include "Profile.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSettings;

namespace stagescope {

class ElementManager;
class GroupeModel;
class FixturePlacements;
class SceneInfo;

// One gobo wheel of the registry: its number (its position in the list of
// wheels) and the image names of its gobos, in the order of the model's levels.
struct GoboWheel
{
    int number = 0;
    QStringList names;
};

// Keeper of Stagescope's folders and scene files, and of the gobo registry
// that the model reader fills and the atlas painter reads.
class FileManager : public QObject
{
    Q_OBJECT
public:
    explicit FileManager(QObject *parent = nullptr);
    ~FileManager() override;

    // Folders: every one ends in "/" but the pictures folder.
    QString getPathHome() const;
    QString getPathObjet() const;
    QString getPathFixture() const;
    QString getPathTexture() const;
    QString getPathSave() const;
    QString picturesLocation() const;

    // Makes the show's own Stagescope folder the save folder, creating it when
    // missing. The name comes from the controller and must be one folder
    // name; any other leaves no save folder at all.
    void openLightShow(const QString &show);
    // Whether the last show opened has no save folder because its name is
    // no folder name (empty among them), and that name.
    bool showNameRefused() const { return m_showNameRefused; }
    QString refusedShowName() const { return m_refusedShowName; }
    // Whether a show name is one folder name: not empty, not "." or "..",
    // without "/", "\" or ":".
    static bool isOneFolderName(const QString &name);

    // Scene settings file. With no save folder the readers apply the built-in
    // settings and the writers write nothing.
    void openScene(const QString &name, SceneInfo *info);
    void openSceneSettings(const QString &path, SceneInfo *info);
    void setSceneDefaults(SceneInfo *info);
    // True when the file was written.
    bool saveSceneIni(const QString &fileName, SceneInfo *info);
    // Older forms of the settings, kept readable: the line-based form, and
    // the XML form with its writer (which writes only a modified scene).
    void openSceneIni(const QString &path, SceneInfo *info);
    bool saveScene(const QString &fileName, SceneInfo *info);
    void openSceneXml(const QString &path, SceneInfo *info);
    void openFunctions(const QString &path);

    // Decor objects: "objects.xml", else the older line-based file of the
    // given base name. The open-functions take a base name, the
    // read-functions a whole path, the writers a file name in the save
    // folder and are true only when the file was written. With no save
    // folder nothing is read or written.
    void openObj(const QString &name, ElementManager *elements);
    bool saveObj(const QString &fileName, ElementManager *elements);
    void readObjectsXml(const QString &filePath, ElementManager *elements);
    void readObjectsIni(const QString &filePath, ElementManager *elements);

    // Fixture placements: "fixtures.xml", else the older line-based file of
    // the given base name. The writer writes the first placements of the
    // list, as many as there are lights.
    void openAppareils(const QString &name, FixturePlacements *lighting);
    bool saveAppareils(const QString &fileName, FixturePlacements *lighting);
    void readFixturesXml(const QString &filePath, FixturePlacements *lighting);
    void readFixturesIni(const QString &filePath, FixturePlacements *lighting);

    // Groups, appended behind the groups the model holds.
    void openGroupe(const QString &name, GroupeModel *model);
    bool saveGroupe(const QString &fileName, GroupeModel *model);

    // Keeps beside it at once every scene file that the open-functions
    // above found unreadable since the last call, and tells of each with
    // unreadFileFound.
    void keepUnreadFiles();

    // Gobo registry and atlas.
    void resetGobos();
    int getNbRoue() const { return wheelCount; }
    int getNbGobosMax() const { return nbGobosMax; }
    // Opens the next wheel, whose images count from 0 again; its number.
    int openGoboWheel();
    // Adds an image to the wheel opened last; its position on that wheel.
    int addGobo(const QString &name);
    // The image names of a wheel still in the registry.
    QStringList goboNames(int wheel) const;
    // The image file of a gobo name, below the gobo folder; empty when the
    // name is no path below it ("../x", "/x", "a\b").
    static QString goboFilePath(const QString &name);
    // Paints every wheel's images into a new atlas and empties the wheel
    // list; the counts stay, they give the atlas size.
    void buildGoboAtlas();
    // The atlas painted last, or null before the first one.
    const QImage *goboAtlas() const { return goboAtlasImage.get(); }

    // The texts of a light show as the controller sends them, one line each.
    // A model text refreshes or adds its profile and opens the gobo wheels
    // its images need.
    void readModel(const QString &text, ProfileList &profiles);
    static void readPatch(const QString &text, PatchList &patches);
    // The position of the profile of that name; the list's length when none.
    static int indexOfProfile(const QString &name, const ProfileList &profiles);
    // The base name of the 3D files of a view type; empty when it has none.
    static QString pathOfViewType(const QString &viewType);
    // Whether a colour-mixing channel shows, once RGB or CMY won.
    static bool keepColorChannel(const QString &name, bool rgbInUse, bool cmyInUse);

signals:
    // A scene file that was read only in part was copied to copy before
    // being written over.
    void brokenFileKept(const QString &path, const QString &copy);
    // A scene file of the show could not be read whole; copy holds it as it
    // was, or is empty when no copy could be made (the file is then not
    // written over until one can).
    void unreadFileFound(const QString &path, const QString &copy);

private:
    friend class ModelTextReader;

    // Before a save over path: keeps a copy of a file that was read only in
    // part, and tells when a new copy was made. False when the copy was due
    // and could not be made.
    bool keepBrokenOriginal(const QString &path);
    // The show's stage and display settings set on the settings read from
    // path; false when a broken path could not be kept beside.
    bool setSceneSettings(QSettings &settings, const QString &path, SceneInfo *info);
    // Keeps a copy of path when it is marked as read in part. A copy kept
    // before that holds the same bytes stands for it, so that a show loaded
    // again and again leaves one copy. keptAs receives the copy, empty when
    // none was due; made whether it is new. False when a copy was due and
    // could not be made.
    bool keepCopyOfBroken(const QString &path, QString *keptAs, bool *made);
    // After a reading: remembers path for keepUnreadFiles when the reading
    // marked it as read in part.
    void noteUnread(const QString &path);

    QString pathSave;
    bool m_showNameRefused = false;
    QString m_refusedShowName;
    QStringList m_unreadFiles;

    std::vector<std::unique_ptr<GoboWheel>> goboWheels;
    int wheelCount = 0;
    int goboCount = 0;
    int nbGobosMax = 0;
    // Counted for second-wheel channels; they widen nothing (see the reader).
    int nbGobos2 = 0;
    int nbGobosMax2 = 0;
    std::unique_ptr<QImage> goboAtlasImage;
};

} // namespace stagescope
