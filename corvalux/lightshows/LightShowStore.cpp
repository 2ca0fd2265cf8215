#include "LightShowStore.h"
#include "PathNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>
#include <QtDebug>

#include <algorithm>

namespace {
// The last component of a path, "\" counting as "/" and one trailing "/"
// ignored.
QString lastComponent(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.section(QLatin1Char('/'), -1);
}

// True when path is folder itself or lies inside it (both cleaned, links
// resolved where they exist).
bool isInside(const QString &path, const QString &folder)
{
    auto resolved = [](const QString &p) {
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? QFileInfo(p).absoluteFilePath() : canonical);
    };
    const QString inner = resolved(path);
    const QString outer = resolved(folder);
    return inner == outer || inner.startsWith(outer.endsWith('/') ? outer : outer + '/');
}

// A path written on a system of drive letters ("C:/x.png", "C:\\x.png"),
// stored by shows made there: absolute, kept as it is.
bool isDrivePath(const QString &path)
{
    if (path.size() < 3 || path.at(1) != QLatin1Char(':'))
        return false;
    const QChar drive = path.at(0);
    const bool letter = (drive >= QLatin1Char('a') && drive <= QLatin1Char('z'))
        || (drive >= QLatin1Char('A') && drive <= QLatin1Char('Z'));
    return letter && (path.at(2) == QLatin1Char('/') || path.at(2) == QLatin1Char('\\'));
}

// Absolute: a path from the root ("/...") or one with a drive. Any other
// ":" is part of a name, a leading one too: QDir::isAbsolutePath would take
// ":x.png" for one of Qt's resources, which never come from a show or a
// dialog.
bool isAbsoluteLocalPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) || isDrivePath(path);
}

// A file URL as a local path, percent-decoded; any other text is a path
// already. Only a leading "file:" followed by "/" is a scheme: elsewhere,
// and before any other text, it is part of a name. The URL of a drive path
// gives the drive path.
QString fileUrlToPath(const QString &text)
{
    if (!text.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive))
        return text;
    QString local = QUrl(text).toLocalFile();
    if (local.isEmpty())
        return text;
    if (local.startsWith(QLatin1Char('/')) && isDrivePath(local.mid(1)))
        local.remove(0, 1);
    return local;
}

bool isLightShowFolder(const QString &path)
{
    return QFileInfo(path + "/fixtures").isDir();
}

// A hidden folder beside target, for the copy to fill: the show appears
// under its own name only once it is whole, and a failed or broken-off copy
// leaves no show behind (a hidden folder is not listed).
QString makeCopyFolder(const QString &target)
{
    const QFileInfo info(target);
    for (int n = 1; n < 1000; ++n) {
        const QString path = info.path() + "/." + info.fileName() + ".part" + QString::number(n);
        if (!QFileInfo::exists(path) && QDir().mkdir(path))
            return path;
    }
    return QString();
}
} // namespace

LightShowStore::LightShowStore(const QString &userDataPath)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    m_userDataPath = userDataPath.isEmpty() ? home + "/Corvalux_II/" : userDataPath;
    if (!m_userDataPath.endsWith('/'))
        m_userDataPath += '/';
    qDebug().noquote() << "Path AppData = " + m_userDataPath;
    QDir dir;
    if (!dir.exists(home))
        dir.mkdir(home);
    if (!dir.exists(m_userDataPath))
        dir.mkdir(m_userDataPath);
    m_paramIniPath = m_userDataPath + "param.ini";
    m_lightShowsPath = m_userDataPath + "LightShows/";
    if (!dir.exists(m_lightShowsPath))
        dir.mkdir(m_lightShowsPath);
}

bool LightShowStore::isValidLightShowName(const QString &name)
{
    // A name starting with "." makes a hidden folder, which the list of
    // light shows leaves out: such a show could never be chosen again.
    return !name.startsWith(QLatin1Char('.')) && PathNames::isComponent(name);
}

void LightShowStore::initLightShow()
{
    QSettings settings(m_paramIniPath, QSettings::IniFormat);
    settings.beginGroup("Other");
    m_lightShowName = settings.value("PROJECT", "default").toString();
    settings.endGroup();
    // The name becomes a folder: one that would lead outside the light
    // shows folder is not followed.
    if (!isValidLightShowName(m_lightShowName))
        m_lightShowName = "default";

    QDir dir;
    m_lightShowPath = m_lightShowsPath + m_lightShowName + "/";
    if (!dir.exists(m_lightShowPath))
        dir.mkdir(m_lightShowPath);
    m_fixturesXmlPath = m_lightShowPath + "fixtures.xml";
    m_groupsXmlPath = m_lightShowPath + "groups.xml";
    m_fixturesPath = m_lightShowPath + "fixtures/";
    if (!dir.exists(m_fixturesPath))
        dir.mkdir(m_fixturesPath);
}

