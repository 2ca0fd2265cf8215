#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>
#include <QtQuick3D/private/qquick3dpickresult_p.h>
#include <QtQuick3D/private/qquick3dviewport_p.h>

#include <memory>

class QQuickWindow;

namespace stagescope {

// Picks in a 3D view from the GUI thread without racing its render thread.
// Qt's pick (Qt 6.4) reads the renderer's tables of meshes, which the render
// thread fills and prunes while it draws a frame: a model shown for the first
// time (the wire box of a new selection) is added, one left out of a frame
// is freed. A pick made while a frame is drawn could read a table being
// changed or a mesh being freed, and crash. So a pick waits until the frame
// being drawn is done, and the next frame waits until the pick is done.
class ViewPicker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuick3DViewport *view READ view WRITE setView NOTIFY viewChanged)

public:
    // A frame that has not ended after this long is taken for one that never
    // will (a render thread gone): the pick goes ahead rather than freeze.
    static constexpr int kFrameWaitMs = 5000;

    explicit ViewPicker(QObject *parent = nullptr);
    ~ViewPicker() override;

    QQuick3DViewport *view() const { return m_view; }
    void setView(QQuick3DViewport *view);

    // What the view draws at (x, y) of the view, as its own pick gives it.
    Q_INVOKABLE QQuick3DPickResult pick(float x, float y);

signals:
    void viewChanged();

protected:
    // The pick itself, once it has its turn: the view's own.
    virtual QQuick3DPickResult pickInView(float x, float y);

private:
    // Whether a frame is being drawn or a pick made. Shared with the render
    // thread's handlers, which may still run while this object goes.
    struct Turns
    {
        QMutex lock;
        QWaitCondition changed;
        bool drawing = false;
        bool picking = false;
    };

    // Follows the window the view is shown in: its frames are the ones to
    // keep apart from the picks.
    void watch(QQuickWindow *window);

    QPointer<QQuick3DViewport> m_view;
    QMetaObject::Connection m_windowChange;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_frames;
    std::shared_ptr<Turns> m_turns = std::make_shared<Turns>();
};

} // namespace stagescope
