#include "ScreenCapture.h"

#include "PictureFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QImage>
#include <QQuickWindow>

namespace stagescope {

ScreenCapture::ScreenCapture(const QString &picturesFolder, QObject *parent)
    : QObject(parent)
    , m_pictures(picturesFolder)
{
}

void ScreenCapture::setWindow(QQuickWindow *window)
{
    m_window = window;
}

void ScreenCapture::capturer()
{
    // The markup asks only once its window exists; without one there is
    // nothing to picture.
    if (!m_window) {
        emit finish(false);
        return;
    }

    const QString fileName = m_pictures + QLatin1String("/Stagescope_II_capture_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))
        + QLatin1String(".png");
    // A home without a Pictures folder is common on fresh systems.
    QDir().mkpath(m_pictures);

    const QImage image = m_window->grabWindow();
    const bool written = !image.isNull() && PictureFile::writeImage(fileName, image, "PNG");
    if (written)
        qDebug().noquote() << "Capture ok : " << fileName;
    else
        qWarning().noquote() << "Capture failed : " << fileName;
    emit finish(written);
}

} // namespace stagescope
