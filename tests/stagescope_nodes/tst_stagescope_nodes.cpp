// The scene's decor object, group, key, box and axis nodes in the main
// window, over the set-up the window's markup tests share.

#include "StagescopeStage.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuick3DObject>
#include <QUrl>

// What the node tests need beyond the shared set-up.
class NodesSupport : public StageSupport
{
    Q_OBJECT

public:
    // A node created from url as the window's own markup creates it: its
    // names (sceneRoot, theWin, listeObjects…) are the window's. Null when
    // it cannot be made.
    Q_INVOKABLE QObject *createIn(
        QObject *window, const QString &url, QObject *parent, const QVariantMap &properties)
    {
        QQmlContext *context = window ? qmlContext(window) : nullptr;
        if (!context)
            return nullptr;
        QQmlComponent component(m_engine, QUrl(url));
        QObject *object = component.beginCreate(context);
        if (!object) {
            qWarning() << component.errorString();
            return nullptr;
        }
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            object->setProperty(it.key().toUtf8().constData(), it.value());
        object->setParent(parent);
        auto *node = qobject_cast<QQuick3DObject *>(object);
        if (auto *parentNode = qobject_cast<QQuick3DObject *>(parent); node && parentNode)
            node->setParentItem(parentNode);
        component.completeCreate();
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
        return object;
    }

    Q_INVOKABLE QString localFile(const QUrl &url) const { return url.toLocalFile(); }

    // The program's working folder, which relative paths are read against.
    Q_INVOKABLE QString currentFolder() const { return QDir::currentPath(); }

    // A small picture under the test's home folder; its path, or "".
    Q_INVOKABLE QString writePicture(const QString &name) const
    {
        const QString path = userData() + name;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 200));
        return image.save(path, "PNG") ? path : QString();
    }

    // How many pixels of the window lie within tolerance of each colour, in
    // every component.
    Q_INVOKABLE QVariantList countColours(
        QObject *window, const QVariantList &colours, int tolerance) const
    {
        QVariantList counts;
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return counts;
        const QImage image = quickWindow->grabWindow().convertToFormat(QImage::Format_RGB32);
        for (const QVariant &value : colours) {
            const QColor colour = value.value<QColor>();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (qAbs(qRed(line[x]) - colour.red()) <= tolerance
                        && qAbs(qGreen(line[x]) - colour.green()) <= tolerance
                        && qAbs(qBlue(line[x]) - colour.blue()) <= tolerance)
                        ++count;
                }
            }
            counts << count;
        }
        return counts;
    }

    // The window's pixel at (x, y) in device pixels.
    Q_INVOKABLE QColor pixel(QObject *window, int x, int y) const
    {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        return quickWindow ? QColor(quickWindow->grabWindow().pixel(x, y)) : QColor();
    }
};

class NodesSetup : public StageViewSetup
{
    Q_OBJECT

public:
    NodesSetup()
        : StageViewSetup(new NodesSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_nodes, NodesSetup)

#include "tst_stagescope_nodes.moc"
