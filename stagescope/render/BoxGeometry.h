#pragma once

#include <QQuick3DGeometry>
#include <QVector3D>

namespace stagescope {

// The wire box around a selected object or fixture: its 12 edges as a line
// list, centred on the origin.
class BoxGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_PROPERTY(QVector3D size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit BoxGeometry(QQuick3DObject *parent = nullptr);

    QVector3D size() const { return m_size; }
    void setSize(const QVector3D &size);

signals:
    void sizeChanged();

private:
    void rebuild();

    QVector3D m_size {10, 10, 10};
};

} // namespace stagescope
