// The small services of the scene controller for the editing screens: the
// import and texture lists, the show's own wall textures, the texture of a
// decor object's model, the face count and the graphics interface's name.

#include "SceneManager.h"

#include "FileManager.h"
#include "ImportModel.h"
#include "PictureFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace stagescope {

namespace {

// Pictures larger than this on either side are scaled down to it.
const int kMaxTextureSide = 1024;

// The markup hands file URLs as its dialogs give them; a plain path passes
// unchanged. Only a leading "file:" followed by "/" is a scheme: a name may
// begin with "file:" or hold a ":" anywhere. A path that begins with ":" is
// a file's name too: it gains "./", so that no file opened from it is one of
// Qt's resources, which never come from a show or a dialog.
QString localPath(const QString &text)
{
    QString local = text;
    if (text.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive)) {
        local = QUrl(text).toLocalFile();
        if (local.isEmpty())
            local = text;
    }
    if (local.startsWith(QLatin1Char(':')))
        local.prepend(QLatin1String("./"));
    return local;
}

// A folder's entries in name order, case aside.
QStringList listing(const QString &folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

bool hasSuffix(const QString &name, std::initializer_list<const char *> suffixes)
{
    for (const char *suffix : suffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void SceneManager::scanObjets()
{
    refreshTextureList();
    if (!fileManager || !categories)
        return;
    categories->clear();
    for (const QString &entry : listing(fileManager->getPathObjet(), QDir::AllEntries)) {
        if (!entry.contains(QLatin1Char('.')))
            categories->append(entry);
    }
    changeCategory(0);
}

void SceneManager::changeCategory(int index)
{
    if (!fileManager || !importObjets)
        return;
    importObjets->clear();
    if (!categories || index < 0 || index >= categories->rowCount())
        return;
    const QString category
        = categories->data(categories->index(index), ImportModel::TypeRole).toString();
    const QString folder = fileManager->getPathObjet() + category + QLatin1Char('/');
    for (const QString &entry : listing(folder, QDir::Files)) {
        if (hasSuffix(entry, {".obj"}))
            importObjets->append(entry);
    }
}

QString SceneManager::getTexture(QString objet) const
{
    if (!objet.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive))
        return QString();
    // The answer keeps the form it was asked in, URL or path.
    const QString picture = objet.chopped(4) + QLatin1String(".png");
    const QString path = localPath(picture);
    if (QFileInfo::exists(path))
        return picture;
    qDebug().noquote() << "getTexture ERROR :  " << path;
    return QString();
}

void SceneManager::refreshTextureList()
{
    if (!fileManager || !importTextures)
        return;
    importTextures->clear();
    for (const QString &entry : listing(fileManager->getPathTexture(), QDir::Files)) {
        if (hasSuffix(entry, {".png"}))
            importTextures->append(entry);
    }
    // Without a show there is no folder of its own to list.
    const QString save = fileManager->getPathSave();
    if (save.isEmpty())
        return;
    for (const QString &entry : listing(save + QLatin1String("textures/walls/"), QDir::Files)) {
        if (hasSuffix(entry, {".png", ".jpg", ".jpeg", ".bmp"}))
            importTextures->append(entry);
    }
}

QString SceneManager::showTextureFolder() const
{
    const QString save = getPathSave();
    if (save.isEmpty())
        return QString();
    const QString folder = save + QLatin1String("textures/walls/");
    QDir().mkpath(folder);
    return folder;
}

PictureFile::Verdict SceneManager::copyImage(QString origin)
{
    qDebug().noquote() << "copyImage :" << origin;
    const QString source = localPath(origin);
    const QFileInfo chosen(source);
    if (chosen.fileName().isEmpty())
        return PictureFile::NotAPicture;
    // Judged before anything changes, the show's folder included.
    const PictureFile picture = PictureFile::read(source);
    if (picture.verdict != PictureFile::Accepted) {
        qDebug().noquote() << "copyImage : picture refused" << source;
        return picture.verdict;
    }
    // Without a show the target would be the program's own folder.
    const QString folder = showTextureFolder();
    if (folder.isEmpty())
        return PictureFile::NotStored;
    // The textures list these suffixes, and each names a format the
    // toolkit writes; any other picture (a GIF, an SVG drawing) is kept as
    // PNG under its own name.
    QString suffix = chosen.suffix().toLower();
    QString name = chosen.fileName();
    if (!QStringList {"png", "jpg", "jpeg", "bmp"}.contains(suffix)) {
        suffix = QStringLiteral("png");
        name = chosen.completeBaseName() + QLatin1String(".png");
    }
    const QString target = folder + name;
    qDebug().noquote() << "pathComplet :" << target;

    QImage image = picture.toImage();
    if (image.isNull())
        return PictureFile::NotAPicture;
    if (image.height() > kMaxTextureSide || image.width() > kMaxTextureSide) {
        image = image.height() > image.width()
            ? image.scaledToHeight(kMaxTextureSide, Qt::FastTransformation)
            : image.scaledToWidth(kMaxTextureSide, Qt::FastTransformation);
    }
    const QByteArray format = suffix.toLatin1();
    if (!PictureFile::writeImage(target, image, format.constData())) {
        qWarning().noquote() << "Stagescope II:  cannot write" << target;
        return PictureFile::NotStored;
    }
    if (importTextures)
        importTextures->append(name);
    return PictureFile::Accepted;
}

bool SceneManager::isDrawablePicture(QString path) const
{
    return PictureFile::judge(localPath(path)) == PictureFile::Accepted;
}

void SceneManager::copyTexture(QString origin)
{
    qDebug() << "OBSOLETE  copyTexture";
    const QString folder = showTextureFolder();
    const QString source = localPath(origin);
    const QString name = QFileInfo(source).fileName();
    if (folder.isEmpty() || name.isEmpty())
        return;
    const QString target = folder + name;
    if (!QFile::copy(source, target)) {
        qDebug().noquote() << "Erreur copy vers " << target;
        return;
    }
    if (importTextures)
        importTextures->append(name);
}

bool SceneManager::fileExist(QString chemin) const
{
    return QFileInfo::exists(localPath(chemin));
}

QUrl SceneManager::fileUrl(const QString &chemin) const
{
    return QUrl::fromLocalFile(QFileInfo(localPath(chemin)).absoluteFilePath());
}

QString SceneManager::localPath(const QString &text) const
{
    return stagescope::localPath(text);
}

void SceneManager::addNbFaces(int faces)
{
    m_totalFaces += faces;
    emit totalFacesChanged(m_totalFaces);
}

QString SceneManager::apiName(int code)
{
    static const char *const names[]
        = {"Unknown !", "Software", "OpenVG", "OpenGL", "Direct3D11", "Vulkan", "Metal", "Null !"};
    if (code < 0 || code >= int(std::size(names)))
        return QStringLiteral("undefined !");
    return QLatin1String(names[code]);
}

void SceneManager::setNameApi(int code)
{
    nameApi = apiName(code);
    qDebug().noquote() << " name api :" << nameApi;
}

} // namespace stagescope
