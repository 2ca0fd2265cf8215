// Host tool of the build: makes Stagescope's own small library.
//
//   stagescope_make_library library <plain folder> <Stagescope folder>
//       writes every model as plain OBJ text into the plain folder, then
//       enciphered under the compiled model key into the Stagescope folder,
//       with the gobo images, wall textures and decor textures beside them;
//   stagescope_make_library pictures <folder>
//       writes the truss creator's pictures into the folder;
//   stagescope_make_library fixtures <folder>
//       writes the pictures the materials sample into the folder.

#include "LibraryImages.h"
#include "LibraryModels.h"
#include "ModelKey.h"
#include "RendererImages.h"

#include <EncipherFile.h>
#include <SafeFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool makeFolderFor(const QString &file)
{
    if (QDir().mkpath(QFileInfo(file).absolutePath()))
        return true;
    err() << "stagescope_make_library: cannot create the folder of " << file << "\n";
    return false;
}

bool save(const QString &file, const QByteArray &data)
{
    if (makeFolderFor(file) && SafeFile::save(file, data))
        return true;
    err() << "stagescope_make_library: cannot write " << file << "\n";
    return false;
}

bool savePictures(const QString &folder, const QList<LibraryImage> &images)
{
    for (const LibraryImage &image : images) {
        const QString file = folder + QLatin1Char('/') + image.path;
        const QByteArray format = QFileInfo(file).suffix().toUpper().toLatin1();
        if (!makeFolderFor(file) || !SafeFile::save(file, [&](QIODevice &device) {
                return image.image.save(&device, format.constData());
            })) {
            err() << "stagescope_make_library: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

bool makeLibrary(const QString &plainFolder, const QString &folder)
{
    for (const LibraryModel &model : libraryModels()) {
        const QString plain = plainFolder + QLatin1Char('/') + model.path;
        const QString name = QFileInfo(model.path).completeBaseName();
        if (!save(plain, model.mesh.toObj(name)))
            return false;
        // Enciphered as the controller's bank files are, so that a plain
        // file would load as an empty model.
        const QString enciphered = folder + QLatin1Char('/') + model.path;
        QString error;
        if (!makeFolderFor(enciphered)
            || !encipherFile(plain, enciphered, stagescope::kCompiledModelKey,
                ModelCipher::IntegritySha1, &error)) {
            err() << "stagescope_make_library: " << error << "\n";
            return false;
        }
    }
    return savePictures(folder, libraryImages());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("library"))
        return makeLibrary(arguments.at(2), arguments.at(3)) ? 0 : 1;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("pictures"))
        return savePictures(arguments.at(2), trussPictures()) ? 0 : 1;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("fixtures"))
        return savePictures(arguments.at(2), rendererImages()) ? 0 : 1;
    err() << "usage: stagescope_make_library library <plain folder> <Stagescope folder>\n"
             "       stagescope_make_library pictures <folder>\n"
             "       stagescope_make_library fixtures <folder>\n";
    return 2;
}
