/*
 * Keeps picks on the GUI thread and frames on the render thread apart through the shared Turns
 * flags. The render thread's beforeRendering handler waits while picking is set, and pick waits
 * while drawing is set. setView follows the view's window through windowChanged, and watch moves
 * the two frame handlers to that window.
 */
#include "ViewPicker.h"

#include <QDeadlineTimer>
#include <QQuickWindow>

namespace stagescope {

ViewPicker::ViewPicker(QObject *parent)
    : QObject(parent)
{
}

ViewPicker::~ViewPicker()
{
    watch(nullptr);
}

void ViewPicker::setView(QQuick3DViewport *view)
{
    if (view == m_view)
        return;
    disconnect(m_windowChange);
    m_view = view;
    if (view)
        m_windowChange = connect(view, &QQuickItem::windowChanged, this, &ViewPicker::watch);
    watch(view ? view->window() : nullptr);
    emit viewChanged();
}

void ViewPicker::watch(QQuickWindow *window)
{
    // Same window means nothing to do. The exception is a null window while handlers are still
    // listed, such as the old window gone by the time the destructor runs: its handlers are still
    // disconnected.
    if (window == m_window && (window || m_frames.isEmpty()))
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_frames))
        disconnect(connection);
    m_frames.clear();
    {
        // A frame of the window left behind no longer holds the picks up.
        QMutexLocker locker(&m_turns->lock);
        m_turns->drawing = false;
        m_turns->changed.wakeAll();
    }
    m_window = window;
    if (!window)
        return;
    // Emitted on the render thread around the drawing of each frame. The
    // handlers hold the shared turns, not this object.
    const std::shared_ptr<Turns> turns = m_turns;
    m_frames << connect(
        window, &QQuickWindow::beforeRendering, window,
        [turns] {
            QMutexLocker locker(&turns->lock);
            while (turns->picking)
                turns->changed.wait(&turns->lock);
            turns->drawing = true;
        },
        Qt::DirectConnection);
    m_frames << connect(
        window, &QQuickWindow::afterRendering, window,
        [turns] {
            QMutexLocker locker(&turns->lock);
            turns->drawing = false;
            turns->changed.wakeAll();
        },
        Qt::DirectConnection);
}

QQuick3DPickResult ViewPicker::pick(float x, float y)
{
    if (!m_view)
        return QQuick3DPickResult();
    {
        QMutexLocker locker(&m_turns->lock);
        const QDeadlineTimer deadline(kFrameWaitMs);
        // wait returns false once the deadline passes, which ends the loop with drawing still set.
        while (m_turns->drawing && m_turns->changed.wait(&m_turns->lock, deadline)) { }
        m_turns->picking = true;
    }
    // Made outside the lock: the next frame is held back by the picking flag, not by the mutex.
    const QQuick3DPickResult result = pickInView(x, y);
    QMutexLocker locker(&m_turns->lock);
    m_turns->picking = false;
    m_turns->changed.wakeAll();
    return result;
}

QQuick3DPickResult ViewPicker::pickInView(float x, float y)
{
    return m_view->pick(x, y);
}

} // namespace stagescope
