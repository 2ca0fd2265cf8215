#pragma once

#include <QList>
#include <QObject>

namespace stagescope {

// The number of fixture nodes in the scene, for the surface materials that
// loop over every light. A list in the markup notifies no binding when it
// grows, so each fixture node counts itself here when it is complete; it
// leaves the count when it is destroyed (or earlier, by remove).
class FixtureCount : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit FixtureCount(QObject *parent = nullptr);

    int count() const { return int(m_nodes.size()); }

    // Counts node once, however often it is added.
    Q_INVOKABLE void add(QObject *node);
    Q_INVOKABLE void remove(QObject *node);

signals:
    void countChanged();

private:
    QList<QObject *> m_nodes;
};

} // namespace stagescope
