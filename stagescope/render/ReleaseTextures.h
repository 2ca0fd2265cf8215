#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

namespace stagescope {

// Declared inside a custom material: lets go of every texture of the
// material's texture inputs while the material is still whole, just before
// it goes (when its owner is destroyed, or when it is destroyed later).
//
// Qt Quick 3D 6.4 watches the texture of a texture input with a connection
// that outlives the input: a texture destroyed after its input (the
// material's own pictures, or the scene's shared textures when a fixture's
// beam goes first) calls into freed memory. Setting the input's texture to
// null while the material is whole removes that watch.
class ReleaseTextures : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ReleaseTextures(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override;

    // Sets the texture of every texture input of the material to null.
    Q_INVOKABLE void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_material;
};

} // namespace stagescope
