/*
 * Keeps the gobo texture as RGBA8 data handed straight to the renderer. A change of width, height
 * or either colour refills it with opaque blue at the set size. changeColor fills it with opaque
 * red at 128 by 128, and refresh replaces it with an image's pixels at the image's size.
 */
#include "GobosTexture.h"

#include <QDebug>
#include <QSize>

#include <algorithm>

namespace stagescope {

GobosTexture::GobosTexture(QQuick3DObject *parent)
    : QQuick3DTextureData(parent)
{
    rebuild();
}

void GobosTexture::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged(m_height);
    rebuild();
}

void GobosTexture::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit widthChanged(m_width);
    rebuild();
}

void GobosTexture::setStartColor(const QColor &color)
{
    if (color == m_startColor)
        return;
    m_startColor = color;
    emit startColorChanged(m_startColor);
    rebuild();
}

void GobosTexture::setEndColor(const QColor &color)
{
    if (color == m_endColor)
        return;
    m_endColor = color;
    emit endColorChanged(m_endColor);
    rebuild();
}

void GobosTexture::fill(quint8 r, quint8 g, quint8 b)
{
    setSize(QSize(m_width, m_height));
    setFormat(RGBA8);
    setHasTransparency(false);
    // A negative width or height counts as zero texels.
    const qsizetype texels = qsizetype(std::max(m_width, 0)) * std::max(m_height, 0);
    QByteArray data(texels * 4, Qt::Uninitialized);
    // Alpha is always 255, so every texel is opaque.
    const char texel[4] = {char(r), char(g), char(b), char(255)};
    for (qsizetype i = 0; i < texels; ++i)
        std::copy(texel, texel + 4, data.data() + i * 4);
    setTextureData(data);
}

void GobosTexture::rebuild()
{
    fill(0, 0, 255);
}

void GobosTexture::changeColor()
{
    qDebug() << "change color ";
    // The size is set directly here, with no widthChanged or heightChanged signal.
    m_width = 128;
    m_height = 128;
    fill(255, 0, 0);
}

void GobosTexture::refresh(const QImage &im)
{
    // The image's own pixels, as ARGB read unpremultiplied, row 0 on top;
    // the alpha is dropped.
    const QImage image = im.format() == QImage::Format_RGB32 || im.format() == QImage::Format_ARGB32
        ? im
        : im.convertToFormat(QImage::Format_ARGB32);
    // The texture takes the image's size; width and height change without their signals. The
    // format stays RGBA8, set by the fill that the constructor runs.
    m_width = image.width();
    m_height = image.height();
    setSize(QSize(m_width, m_height));

    // Four bytes per pixel: a 64 by 32 image gives 8192 bytes.
    QByteArray data(qsizetype(m_width) * m_height * 4, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(data.data());
    for (int y = 0; y < m_height; ++y) {
        // Rows are read one scan line at a time, so any padding at the end of an image row is
        // skipped.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < m_width; ++x) {
            const QRgb pixel = line[x];
            *out++ = uchar(qRed(pixel));
            *out++ = uchar(qGreen(pixel));
            *out++ = uchar(qBlue(pixel));
            *out++ = 255;
        }
    }
    setTextureData(data);
}

} // namespace stagescope
