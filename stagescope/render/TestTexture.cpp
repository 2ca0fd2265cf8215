/*
 * Keeps a width-by-height RGBA8 texture whose bytes live in m_buffer. Each size change refills the
 * whole buffer and hands it to the texture. effectChange only writes single bytes into m_buffer,
 * so a write shows after the next refresh, and the next size change wipes it out.
 */
#include "TestTexture.h"

#include <QDebug>
#include <QSize>

#include <algorithm>

namespace stagescope {

TestTexture::TestTexture(QQuick3DObject *parent)
    : QQuick3DTextureData(parent)
{
    rebuild();
}

void TestTexture::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged(m_height);
    rebuild();
}

void TestTexture::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit widthChanged(m_width);
    rebuild();
}

void TestTexture::rebuild()
{
    setSize(QSize(m_width, m_height));
    setFormat(RGBA8);
    setHasTransparency(false);
    // Every texel of the size, so that any write inside it stays inside the
    // buffer; each holds the bytes of the float 0.5 (r = g = b = 0, a = 63).
    const qsizetype texels = qsizetype(std::max(m_width, 0)) * std::max(m_height, 0);
    const char half[4] = {0x00, 0x00, 0x00, 0x3F};
    m_buffer.resize(texels * 4);
    for (qsizetype i = 0; i < texels; ++i)
        std::copy(half, half + 4, m_buffer.data() + i * 4);
    qDebug() << "tesst generate texture";
    setTextureData(m_buffer);
}

void TestTexture::effectChange(int indiceproj, int indiceeffet, int indicexyz, float valeur)
{
    if (indiceproj < 0 || indiceproj >= m_height || indiceeffet < 0 || indiceeffet >= m_width
        || indicexyz < 0 || indicexyz > 3)
        return;
    // Row indiceproj, column indiceeffet, four bytes a texel: width 4, proj 2, effet 1 give (1 + 2
    // x 4) x 4 = 36, plus indicexyz.
    const qsizetype offset = (qsizetype(indiceeffet) + qsizetype(indiceproj) * m_width) * 4;
    // 0.5 gives 127.5, cut to 127; values below 0 or above 1 clamp to 0 or 255.
    m_buffer[offset + indicexyz] = char(quint8(qBound(0.0f, valeur * 255.0f, 255.0f)));
}

void TestTexture::refresh()
{
    setTextureData(m_buffer);
}

} // namespace stagescope
