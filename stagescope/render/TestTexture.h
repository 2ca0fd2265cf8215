#pragma once

#include <QByteArray>
#include <QQuick3DTextureData>

namespace stagescope {

// A small 8-bit data texture (RGBA8) registered beside the effect texture
// for trying shaders out; every texel starts as the bytes of the float 0.5.
class TestTexture : public QQuick3DTextureData
{
    Q_OBJECT
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)

public:
    explicit TestTexture(QQuick3DObject *parent = nullptr);

    int height() const { return m_height; }
    int width() const { return m_width; }
    const QByteArray &buffer() const { return m_buffer; }

    // Stores valeur x 255 (0..255) as the byte of the texel's component;
    // a write outside the texture is ignored.
    Q_INVOKABLE void effectChange(int indiceproj, int indiceeffet, int indicexyz, float valeur);
    Q_INVOKABLE void refresh();

public slots:
    void setHeight(int height);
    void setWidth(int width);

signals:
    void heightChanged(int height);
    void widthChanged(int width);

private:
    void rebuild();

    int m_height = 1;
    int m_width = 1;
    QByteArray m_buffer;
};

} // namespace stagescope
