// Light shows and the module screens' file browser: forwarded to the store.

#include "App.h"
#include "AppForm.h"
#include "LightShowStore.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QtDebug>

// Each method here except getCurrentDir and openLighShowFolder passes its arguments unchanged to
// m_app->lightShows() and returns that store's result, if any.
QStringList AppForm::getLightShowsList()
{
    return m_app->lightShows()->lightShowsList();
}

QString AppForm::getLightShowName(QString path)
{
    return m_app->lightShows()->lightShowNameOf(path);
}

bool AppForm::newLightShow(QString name)
{
    return m_app->lightShows()->newLightShow(name);
}

void AppForm::renLightShow(QString oldName, QString newName)
{
    m_app->lightShows()->renameLightShow(oldName, newName);
}

void AppForm::delLightShow(QString name)
{
    m_app->lightShows()->deleteLightShow(name);
}

void AppForm::setLightShow(QString name)
{
    // The app reinitialises the light show only when the store reports the choice succeeded, so a
    // refused name leaves the running show untouched.
    if (m_app->lightShows()->chooseLightShow(name))
        m_app->initLightShow();
}

void AppForm::openLighShowFolder(QString name)
{
    // The name is checked before it becomes part of a filesystem path; a refused name is logged
    // and no folder opens.
    if (!LightShowStore::isValidLightShowName(name)) {
        qDebug().noquote() << "AppForm::openLighShowFolder : invalid light show name" << name;
        return;
    }
    // The path is a plain concatenation, so any separator between the folder and the name has to
    // come from lightShowsPath().
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_app->lightShowsPath() + name));
}

bool AppForm::exportExternalLightShow(QString lightShow, QString path)
{
    return m_app->lightShows()->exportLightShow(lightShow, path);
}

bool AppForm::importExternalLightShow(QString path)
{
    return m_app->lightShows()->importLightShow(path);
}

// Forwards the store's own flag; which copy it describes is decided by the store.
bool AppForm::lastCopyFailed() const
{
    return m_app->lightShows()->lastCopyFailed();
}

// The directory holding the executable, not lightShowsPath().
QString AppForm::getCurrentDir()
{
    return QCoreApplication::applicationDirPath();
}

QVariantList AppForm::getFilesList(QString path)
{
    return m_app->lightShows()->filesList(path);
}

void AppForm::addFolder(QString path)
{
    m_app->lightShows()->addFolder(path);
}

bool AppForm::delFolder(QString path)
{
    return m_app->lightShows()->deleteFolder(path);
}

void AppForm::renFolder(QString oldPath, QString newPath)
{
    m_app->lightShows()->renameFolder(oldPath, newPath);
}

void AppForm::delFile(QString path)
{
    m_app->lightShows()->deleteFile(path);
}

void AppForm::renFile(QString oldPath, QString newPath)
{
    m_app->lightShows()->renameFile(oldPath, newPath);
}
