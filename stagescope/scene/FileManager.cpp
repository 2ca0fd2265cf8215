#include "FileManager.h"

#include "SafeFile.h"

#include <QDebug>
#include <QDir>
#include <QFileSelector>
#include <QStandardPaths>

namespace stagescope {

FileManager::FileManager(QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(getPathHome());
}

FileManager::~FileManager() = default;

QString FileManager::getPathHome() const
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/Corvalux_II/";
}

QString FileManager::getPathObjet() const
{
    return QStringLiteral("../Stagescope/elements/objects/");
}

QString FileManager::getPathFixture() const
{
    return QStringLiteral("../Stagescope/elements/fixtures/");
}

QString FileManager::getPathTexture() const
{
    return QStringLiteral("../Stagescope/textures/walls/");
}

QString FileManager::getPathSave() const
{
    return pathSave;
}

QString FileManager::picturesLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// The show name arrives from the controller over the link and becomes a
// folder name: it must not reach outside the show's folder.
bool FileManager::isOneFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

void FileManager::openLightShow(const QString &show)
{
    // Whatever happens below, the previous show's folder is no longer ours:
    // keeping it would have the next save write this show over that one.
    pathSave.clear();

    const QString lightShows = QDir::cleanPath(getPathHome() + QLatin1String("LightShows"));
    const QString showFolder = QDir::cleanPath(lightShows + QLatin1Char('/') + show);
    if (!isOneFolderName(show) || !showFolder.startsWith(lightShows + QLatin1Char('/'))) {
        qWarning().noquote() << "Stagescope II:  unusable light show name :" << show;
        return;
    }

    pathSave = QFileSelector().select(showFolder + QLatin1String("/Stagescope/"));
    if (!QDir(pathSave).exists()) {
        // A failure shows later, when the files cannot be written.
        QDir().mkpath(pathSave);
    }
}

bool FileManager::keepBrokenOriginal(const QString &path)
{
    QString copy;
    if (!SafeFile::keepBrokenCopy(path, &copy))
        return false;
    if (!copy.isEmpty())
        emit brokenFileKept(path, copy);
    return true;
}

void FileManager::resetGobos()
{
    goboWheels.clear();
    wheelCount = 0;
    goboCount = 0;
    nbGobosMax = 0;
    nbGobos2 = 0;
    nbGobosMax2 = 0;
}

} // namespace stagescope
