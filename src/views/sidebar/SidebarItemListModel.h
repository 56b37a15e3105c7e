#pragma once

#include "model/SidebarItem.h"

#include <QAbstractListModel>
#include <QStringList>

// The item list's rows: the "Tables" header and the table names, then the
// "Views" header and the view names, each section only when it has names.
// Rows are plain data, so a long list costs only the rows on screen.
class SidebarItemListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // True for a section header.
        IsHeaderRole = Qt::UserRole + 1,
        // The header's space above it, in pixels.
        SpacingAboveRole,
        // SidebarItem::Kind of a name row, as an int.
        KindRole,
    };

    explicit SidebarItemListModel(QObject *parent = nullptr);

    void setNames(const QStringList &tables, const QStringList &views);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString text;
        bool isHeader = false;
        int spacingAbove = 0;
        SidebarItem::Kind kind = SidebarItem::Kind::table;
    };

    QList<Row> m_rows;
};
