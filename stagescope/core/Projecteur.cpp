/*
 * Builds a light either from separate values or from a stored placement, whose name, id and
 * transform it copies. It keeps the patched flag in step with the patch pointer.
 */
#include "Projecteur.h"

#include "FixtureRecord.h"
#include "Profile.h"

namespace stagescope {

Projecteur::Projecteur(const FixtureRecord &record)
    : Projecteur(record.name(), record.id(), record.position(), record.rotation(), record.scale(),
        record.color())
{
}

Projecteur::Projecteur(const QString &name, const QString &id, const QVector3D &position,
    const QVector3D &rotation, const QVector3D &scale, const QColor &color)
    : m_name(name)
    , m_id(id)
    , m_position(position)
    , m_rotation(rotation)
    , m_scale(scale)
    , m_color(color)
{
}

int Projecteur::amplitudePan() const
{
    return m_profile ? m_profile->amplitudePan() : 0;
}

void Projecteur::setPatch(Patch *patch)
{
    m_patch = patch;
    m_patched = patch != nullptr;
}

} // namespace stagescope
