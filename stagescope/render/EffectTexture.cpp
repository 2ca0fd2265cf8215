/*
 * Keeps the per-light data texture as a byte buffer. rebuild sizes the buffer to width by height
 * texels, resets every texel and hands it to the renderer. The effectChange writers, colorChange
 * and randomize patch the buffer in place, and refresh uploads it and signals refreshed. Every
 * size change resets all values, so lights must write their values after the last setWidth or
 * setHeight. The 8-bit forms address the same buffer at 4 bytes per texel and one byte per value.
 */
#include "EffectTexture.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSize>

#include <cstring>

namespace stagescope {

namespace {

quint8 toByte(float value)
{
    // Each value is clamped to 0..1 before scaling and the result is truncated: 0.5 gives 127, 1.2
    // gives 255 and -1 gives 0.
    return quint8(qBound(0.0f, value * 255.0f, 255.0f));
}

} // namespace

EffectTexture::EffectTexture(QQuick3DObject *parent)
    : QQuick3DTextureData(parent)
{
    rebuild();
}

void EffectTexture::setHeight(int height)
{
    // Setting the same height is ignored, so it neither rebuilds nor wipes the written values.
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged(m_height);
    rebuild();
}

void EffectTexture::setWidth(int width)
{
    if (width == m_width)
        return;
    // A changed width is logged to the debug output before the texture is rebuilt.
    qDebug() << "setWidth " << width;
    m_width = width;
    emit widthChanged(m_width);
    rebuild();
}

qsizetype EffectTexture::texelCount() const
{
    // A negative width or height counts as zero, so the count is never negative.
    return qsizetype(std::max(m_width, 0)) * qsizetype(std::max(m_height, 0));
}

qsizetype EffectTexture::texel(int row, int slot) const
{
    if (row < 0 || row >= m_height || slot < 0 || slot >= m_width)
        return -1;
    // Texels are laid out row by row: row 2, slot 3 at width 11 is texel 3 + 22 = 25.
    return qsizetype(slot) + qsizetype(row) * m_width;
}

void EffectTexture::rebuild()
{
    setSize(QSize(m_width, m_height));
    setFormat(RGBA32F);
    setHasTransparency(false);
    // Every texel starts as (0, 0, 0, 1).
    const float rest[4] = {0, 0, 0, 1};
    // 16 bytes per texel, so the default 11 by 1 texture takes 176 bytes.
    m_buffer.resize(texelCount() * kTexelBytes);
    for (qsizetype i = 0; i < texelCount(); ++i)
        std::memcpy(m_buffer.data() + i * kTexelBytes, rest, sizeof rest);
    // rebuild uploads the buffer itself, so a resized texture reaches the renderer without a
    // refresh.
    setTextureData(m_buffer);
    emit refreshed();
}

void EffectTexture::writeFloats(qsizetype offset, const float *values, int count)
{
    // offset is counted in bytes, and the caller must keep it and the count inside the buffer; the
    // writers make sure of that by checking through texel first.
    std::memcpy(m_buffer.data() + offset, values, size_t(count) * sizeof(float));
}

void EffectTexture::effectChange(int indiceproj, int indiceeffet, int indicexyz, float valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0 || indicexyz < 0 || indicexyz > 3)
        return;
    // Each float takes 4 bytes: component 2 of texel 25 starts at byte 25 * 16 + 8 = 408.
    writeFloats(index * kTexelBytes + indicexyz * 4, &valeur, 1);
}

void EffectTexture::effectChange(int indiceproj, int indiceeffet, const QVector3D &valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0)
        return;
    const float values[3] = {valeur.x(), valeur.y(), valeur.z()};
    // Only the first three floats are written; the fourth keeps its value.
    writeFloats(index * kTexelBytes, values, 3);
}

void EffectTexture::effectChange(int indiceproj, int indiceeffet, const QVector4D &valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0)
        return;
    const float values[4] = {valeur.x(), valeur.y(), valeur.z(), valeur.w()};
    writeFloats(index * kTexelBytes, values, 4);
}

void EffectTexture::colorChange(const QVector3D &valeur)
{
    const float values[3] = {valeur.x(), valeur.y(), valeur.z()};
    // Gives every slot of every row the same first three floats; each fourth float stays as it
    // was.
    for (qsizetype i = 0; i < texelCount(); ++i)
        writeFloats(i * kTexelBytes, values, 3);
}

void EffectTexture::randomize()
{
    const qsizetype texels = texelCount();
    // An empty texture stops here, since bounded needs a bound above zero.
    if (texels == 0)
        return;
    QRandomGenerator *random = QRandomGenerator::global();
    // Thirty random picks each receive a random colour in 0..1. A texel can be picked more than
    // once, and the fourth float is left alone.
    for (int i = 0; i < 30; ++i) {
        const float colour[3] = {float(random->generateDouble()), float(random->generateDouble()),
            float(random->generateDouble())};
        const qsizetype index = qsizetype(random->bounded(quint64(texels)));
        writeFloats(index * kTexelBytes, colour, 3);
    }
}

void EffectTexture::refresh()
{
    // Writes made since the last refresh reach the renderer only here.
    setTextureData(m_buffer);
    emit refreshed();
}

void EffectTexture::writeBytes(qsizetype offset, const float *values, int count)
{
    for (int i = 0; i < count; ++i)
        m_buffer[offset + i] = char(toByte(values[i]));
}

void EffectTexture::effectChange8(int indiceproj, int indiceeffet, int indicexyz, float valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0 || indicexyz < 0 || indicexyz > 3)
        return;
    // Here a texel is 4 bytes: component 2 of texel 25 is byte 102.
    writeBytes(index * 4 + indicexyz, &valeur, 1);
}

void EffectTexture::effectChange8(int indiceproj, int indiceeffet, const QVector3D &valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0)
        return;
    const float values[3] = {valeur.x(), valeur.y(), valeur.z()};
    writeBytes(index * 4, values, 3);
}

void EffectTexture::effectChange8(int indiceproj, int indiceeffet, const QVector4D &valeur)
{
    const qsizetype index = texel(indiceproj, indiceeffet);
    if (index < 0)
        return;
    const float values[4] = {valeur.x(), valeur.y(), valeur.z(), valeur.w()};
    writeBytes(index * 4, values, 4);
}

void EffectTexture::colorChange8(const QVector3D &valeur)
{
    const float values[3] = {valeur.x(), valeur.y(), valeur.z()};
    // Writes the first three bytes of every 4-byte texel across the whole texel count.
    for (qsizetype i = 0; i < texelCount(); ++i)
        writeBytes(i * 4, values, 3);
}

} // namespace stagescope
