/*
 * Serves the group list to views and to script callers by row number. Every row lookup goes
 * through getGroupe, which checks the bounds and yields null outside the list, so each accessor
 * answers with empty text or 0 there. Insertion and removal wrap the vector change in Qt's begin
 * and end row calls so that attached views stay in step.
 */
#include "GroupeModel.h"

#include <QDebug>

#include <algorithm>

namespace stagescope {

GroupeModel::GroupeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

GroupeModel::~GroupeModel() = default;

int GroupeModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children under a row; a view walking the rows as a tree
    // would otherwise never end.
    return parent.isValid() ? 0 : count();
}

QVariant GroupeModel::data(const QModelIndex &index, int role) const
{
    // Looked up before the validity check. An invalid index has row -1, which getGroupe already
    // turns into null.
    const Groupe *groupe = getGroupe(index.row());
    if (!index.isValid() || !groupe)
        return QVariant();
    switch (role) {
    case TypeRole:
        return groupe->type();
    case ShortcutRole:
        return groupe->shortcut();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> GroupeModel::roleNames() const
{
    return {{TypeRole, "type"}, {ShortcutRole, "shortcut"}};
}

QString GroupeModel::getNameGroupe(int index) const
{
    const Groupe *groupe = getGroupe(index);
    return groupe ? groupe->type() : QString();
}

QString GroupeModel::getShortcutGroupe(int index) const
{
    const Groupe *groupe = getGroupe(index);
    return groupe ? groupe->shortcut() : QString();
}

QString GroupeModel::getListenameGroupe(int index) const
{
    const Groupe *groupe = getGroupe(index);
    return groupe ? groupe->listeObjectsName() : QString();
}

QString GroupeModel::getChildIndex(int index, const QString &name) const
{
    // Finds the group by name first, then splits its text. "Truss 1|Spot 3|" gives Truss 1, Spot 3
    // and an empty part, so index 1 is Spot 3 and index 2 is empty text.
    const Groupe *groupe = getGroupe(findGroupe(name));
    if (!groupe)
        return QString();
    // The text ends in "|", so the last part is always empty.
    const QStringList parts
        = groupe->listeObjectsName().split(QLatin1Char('|'), Qt::KeepEmptyParts);
    return index >= 0 && index < parts.size() ? parts.at(index) : QString();
}

QString GroupeModel::getElement(int index) const
{
    const Groupe *groupe = getGroupe(index);
    if (!groupe)
        return QString();
    qDebug() << groupe->listeObjectsName();
    return groupe->listeObjectsName();
}

int GroupeModel::getNbElement(int index) const
{
    const Groupe *groupe = getGroupe(index);
    // For "Truss 1|Spot 3|" this is 15.
    return groupe ? int(groupe->listeObjectsName().size()) : 0;
}

void GroupeModel::append(Groupe *groupe)
{
    insert(count(), groupe);
}

void GroupeModel::insert(int row, Groupe *groupe)
{
    if (!groupe)
        return;
    // With four groups, row -3 inserts at 0 and row 10 inserts at 4, the same as append.
    row = std::clamp(row, 0, count());
    beginInsertRows(QModelIndex(), row, row);
    // The raw pointer becomes a unique_ptr here, so the group lives until its row is removed or
    // the model is destroyed.
    listeGroupes.emplace(listeGroupes.begin() + row, groupe);
    endInsertRows();
}

void GroupeModel::removeAt(int row)
{
    if (!getGroupe(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Destroyed once the views have let go of the row.
    const std::unique_ptr<Groupe> removed = std::move(listeGroupes[size_t(row)]);
    listeGroupes.erase(listeGroupes.begin() + row);
    endRemoveRows();
}

Groupe *GroupeModel::getGroupe(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return listeGroupes[size_t(row)].get();
}

int GroupeModel::findGroupe(const QString &name) const
{
    for (int row = 0; row < count(); ++row) {
        // Compares exact names through type(), which returns the group's name.
        if (listeGroupes[size_t(row)]->type() == name)
            return row;
    }
    return -1;
}

} // namespace stagescope
