#pragma once

#include "Groupe.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <vector>

namespace stagescope {

// The groups of the scene, one row per group, shown by the groups panel
// under the roles "type" (the name) and "shortcut". The model owns its
// groups and destroys a group when its row is removed.
//
// A row outside the model reads as empty text, 0 or no group; removeAt
// ignores it and insert clamps it into 0..count.
class GroupeModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { TypeRole = Qt::UserRole + 1, ShortcutRole };

    explicit GroupeModel(QObject *parent = nullptr);
    ~GroupeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString getNameGroupe(int index) const;
    Q_INVOKABLE QString getShortcutGroupe(int index) const;
    Q_INVOKABLE QString getListenameGroupe(int index) const;
    // Member number index of the first group of that name; empty when there
    // is no such group or member.
    Q_INVOKABLE QString getChildIndex(int index, const QString &name) const;
    Q_INVOKABLE QString getElement(int index) const;
    // The length of the member text, not the number of members.
    Q_INVOKABLE int getNbElement(int index) const;

    // The model takes ownership of the group.
    void append(Groupe *groupe);
    void insert(int row, Groupe *groupe);
    void removeAt(int row);
    Groupe *getGroupe(int row) const;
    // Row of the first group of that name, -1 when none.
    int findGroupe(const QString &name) const;

private:
    int count() const { return int(listeGroupes.size()); }

    std::vector<std::unique_ptr<Groupe>> listeGroupes;
};

} // namespace stagescope
