#include "FileManager.h"

#include <QDir>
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