QString LightShowStore::toLightShowRelativePath(QString path) const
{
    const QString local = fileUrlToPath(path);
    // A path written elsewhere keeps its drive; a relative one is already
    // relative to the show.
    if (!local.startsWith(QLatin1Char('/')) || m_lightShowPath.isEmpty())
        return local;
    // Only a path that lies inside the show loses the show's folder: its
    // folder must be the path's prefix, ending at a separator.
    const QString cleaned = QDir::cleanPath(local);
    const QString show = QDir::cleanPath(m_lightShowPath) + QLatin1Char('/');
    if (cleaned.size() > show.size() && cleaned.startsWith(show))
        return cleaned.mid(show.size());
    return local;
}

QString LightShowStore::toLightShowAbsolutePath(QString path, bool asUrl) const
{
    QString local = fileUrlToPath(path);
    const bool drive = isDrivePath(local);
    // A relative path lies in the show, a leading ":" included: it becomes
    // "<show>/:x.png", never a name Qt's resources would answer to.
    if (!isAbsoluteLocalPath(local))
        local = m_lightShowPath + local;
    if (!asUrl)
        return local;
    // A drive path keeps its "file:///" form; every part of the path is
    // escaped, so that a "#" or "%" stays part of the name.
    return QUrl::fromLocalFile(drive ? QLatin1Char('/') + local : local).toString();
}

bool LightShowStore::copyFolder(const QString &source, const QString &destination)
{
    QDir sourceDir(source);
    if (!sourceDir.exists())
        return true;
    bool copied = true;
    // Linked folders are not followed: a link back up the tree would never end.
    const QStringList folders = sourceDir.entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &folder : folders) {
        const QString target = destination + "/" + folder;
        if (!QDir().mkpath(target)) {
            qDebug().noquote() << "App::copyFolder : unable to create" << target;
            copied = false;
            continue;
        }
        copied = copyFolder(source + "/" + folder, target) && copied;
    }
    // System entries too, so that a link to a file that is gone counts as a
    // file that could not be copied; pipes and devices are no show data.
    const QFileInfoList files
        = sourceDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        const bool lost = file.isSymLink() && !file.exists();
        if (!file.isFile() && !lost)
            continue;
        const QString target = destination + "/" + file.fileName();
        // A file already at the destination is kept.
        if (QFileInfo::exists(target))
            continue;
        if (lost || !QFile::copy(file.filePath(), target)) {
            qDebug().noquote() << "App::copyFolder : unable to copy" << file.filePath();
            copied = false;
        }
    }
    return copied;
}

bool LightShowStore::copyLightShow(
    const QString &source, const QString &target, const char *operation)
{
    m_copyFailed = true;
    const QString parent = QFileInfo(target).path();
    const QString folder = QDir().mkpath(parent) ? makeCopyFolder(target) : QString();
    if (folder.isEmpty()) {
        qDebug().noquote() << "AppForm::" + QLatin1String(operation) + " : unable to create"
                           << target;
        return false;
    }
    if (!copyFolder(source, folder)) {
        qDebug().noquote() << "AppForm::" + QLatin1String(operation) + " : copy failed" << target;
        QDir(folder).removeRecursively();
        return false;
    }
    if (!QDir().rename(folder, target)) {
        qDebug().noquote() << "AppForm::" + QLatin1String(operation) + " : unable to create"
                           << target;
        QDir(folder).removeRecursively();
        return false;
    }
    m_copyFailed = false;
    return true;
}

QString LightShowStore::localPath(const QString &path) const
{
    if (path.isEmpty())
        return path;
    return toLightShowAbsolutePath(path, false);
}

