#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

namespace stagescope {

// Declared inside a custom material, after its texture inputs: keeps every
// input's watch on its texture sound, and lets go of the textures while the
// material is still whole, just before it goes (when its owner is destroyed,
// or when it is destroyed itself).
//
// Qt Quick 3D 6.4 watches the texture of a texture input with a connection
// that has no receiver, filed in the material under the input's name and
// dropped only when the input's texture changes under that same name. The
// material names its inputs when it is first drawn, so a texture given
// before that was filed under the empty name, where the next input's watch
// replaced it: that watch could never be dropped, and a texture that
// outlived its input (the material's own pictures, or the scene's shared
// textures when a decor object or a fixture's beam goes first) called into
// freed memory. Hence the inputs are named here, before any texture is
// bound, as the material would name them; and the textures are let go of
// before the material goes.
class ReleaseTextures : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ReleaseTextures(QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override;

    // Sets the texture of every texture input of the material to null; one
    // set again afterwards (by a binding, while the material's owner ends)
    // is let go of at once.
    Q_INVOKABLE void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameInputs(QObject *material);
    void followOwner();

    QPointer<QObject> m_material;
    QMetaObject::Connection m_ownerGoes;
    bool m_released = false;
};

} // namespace stagescope
