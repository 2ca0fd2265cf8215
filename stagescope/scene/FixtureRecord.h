#pragma once

#include <QColor>
#include <QString>
#include <QVector3D>

namespace stagescope {

// Where a fixture stands in the scene, how it is turned and scaled, and the
// colour of its body. Kept in the scene's fixtures file.
class FixtureRecord
{
public:
    FixtureRecord() = default;
    FixtureRecord(const QString &name, const QString &id, const QVector3D &position,
        const QVector3D &rotation, const QVector3D &scale, const QColor &color)
        : m_name(name)
        , m_id(id)
        , m_position(position)
        , m_rotation(rotation)
        , m_scale(scale)
        , m_color(color)
    {
    }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QVector3D position() const { return m_position; }
    void setPosition(const QVector3D &position) { m_position = position; }
    // Degrees about x, y and z.
    QVector3D rotation() const { return m_rotation; }
    void setRotation(const QVector3D &rotation) { m_rotation = rotation; }
    QVector3D scale() const { return m_scale; }
    void setScale(const QVector3D &scale) { m_scale = scale; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

private:
    QString m_name;
    QString m_id;
    QVector3D m_position;
    QVector3D m_rotation;
    QVector3D m_scale;
    QColor m_color;
};

} // namespace stagescope