QStringList LightShowStore::lightShowsList() const
{
    QStringList names
        = QDir(m_lightShowsPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Plain comparison of UTF-16 code units: upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

QString LightShowStore::lightShowNameOf(QString path) const
{
    if (path.isEmpty())
        return m_lightShowName;
    // A dialog's URL is not percent-decoded: the name is the folder's own.
    return lastComponent(fileUrlToPath(path));
}

bool LightShowStore::newLightShow(const QString &name)
{
    if (!isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::newLightShow : invalid light show name" << name;
        return false;
    }
    const QString path = m_lightShowsPath + name;
    if (QFileInfo::exists(path))
        return false;
    if (!QDir().mkdir(path)) {
        qDebug().noquote() << "AppForm::newLightShow : unable to create" << path;
        return false;
    }
    return true;
}

void LightShowStore::renameLightShow(const QString &oldName, const QString &newName)
{
    if (!isValidLightShowName(oldName) || !isValidLightShowName(newName)) {
        qDebug().noquote() << "AppForm::renLightShow : invalid light show name" << oldName
                           << newName;
        return;
    }
    const QString shows = m_lightShowsPath;
    if (QFileInfo::exists(shows + newName) || !QDir(shows).rename(oldName, newName))
        qDebug().noquote() << "AppForm::renLightShow : unable to rename" << shows + oldName;
}

void LightShowStore::deleteLightShow(const QString &name)
{
    // Only ever one light show: never the light-shows folder or anything
    // outside it.
    if (!isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::delLightShow : invalid light show name" << name;
        return;
    }
    const QString path = m_lightShowsPath + name;
    const QFileInfo info(path);
    bool removed = true;
    if (info.isSymLink())
        removed = QFile::remove(path); // the link, never what it points at
    else if (info.isDir())
        removed = QDir(path).removeRecursively();
    if (!removed)
        qDebug().noquote() << "AppForm::delLightShow : unable to remove" << path;
}

bool LightShowStore::chooseLightShow(const QString &name)
{
    if (!isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::setLightShow : invalid light show name" << name;
        return false;
    }
    QSettings settings(m_paramIniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Other"));
    settings.setValue(QStringLiteral("PROJECT"), name);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qDebug().noquote() << "AppForm::setLightShow : unable to write" << m_paramIniPath;
    return true;
}

bool LightShowStore::exportLightShow(const QString &lightShow, const QString &path)
{
    m_copyFailed = false;
    if (!isValidLightShowName(lightShow)) {
        qDebug().noquote() << "AppForm::exportExternalLightShow : invalid light show name"
                           << lightShow;
        return false;
    }
    const QString source = m_lightShowsPath + lightShow;
    const QString target = localPath(path) + "/" + lightShow;
    if (!isLightShowFolder(source) || QFileInfo::exists(target))
        return false;
    // A copy into the show itself would never end.
    if (isInside(target, source)) {
        qDebug().noquote() << "AppForm::exportExternalLightShow : the target lies inside" << source;
        return false;
    }
    return copyLightShow(source, target, "exportExternalLightShow");
}

bool LightShowStore::importLightShow(const QString &path)
{
    m_copyFailed = false;
    QString source = localPath(path);
    while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
        source.chop(1);
    const QString name = lastComponent(source);
    if (!isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::importExternalLightShow : invalid light show name" << name;
        return false;
    }
    const QString target = m_lightShowsPath + name;
    if (!isLightShowFolder(source) || QFileInfo::exists(target))
        return false;
    if (isInside(target, source)) {
        qDebug().noquote() << "AppForm::importExternalLightShow : the light shows lie inside"
                           << source;
        return false;
    }
    return copyLightShow(source, target, "importExternalLightShow");
}

QVariantList LightShowStore::filesList(const QString &path) const
{
    const QString folder = localPath(path);
    if (folder.isEmpty())
        return {};
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<QPair<QString, bool>> found;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            found.append({entry.fileName(), true});
        else if (entry.fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            found.append({entry.fileName().chopped(4), false});
    }
    // Folders and files together, by plain comparison of the names.
    std::stable_sort(found.begin(), found.end(),
        [](const auto &left, const auto &right) { return left.first < right.first; });
    QVariantList list;
    for (const auto &entry : std::as_const(found))
        list.append(QVariantMap {{"name", entry.first}, {"isDir", entry.second}});
    return list;
}

void LightShowStore::addFolder(const QString &path)
{
    const QString folder = localPath(path);
    if (!QDir().mkdir(folder))
        qDebug().noquote() << "AppForm::addFolder : unable to create" << folder;
}

bool LightShowStore::deleteFolder(const QString &path)
{
    const QString folder = localPath(path);
    qDebug().noquote() << "AppForm::delFolder" << folder;
    // rmdir removes only an empty folder.
    return QDir().rmdir(folder);
}

void LightShowStore::renameFolder(const QString &oldPath, const QString &newPath)
{
    const QString from = localPath(oldPath);
    const QString to = localPath(newPath);
    // rename() would replace an empty folder of the new name.
    if (QFileInfo::exists(to) || !QDir().rename(from, to))
        qDebug().noquote() << "AppForm::renFolder : unable to rename" << from;
}

void LightShowStore::deleteFile(const QString &path)
{
    const QString file = localPath(path) + ".xml";
    if (!QFile::remove(file))
        qDebug().noquote() << "AppForm::delFile : unable to remove" << file;
}

void LightShowStore::renameFile(const QString &oldPath, const QString &newPath)
{
    const QString from = localPath(oldPath) + ".xml";
    const QString to = localPath(newPath) + ".xml";
    if (!QFile::rename(from, to))
        qDebug().noquote() << "AppForm::renFile : unable to rename" << from;
}
