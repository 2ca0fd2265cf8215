#pragma once

#include "Element.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVector3D>

#include <memory>
#include <vector>

namespace stagescope {

// The decor objects of the scene in one ordered list. An object's position
// in the list is its index everywhere: the markup's object nodes keep it and
// pass it back to every call. The manager owns the objects and destroys them
// when they leave the list.
//
// An index outside the list reads as a default (empty text, zero vector,
// invalid colour, no element) and is ignored by the setters and removeElement.
class ElementManager : public QObject
{
    Q_OBJECT
public:
    explicit ElementManager(QObject *parent = nullptr);
    ~ElementManager() override;

public slots:
    void onReinit();

public:
    Q_INVOKABLE void setPosition(int index, const QVector3D &pos);
    Q_INVOKABLE QVector3D position(int index) const;
    Q_INVOKABLE void setRotation(int index, const QVector3D &rotation);
    Q_INVOKABLE QVector3D rotation(int index) const;
    Q_INVOKABLE void setRotationGroupe(int index, const QVector3D &rotationGroupe);
    Q_INVOKABLE QVector3D rotationGroupe(int index) const;
    Q_INVOKABLE void setScale(int index, const QVector3D &scale);
    Q_INVOKABLE QVector3D scale(int index) const;
    Q_INVOKABLE void setColor(int index, const QColor &color);
    Q_INVOKABLE QColor color(int index) const;
    Q_INVOKABLE QString shortPath(int index) const;
    Q_INVOKABLE void setShortPath(int index, const QString &shortPath);
    Q_INVOKABLE QString textureName(int index) const;
    Q_INVOKABLE void setTextureName(int index, const QString &textureName);
    Q_INVOKABLE QString path(int index) const;
    Q_INVOKABLE void setPath(int index, const QString &path);
    Q_INVOKABLE QString name(int index) const;
    Q_INVOKABLE void setName(int index, const QString &name);
    Q_INVOKABLE void addElement(const QString &name, const QVector3D &pos, const QVector3D &rot,
        const QVector3D &rotGrp, const QVector3D &sca, const QColor &col, const QString &path,
        const QString &shortpath, const QString &pathTex);
    Q_INVOKABLE void removeElement(int index);
    Q_INVOKABLE void resetAllElement();
    Q_INVOKABLE int getNbElements() const;
    // The manager keeps the element: the markup's engine must not take it.
    Q_INVOKABLE stagescope::Element *getElement(int index) const;

    // Appends a default element; the line-based objects reader then fills it
    // through the element's setters.
    void addEmptyElement();

private:
    Element *at(int index) const;

    std::vector<std::unique_ptr<Element>> listeElements;
};

} // namespace stagescope
