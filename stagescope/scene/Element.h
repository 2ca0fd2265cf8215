#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVector3D>

namespace stagescope {

// One decor object of the stage: a model from the object library placed,
// turned, scaled and tinted. The defaults are those of an object read from
// the line-based objects file before any of its keys: note the zero scale
// and the invalid colour.
class Element : public QObject
{
    Q_OBJECT
public:
    explicit Element(QObject *parent = nullptr);
    Element(const QString &name, const QVector3D &position, const QVector3D &rotation,
        const QVector3D &rotationGroupe, const QVector3D &scale, const QColor &color,
        const QString &path, const QString &shortPath, const QString &textureName,
        QObject *parent = nullptr);

    QString name() const { return m_name; }
    QVector3D position() const { return m_position; }
    QVector3D rotation() const { return m_rotation; }
    QVector3D rotationGroupe() const { return m_rotationGroupe; }
    QVector3D scale() const { return m_scale; }
    QColor color() const { return m_color; }
    QString path() const { return m_path; }
    QString shortPath() const { return m_shortPath; }
    QString textureName() const { return m_textureName; }

    void setName(const QString &name) { m_name = name; }
    void setPosition(const QVector3D &position) { m_position = position; }
    void setRotation(const QVector3D &rotation) { m_rotation = rotation; }
    void setRotationGroupe(const QVector3D &rotationGroupe) { m_rotationGroupe = rotationGroupe; }
    void setScale(const QVector3D &scale) { m_scale = scale; }
    void setColor(const QColor &color) { m_color = color; }
    void setPath(const QString &path) { m_path = path; }
    void setShortPath(const QString &shortPath) { m_shortPath = shortPath; }
    void setTextureName(const QString &textureName) { m_textureName = textureName; }

private:
    QString m_name;
    QVector3D m_position;
    QVector3D m_rotation;
    QVector3D m_rotationGroupe;
    QVector3D m_scale;
    QColor m_color;
    QString m_path;
    // The model relative to the object library, without ".obj": what the
    // objects file stores.
    QString m_shortPath;
    QString m_textureName;
};

} // namespace stagescope
