/*
 * Edits a group's member text and keeps each name closed by "|". vider empties it, and the two
 * setters replace the text or the key whole.
 */
#include "Groupe.h"

namespace stagescope {

Groupe::Groupe(const QString &name, const QString &shortcut, const QString &listeObjectsName)
    : m_name(name)
    , m_shortcut(shortcut)
    , m_listeObjectsName(listeObjectsName)
{
}

void Groupe::ajouterObject(const QString &name)
{
    if (!m_listeObjectsName.contains(name))
        m_listeObjectsName += name + QLatin1Char('|');
}

void Groupe::retirerObject(const QString &name)
{
    if (m_listeObjectsName.contains(name))
        m_listeObjectsName.remove(name + QLatin1Char('|'));
}

void Groupe::vider()
{
    m_listeObjectsName.clear();
}

void Groupe::setListeObjectsName(const QString &listeObjectsName)
{
    m_listeObjectsName = listeObjectsName;
}

void Groupe::setShortcut(const QString &shortcut)
{
    m_shortcut = shortcut;
}

} // namespace stagescope
