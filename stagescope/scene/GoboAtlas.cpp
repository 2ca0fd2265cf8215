/*
 * Builds one RGB atlas image of every gobo picture for the renderer, one 128-pixel square cell per
 * gobo and one row per wheel. goboFilePath maps a gobo name sent by the controller to a PNG under
 * the gobo folder, and gives empty text for a name that would leave it. buildGoboAtlas paints each
 * wheel's files into their cells, uses the open gobo for any unusable name, and empties the wheel
 * list once it is done.
 */
#include "FileManager.h"
#include "PathNames.h"

#include <QDebug>
#include <QFileInfo>
#include <QPainter>

namespace stagescope {

namespace {
const int kCell = 128;
const QString kGoboFolder = QStringLiteral("../Stagescope/textures/gobos/");
const QString kFallback = QStringLiteral("gobo_generic/open");
} // namespace

QString FileManager::goboFilePath(const QString &name)
{
    // Gobo names come from the controller: each part must be one plain
    // folder or file name, so that the file stays below the gobo folder.
    if (!PathNames::isRelativeBelow(name))
        return QString();
    return kGoboFolder + name + QLatin1String(".png");
}

void FileManager::buildGoboAtlas()
{
    goboAtlasImage.reset();
    // The width is nbGobosMax cells and the height is wheelCount cells. A zero count gives a null
    // image, so nothing is painted, but the wheels are still cleared.
    goboAtlasImage
        = std::make_unique<QImage>(nbGobosMax * kCell, wheelCount * kCell, QImage::Format_RGB32);
    goboAtlasImage->fill(Qt::black);

    const QString fallback = kGoboFolder + kFallback + QLatin1String(".png");
    if (!goboAtlasImage->isNull()) {
        QPainter painter(goboAtlasImage.get());
        // Copies at most the top-left 128x128 pixels of the file. An unreadable file leaves the
        // cell black.
        auto paintCell = [&painter](const QString &file, int x, int y) {
            const QImage image(file);
            if (!image.isNull())
                painter.drawImage(QPoint(x, y), image, QRect(0, 0, kCell, kCell));
        };
        for (size_t w = 0; w < goboWheels.size(); ++w) {
            // Wheel 0 lands on the bottom row: with wheelCount 3, wheel 0 is at y 256 and wheel 2
            // at y 0.
            const int y = (wheelCount - 1 - int(w)) * kCell;
            const QStringList &names = goboWheels[w]->names;
            if (names.isEmpty()) {
                paintCell(fallback, 0, y);
                continue;
            }
            for (int j = 0; j < names.size(); ++j) {
                QString file = goboFilePath(names.at(j));
                if (file.isEmpty() || !QFileInfo(file).isFile()) {
                    if (file.isEmpty())
                        file = kGoboFolder + names.at(j) + QLatin1String(".png");
                    qDebug().noquote() << "***********Error gobos : " + file;
                    file = fallback;
                }
                paintCell(file, j * kCell, y);
            }
        }
    }
    goboWheels.clear();
}

} // namespace stagescope
