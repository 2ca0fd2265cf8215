/*
 * Keeps the text list and reports each change to attached views through Qt's begin and end row
 * calls. Row numbers are clamped or rejected before any call, so the announced range always lies
 * inside the list.
 */
#include "ImportModel.h"

#include <algorithm>

namespace stagescope {

ImportModel::ImportModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ImportModel::append(const QString &text)
{
    insert(int(listeTypes.size()), text);
}

void ImportModel::insert(int row, const QString &text)
{
    // With three texts, row -1 inserts first and row 9 inserts last.
    row = std::clamp(row, 0, int(listeTypes.size()));
    beginInsertRows(QModelIndex(), row, row);
    listeTypes.insert(row, text);
    endInsertRows();
}

void ImportModel::removeAt(int row)
{
    if (row < 0 || row >= listeTypes.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    listeTypes.removeAt(row);
    endRemoveRows();
}

void ImportModel::clear()
{
    // An empty list returns early, because the removal range 0..-1 would not be a valid one.
    if (listeTypes.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(listeTypes.size()) - 1);
    listeTypes.clear();
    endRemoveRows();
}

int ImportModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children under a row.
    return parent.isValid() ? 0 : int(listeTypes.size());
}

QVariant ImportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != TypeRole || index.row() < 0 || index.row() >= listeTypes.size())
        return QVariant();
    return listeTypes.at(index.row());
}

QHash<int, QByteArray> ImportModel::roleNames() const
{
    return {{TypeRole, "type"}};
}

} // namespace stagescope
