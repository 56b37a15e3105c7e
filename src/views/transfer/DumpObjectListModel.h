#pragma once

#include "model/DatabaseDumpObject.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// The tables and views the dump window offers, one checkable row each. The
// ticks are kept by identifier ("table:x", "view:x") apart from the rows, so
// objects the options hide keep their ticks until they come back.
class DumpObjectListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The object's kind, DatabaseDumpObject::Kind as an int.
    static constexpr int kindRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setObjects(QList<DatabaseDumpObject> objects);
    const QList<DatabaseDumpObject> &objects() const { return m_objects; }
    void setSelectedIDs(const QSet<QString> &ids);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A row's tick was changed through the model (a click or a key).
    void selectionToggled(const QString &id, bool selected);

private:
    QList<DatabaseDumpObject> m_objects;
    QSet<QString> m_selectedIDs;
};
