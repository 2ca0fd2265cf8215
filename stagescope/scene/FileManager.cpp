#include "FileManager.h"

#include "SafeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSelector>
#include <QStandardPaths>

#include <utility>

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
    m_unreadFiles.clear();

    const QString lightShows = QDir::cleanPath(getPathHome() + QLatin1String("LightShows"));
    const QString showFolder = QDir::cleanPath(lightShows + QLatin1Char('/') + show);
    m_showNameRefused
        = !isOneFolderName(show) || !showFolder.startsWith(lightShows + QLatin1Char('/'));
    m_refusedShowName = m_showNameRefused ? show : QString();
    if (m_showNameRefused) {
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
    bool made = false;
    if (!keepCopyOfBroken(path, &copy, &made))
        return false;
    if (made)
        emit brokenFileKept(path, copy);
    return true;
}

bool FileManager::keepCopyOfBroken(const QString &path, QString *keptAs, bool *made)
{
    keptAs->clear();
    *made = false;
    if (!SafeFile::isMarkedBroken(path))
        return true;

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const QFileInfo info(path);
        const QFileInfoList copies = info.dir().entryInfoList(
            {info.fileName() + QLatin1String(".broken-*")}, QDir::Files, QDir::Name);
        for (const QFileInfo &copy : copies) {
            if (copy.size() != bytes.size())
                continue;
            QFile earlier(copy.filePath());
            if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes) {
                // Nothing of the file would be lost: the mark can go.
                SafeFile::noteParsed(path, true);
                *keptAs = copy.filePath();
                return true;
            }
        }
    }

    if (!SafeFile::keepBrokenCopy(path, keptAs))
        return false;
    *made = !keptAs->isEmpty();
    return true;
}

void FileManager::noteUnread(const QString &path)
{
    if (SafeFile::isMarkedBroken(path) && !m_unreadFiles.contains(path))
        m_unreadFiles << path;
}

void FileManager::keepUnreadFiles()
{
    // The copy is made as soon as the show is read, not at its first save:
    // the user who sees a scene short of what it held learns at once where
    // the rest is.
    const QStringList unread = std::exchange(m_unreadFiles, QStringList());
    for (const QString &path : unread) {
        QString copy;
        bool made = false;
        keepCopyOfBroken(path, &copy, &made);
        // A file gone meanwhile holds nothing to keep.
        if (copy.isEmpty() && !SafeFile::isMarkedBroken(path))
            continue;
        emit unreadFileFound(path, copy);
    }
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
