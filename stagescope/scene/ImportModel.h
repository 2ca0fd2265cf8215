#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace stagescope {

// A list of texts with the single role "type", in the order added; the
// editing screens' lists of object categories, object models and wall
// textures. A row outside the list is clamped by insert and ignored by
// removeAt.
class ImportModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { TypeRole = Qt::UserRole + 1 };

    explicit ImportModel(QObject *parent = nullptr);

    void append(const QString &text);
    void insert(int row, const QString &text);
    void removeAt(int row);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList listeTypes;
};

} // namespace stagescope
