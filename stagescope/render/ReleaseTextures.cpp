#include "ReleaseTextures.h"

#include <QEvent>
#include <QMetaProperty>
#include <QtQuick3D/private/qquick3dshaderutils_p.h>

namespace stagescope {

namespace {

// Calls f(input, property name) for each texture input the material holds
// in a property of its own.
template <typename F> void forEachInput(QObject *material, F f)
{
    if (!material)
        return;
    const QMetaObject *meta = material->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        auto *input = qobject_cast<QQuick3DShaderUtilsTextureInput *>(
            property.read(material).value<QObject *>());
        if (input)
            f(input, QByteArray(property.name()));
    }
}

} // namespace

ReleaseTextures::ReleaseTextures(QObject *parent)
    : QObject(parent)
{
}

void ReleaseTextures::classBegin()
{
    // The material's inputs declared above are made, their bindings not yet
    // run: no texture has been given yet.
    nameInputs(parent());
}

void ReleaseTextures::componentComplete()
{
    m_material = parent();
    if (!m_material)
        return;
    nameInputs(m_material);
    // destroy() from the markup deletes later: the event comes first. A new
    // parent becomes the owner to follow.
    m_material->installEventFilter(this);
    followOwner();
}

void ReleaseTextures::nameInputs(QObject *material)
{
    forEachInput(material, [](QQuick3DShaderUtilsTextureInput *input, const QByteArray &name) {
        if (input->name == name)
            return;
        if (input->texture()) {
            // Its watch is filed under the old name already, out of reach.
            qWarning("ReleaseTextures: the texture input %s had a texture before it was named;"
                     " declare ReleaseTextures after the material's texture inputs",
                name.constData());
        }
        input->name = name;
    });
}

void ReleaseTextures::followOwner()
{
    disconnect(m_ownerGoes);
    // An owner being destroyed says so before it deletes its children.
    if (QObject *owner = m_material ? m_material->parent() : nullptr)
        m_ownerGoes = connect(owner, &QObject::destroyed, this, &ReleaseTextures::release);
}

void ReleaseTextures::release()
{
    if (!m_material)
        return;
    const bool first = !m_released;
    m_released = true;
    forEachInput(
        m_material, [this, first](QQuick3DShaderUtilsTextureInput *input, const QByteArray &) {
            // Named as when its watch was filed, so that the watch is dropped.
            input->setTexture(nullptr);
            if (first) {
                connect(input, &QQuick3DShaderUtilsTextureInput::textureChanged, this, [input] {
                    if (input->texture())
                        input->setTexture(nullptr);
                });
            }
        });
}

bool ReleaseTextures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_material) {
        if (event->type() == QEvent::DeferredDelete)
            release();
        else if (event->type() == QEvent::ParentChange)
            followOwner();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace stagescope
