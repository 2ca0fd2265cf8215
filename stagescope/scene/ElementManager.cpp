/*
 * Keeps the decor objects in a vector of owning pointers and exposes each field to the markup by
 * index. Every accessor goes through at, which checks the index. The list grows at its end through
 * addElement or addEmptyElement, shrinks through removeElement, and empties through
 * resetAllElement or onReinit.
 */
#include "ElementManager.h"

#include <QQmlEngine>

namespace stagescope {

ElementManager::ElementManager(QObject *parent)
    : QObject(parent)
{
}

ElementManager::~ElementManager() = default;

Element *ElementManager::at(int index) const
{
    // Covers negative indices and an empty list, where getNbElements is 0.
    if (index < 0 || index >= getNbElements())
        return nullptr;
    // Hands out a plain pointer; the unique_ptr keeps ownership.
    return listeElements[size_t(index)].get();
}

void ElementManager::onReinit()
{
    // Same as resetAllElement: every element is destroyed.
    resetAllElement();
}

void ElementManager::setPosition(int index, const QVector3D &pos)
{
    // No signal is sent, so whatever shows the element must read it again.
    if (Element *element = at(index))
        element->setPosition(pos);
}

QVector3D ElementManager::position(int index) const
{
    const Element *element = at(index);
    return element ? element->position() : QVector3D();
}

void ElementManager::setRotation(int index, const QVector3D &rotation)
{
    if (Element *element = at(index))
        element->setRotation(rotation);
}

QVector3D ElementManager::rotation(int index) const
{
    const Element *element = at(index);
    return element ? element->rotation() : QVector3D();
}

void ElementManager::setRotationGroupe(int index, const QVector3D &rotationGroupe)
{
    if (Element *element = at(index))
        element->setRotationGroupe(rotationGroupe);
}

QVector3D ElementManager::rotationGroupe(int index) const
{
    const Element *element = at(index);
    return element ? element->rotationGroupe() : QVector3D();
}

void ElementManager::setScale(int index, const QVector3D &scale)
{
    if (Element *element = at(index))
        element->setScale(scale);
}

QVector3D ElementManager::scale(int index) const
{
    const Element *element = at(index);
    return element ? element->scale() : QVector3D();
}

void ElementManager::setColor(int index, const QColor &color)
{
    if (Element *element = at(index))
        element->setColor(color);
}

QColor ElementManager::color(int index) const
{
    const Element *element = at(index);
    return element ? element->color() : QColor();
}

QString ElementManager::shortPath(int index) const
{
    const Element *element = at(index);
    return element ? element->shortPath() : QString();
}

void ElementManager::setShortPath(int index, const QString &shortPath)
{
    if (Element *element = at(index))
        element->setShortPath(shortPath);
}

QString ElementManager::textureName(int index) const
{
    const Element *element = at(index);
    return element ? element->textureName() : QString();
}

void ElementManager::setTextureName(int index, const QString &textureName)
{
    if (Element *element = at(index))
        element->setTextureName(textureName);
}

QString ElementManager::path(int index) const
{
    const Element *element = at(index);
    return element ? element->path() : QString();
}

void ElementManager::setPath(int index, const QString &path)
{
    if (Element *element = at(index))
        element->setPath(path);
}

QString ElementManager::name(int index) const
{
    const Element *element = at(index);
    return element ? element->name() : QString();
}

void ElementManager::setName(int index, const QString &name)
{
    if (Element *element = at(index))
        element->setName(name);
}

void ElementManager::addElement(const QString &name, const QVector3D &pos, const QVector3D &rot,
    const QVector3D &rotGrp, const QVector3D &sca, const QColor &col, const QString &path,
    const QString &shortpath, const QString &pathTex)
{
    // Created without a parent, so the unique_ptr alone owns it; its index is the count before the
    // call.
    listeElements.push_back(
        std::make_unique<Element>(name, pos, rot, rotGrp, sca, col, path, shortpath, pathTex));
}

void ElementManager::addEmptyElement()
{
    listeElements.push_back(std::make_unique<Element>());
}

void ElementManager::removeElement(int index)
{
    // Erasing moves every later element down by one: with three elements, removing 1 makes the old
    // 2 index 1, so indices held by the markup must follow. The removed element is destroyed, and
    // any pointer to it from getElement is no longer valid.
    if (at(index))
        listeElements.erase(listeElements.begin() + index);
}

void ElementManager::resetAllElement()
{
    // Destroys every element; the next one added gets index 0.
    listeElements.clear();
}

int ElementManager::getNbElements() const
{
    // Narrowed to int for the markup and for the index checks.
    return int(listeElements.size());
}

Element *ElementManager::getElement(int index) const
{
    Element *element = at(index);
    // A parentless object handed to the markup would otherwise belong to
    // the engine, whose collector could destroy an element still listed here.
    if (element)
        QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
    return element;
}

} // namespace stagescope
