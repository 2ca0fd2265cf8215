#include "PopupWheel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The item that holds a window's popups and their dimmers, if the window
// has one yet. The type is Qt's own and not public.
QQuickItem *overlayOf(const QQuickWindow *window)
{
    const QList<QQuickItem *> children = window->contentItem()->childItems();
    const auto overlay = std::find_if(children.cbegin(), children.cend(),
        [](const QQuickItem *child) { return child->inherits("QQuickOverlay"); });
    return overlay == children.cend() ? nullptr : *overlay;
}

bool isPopup(const QQuickItem *layer)
{
    return layer->inherits("QQuickPopupItem");
}

bool isModalPopup(const QQuickItem *layer)
{
    return isPopup(layer) && layer->parent() && layer->parent()->property("modal").toBool();
}

// Shown on screen: a closed popup's dimmer may stay behind, see-through.
bool isShown(const QQuickItem *layer)
{
    return layer->isVisible() && layer->opacity() > 0;
}

class PopupWheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *window = qobject_cast<QQuickWindow *>(watched);
        QQuickItem *overlay = window ? overlayOf(window) : nullptr;
        if (!overlay || !overlay->isVisible())
            return false;

        // The popups and dimmers from the top down, as they are drawn: by z,
        // and among equals the later child above.
        QList<QQuickItem *> layers = overlay->childItems();
        std::reverse(layers.begin(), layers.end());
        std::stable_sort(layers.begin(), layers.end(),
            [](const QQuickItem *one, const QQuickItem *other) { return one->z() > other->z(); });
        const QPointF point = static_cast<QWheelEvent *>(event)->position();
        const auto top = std::find_if(layers.cbegin(), layers.cend(), [&point](QQuickItem *layer) {
            return isShown(layer) && layer->contains(layer->mapFromScene(point));
        });
        // Over a dimmer, or over a popup that needs no help: Qt's own check.
        if (top == layers.cend() || !isPopup(*top)
            || std::none_of(top + 1, layers.cend(),
                [](const QQuickItem *layer) { return isShown(layer) && isModalPopup(layer); }))
            return false;

        // QQuickWindow::event delivers to the items under the pointer, the
        // popup's first; the popup takes what its content leaves.
        static_cast<QObject *>(window)->event(event);
        return true;
    }
};

} // namespace

namespace PopupWheel {

void install(QCoreApplication &application)
{
    const QString name = QStringLiteral("PopupWheel");
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new PopupWheelFilter(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace PopupWheel
