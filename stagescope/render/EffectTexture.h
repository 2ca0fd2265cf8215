#pragma once

#include <QByteArray>
#include <QQuick3DTextureData>
#include <QVector3D>
#include <QVector4D>

namespace stagescope {

// The per-light data texture the shaders read: one row per light, width
// texels of four floats (RGBA32F) per row. Writers change the texel buffer
// only; refresh hands it to the renderer, so any number of writes costs one
// upload. Writes outside the texture are ignored: a fixture may still hold
// the row of a light list that has just become shorter.
class EffectTexture : public QQuick3DTextureData
{
    Q_OBJECT
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)

public:
    static constexpr int kTexelBytes = 16;

    explicit EffectTexture(QQuick3DObject *parent = nullptr);

    int height() const { return m_height; }
    int width() const { return m_width; }
    // The texels as written, uploaded or not.
    const QByteArray &buffer() const { return m_buffer; }

    Q_INVOKABLE void effectChange(int indiceproj, int indiceeffet, int indicexyz, float valeur);
    Q_INVOKABLE void effectChange(int indiceproj, int indiceeffet, const QVector3D &valeur);
    Q_INVOKABLE void effectChange(int indiceproj, int indiceeffet, const QVector4D &valeur);
    Q_INVOKABLE void colorChange(const QVector3D &valeur);
    Q_INVOKABLE void randomize();
    Q_INVOKABLE void refresh();

    // Forms that treat the buffer as 4 bytes per texel, each value 0..1
    // stored as one byte 0..255. No form of the markup calls them.
    Q_INVOKABLE void effectChange8(int indiceproj, int indiceeffet, int indicexyz, float valeur);
    Q_INVOKABLE void effectChange8(int indiceproj, int indiceeffet, const QVector3D &valeur);
    Q_INVOKABLE void effectChange8(int indiceproj, int indiceeffet, const QVector4D &valeur);
    Q_INVOKABLE void colorChange8(const QVector3D &valeur);

public slots:
    void setHeight(int height);
    void setWidth(int width);

signals:
    void heightChanged(int height);
    void widthChanged(int width);
    // The texels as they are now were handed to the renderer.
    void refreshed();

private:
    void rebuild();
    qsizetype texelCount() const;
    // Index of the texel of a light's row and slot; -1 outside the texture.
    qsizetype texel(int row, int slot) const;
    void writeFloats(qsizetype offset, const float *values, int count);
    void writeBytes(qsizetype offset, const float *values, int count);

    int m_height = 1;
    int m_width = 11;
    QByteArray m_buffer;
};

} // namespace stagescope
