#include "ReleaseTextures.h"

#include <QEvent>
#include <QMetaProperty>

namespace stagescope {

ReleaseTextures::ReleaseTextures(QObject *parent)
    : QObject(parent)
{
}

void ReleaseTextures::componentComplete()
{
    m_material = parent();
    if (!m_material)
        return;
    // destroy() from the markup deletes later: the event comes first.
    m_material->installEventFilter(this);
    // An owner being destroyed says so before it deletes its children.
    if (QObject *owner = m_material->parent())
        connect(owner, &QObject::destroyed, this, &ReleaseTextures::release);
}

void ReleaseTextures::release()
{
    if (!m_material)
        return;
    const QMetaObject *meta = m_material->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        QObject *input = property.read(m_material).value<QObject *>();
        if (input && input->inherits("QQuick3DShaderUtilsTextureInput"))
            input->setProperty("texture", QVariant());
    }
}

bool ReleaseTextures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_material && event->type() == QEvent::DeferredDelete)
        release();
    return QObject::eventFilter(watched, event);
}

} // namespace stagescope
