#pragma once

#include <QQuick3DGeometry>
#include <QString>
#include <QVector3D>

namespace stagescope {

// One enciphered Wavefront OBJ model as a triangle geometry: positions,
// normals and texture coordinates of 32-byte vertices, with the face count,
// size and centre the markup uses for boxes and scaling. The load runs
// synchronously inside the write of path.
class ObjGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(int nbFaces READ nbFaces WRITE setNbFaces NOTIFY nbFacesChanged)
    Q_PROPERTY(QVector3D size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QVector3D center READ center WRITE setCenter NOTIFY centerChanged)

public:
    static constexpr int kStride = 32;

    explicit ObjGeometry(QQuick3DObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    int nbFaces() const { return m_nbFaces; }
    void setNbFaces(int faces) { m_nbFaces = faces; }
    QVector3D size() const { return m_size; }
    void setSize(const QVector3D &size);
    QVector3D center() const { return m_center; }
    void setCenter(const QVector3D &center);

    // The key every model file is deciphered with; set once when the types
    // are registered (the installation's setting or the compiled key).
    static void setModelKey(quint64 key);
    static quint64 modelKey();

signals:
    void pathChanged();
    void nbFacesChanged();
    void sizeChanged();
    void centerChanged();

private:
    void load();
    void setLayout();

    QString m_path;
    int m_nbFaces = 0;
    QVector3D m_size;
    QVector3D m_center;
};

} // namespace stagescope
