#pragma once

#include <QObject>
#include <QString>

namespace stagescope {

// A named group of decor objects and lights with the key that selects it.
// The members are one text: each member's name followed by "|", in the order
// added ("Truss 1|Spot 3|"); the empty text is the empty group.
class Groupe : public QObject
{
    Q_OBJECT
public:
    Groupe(const QString &name, const QString &shortcut, const QString &listeObjectsName);

    Q_INVOKABLE QString type() const { return m_name; }
    Q_INVOKABLE QString shortcut() const { return m_shortcut; }
    Q_INVOKABLE QString listeObjectsName() const { return m_listeObjectsName; }
    // Both look for the name anywhere in the member text, not for a whole
    // member: "Spot" is taken as present in "Spot 3|".
    Q_INVOKABLE void ajouterObject(const QString &name);
    Q_INVOKABLE void retirerObject(const QString &name);
    Q_INVOKABLE void vider();

    void setListeObjectsName(const QString &listeObjectsName);
    void setShortcut(const QString &shortcut);

private:
    QString m_name;
    QString m_shortcut;
    QString m_listeObjectsName;
};

} // namespace stagescope
