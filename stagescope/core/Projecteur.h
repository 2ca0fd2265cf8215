#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVector3D>

namespace stagescope {

class FixtureRecord;
class Patch;
class Profile;

// One light of the scene: a patched fixture with its placement. The patch
// and the profile belong to the scene controller's lists.
class Projecteur : public QObject
{
    Q_OBJECT
public:
    Projecteur() = default;
    explicit Projecteur(const FixtureRecord &record);
    Projecteur(const QString &name, const QString &id, const QVector3D &position,
        const QVector3D &rotation, const QVector3D &scale, const QColor &color);

    // The pan range of its model, in degrees; 0 without a model.
    Q_INVOKABLE int amplitudePan() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    Patch *patch() const { return m_patch; }
    // Also marks the light patched, or not when given null.
    void setPatch(Patch *patch);
    Profile *profile() const { return m_profile; }
    void setProfile(Profile *profile) { m_profile = profile; }
    QVector3D position() const { return m_position; }
    void setPosition(const QVector3D &position) { m_position = position; }
    QVector3D rotation() const { return m_rotation; }
    void setRotation(const QVector3D &rotation) { m_rotation = rotation; }
    QVector3D scale() const { return m_scale; }
    void setScale(const QVector3D &scale) { m_scale = scale; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // Colour positions last shown on colour wheels 1 and 2 (-1: none yet).
    int lastColor() const { return m_lastColor; }
    void setLastColor(int index) { m_lastColor = index; }
    int lastColor2() const { return m_lastColor2; }
    void setLastColor2(int index) { m_lastColor2 = index; }
    // The gobo wheel of the light's default beam image.
    int numRoue() const { return m_numRoue; }
    void setNumRoue(int wheel) { m_numRoue = wheel; }
    bool patched() const { return m_patched; }
    void setPatched(bool patched) { m_patched = patched; }

private:
    QString m_name;
    QString m_id;
    Patch *m_patch = nullptr;
    Profile *m_profile = nullptr;
    QVector3D m_position;
    QVector3D m_rotation;
    QVector3D m_scale;
    QColor m_color;
    int m_lastColor = -1;
    int m_lastColor2 = -1;
    int m_numRoue = 0;
    bool m_patched = false;
};

} // namespace stagescope
