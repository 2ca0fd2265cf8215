/*
 * Counts fixture nodes by keeping them in a list of pointers. add appends a node not yet listed
 * and ties its destroyed signal to remove. remove drops a listed node and cuts that tie. Only
 * changes that actually happen emit countChanged.
 */
#include "FixtureCount.h"

namespace stagescope {

FixtureCount::FixtureCount(QObject *parent)
    : QObject(parent)
{
}

void FixtureCount::add(QObject *node)
{
    if (!node || m_nodes.contains(node))
        return;
    m_nodes.append(node);
    connect(node, &QObject::destroyed, this, [this, node] { remove(node); });
    emit countChanged();
}

void FixtureCount::remove(QObject *node)
{
    // Removing a node that is not listed does nothing and emits nothing.
    if (!m_nodes.removeOne(node))
        return;
    disconnect(node, &QObject::destroyed, this, nullptr);
    emit countChanged();
}

} // namespace stagescope
