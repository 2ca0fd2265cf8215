// Light shows (list, create, rename, delete, choose, export, import) and the
// file browser of the module screens.

#include "App.h"
#include "AppForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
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

bool AppForm::copyLightShow(const QString &source, const QString &target, const char *operation)
{
    m_copyFailed = true;
    const QString parent = QFileInfo(target).path();
    const QString folder = QDir().mkpath(parent) ? makeCopyFolder(target) : QString();
    if (folder.isEmpty()) {
        qDebug().noquote() << "AppForm::" + QLatin1String(operation) + " : unable to create"
                           << target;
        return false;
    }
    if (!m_app->copyFolder(source, folder)) {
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

bool AppForm::lastCopyFailed() const
{
    return m_copyFailed;
}

QString AppForm::localPath(const QString &path) const
{
    QString local = path;
    if (local.startsWith(QLatin1String("file:")))
        local = QUrl(local).toLocalFile();
    if (local.isEmpty())
        return local;
    return m_app->toLightShowAbsolutePath(local, false);
}

QStringList AppForm::getLightShowsList()
{
    QStringList names = QDir(m_app->lightShowsPath())
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Plain comparison of UTF-16 code units: upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

QString AppForm::getLightShowName(QString path)
{
    if (path.isEmpty())
        return m_app->lightShowName();
    // A dialog's URL is not percent-decoded: the name is the folder's own.
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    return lastComponent(path);
}

bool AppForm::newLightShow(QString name)
{
    if (!App::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::newLightShow : invalid light show name" << name;
        return false;
    }
    const QString path = m_app->lightShowsPath() + name;
    if (QFileInfo::exists(path))
        return false;
    if (!QDir().mkdir(path)) {
        qDebug().noquote() << "AppForm::newLightShow : unable to create" << path;
        return false;
    }
    return true;
}

void AppForm::renLightShow(QString oldName, QString newName)
{
    if (!App::isValidLightShowName(oldName) || !App::isValidLightShowName(newName)) {
        qDebug().noquote() << "AppForm::renLightShow : invalid light show name" << oldName
                           << newName;
        return;
    }
    const QString shows = m_app->lightShowsPath();
    if (QFileInfo::exists(shows + newName) || !QDir(shows).rename(oldName, newName))
        qDebug().noquote() << "AppForm::renLightShow : unable to rename" << shows + oldName;
}

void AppForm::delLightShow(QString name)
{
    // Only ever one light show: never the light-shows folder or anything
    // outside it.
    if (!App::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::delLightShow : invalid light show name" << name;
        return;
    }
    const QString path = m_app->lightShowsPath() + name;
    const QFileInfo info(path);
    bool removed = true;
    if (info.isSymLink())
        removed = QFile::remove(path); // the link, never what it points at
    else if (info.isDir())
        removed = QDir(path).removeRecursively();
    if (!removed)
        qDebug().noquote() << "AppForm::delLightShow : unable to remove" << path;
}

void AppForm::setLightShow(QString name)
{
    if (!App::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::setLightShow : invalid light show name" << name;
        return;
    }
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Other"));
    settings.setValue(QStringLiteral("PROJECT"), name);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qDebug().noquote() << "AppForm::setLightShow : unable to write" << m_app->paramIniPath();
    m_app->initLightShow();
}

void AppForm::openLighShowFolder(QString name)
{
    if (!App::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::openLighShowFolder : invalid light show name" << name;
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_app->lightShowsPath() + name));
}

bool AppForm::exportExternalLightShow(QString lightShow, QString path)
{
    m_copyFailed = false;
    if (!App::isValidLightShowName(lightShow)) {
        qDebug().noquote() << "AppForm::exportExternalLightShow : invalid light show name"
                           << lightShow;
        return false;
    }
    const QString source = m_app->lightShowsPath() + lightShow;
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

bool AppForm::importExternalLightShow(QString path)
{
    m_copyFailed = false;
    QString source = localPath(path);
    while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
        source.chop(1);
    const QString name = lastComponent(source);
    if (!App::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::importExternalLightShow : invalid light show name" << name;
        return false;
    }
    const QString target = m_app->lightShowsPath() + name;
    if (!isLightShowFolder(source) || QFileInfo::exists(target))
        return false;
    if (isInside(target, source)) {
        qDebug().noquote() << "AppForm::importExternalLightShow : the light shows lie inside"
                           << source;
        return false;
    }
    return copyLightShow(source, target, "importExternalLightShow");
}

QString AppForm::getCurrentDir()
{
    return QCoreApplication::applicationDirPath();
}

QVariantList AppForm::getFilesList(QString path)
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

void AppForm::addFolder(QString path)
{
    const QString folder = localPath(path);
    if (!QDir().mkdir(folder))
        qDebug().noquote() << "AppForm::addFolder : unable to create" << folder;
}

bool AppForm::delFolder(QString path)
{
    const QString folder = localPath(path);
    qDebug().noquote() << "AppForm::delFolder" << folder;
    // rmdir removes only an empty folder.
    return QDir().rmdir(folder);
}

void AppForm::renFolder(QString oldPath, QString newPath)
{
    const QString from = localPath(oldPath);
    const QString to = localPath(newPath);
    // rename() would replace an empty folder of the new name.
    if (QFileInfo::exists(to) || !QDir().rename(from, to))
        qDebug().noquote() << "AppForm::renFolder : unable to rename" << from;
}

void AppForm::delFile(QString path)
{
    const QString file = localPath(path) + ".xml";
    if (!QFile::remove(file))
        qDebug().noquote() << "AppForm::delFile : unable to remove" << file;
}

void AppForm::renFile(QString oldPath, QString newPath)
{
    const QString from = localPath(oldPath) + ".xml";
    const QString to = localPath(newPath) + ".xml";
    if (!QFile::rename(from, to))
        qDebug().noquote() << "AppForm::renFile : unable to rename" << from;
}
