#pragma once

#include "model/SidebarItem.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>

#include <optional>

// The item list's rows: the "Tables" header and the table names, then the
// "Views" header and the view names, each section only when it has names.
// Rows are plain data, so a long list costs only the rows on screen. Rows
// know whether they are current or selected so the delegate can draw it.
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
        // The row is the view model's current item.
        IsCurrentRole,
        // The row is part of the sidebar's multi-selection.
        IsSelectedRole,
    };

    explicit SidebarItemListModel(QObject *parent = nullptr);

    // The names of database; none clears the list.
    void setNames(const std::optional<QString> &database, const QStringList &tables, const QStringList &views);
    // Which rows are drawn current and selected, by item id.
    void setHighlight(const std::optional<QString> &currentID, const QSet<QString> &selectedIDs);
    // The item of a name row; none for a header or outside the list.
    std::optional<SidebarItem> itemAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString text;
        bool isHeader = false;
        int spacingAbove = 0;
        SidebarItem::Kind kind = SidebarItem::Kind::table;

        friend bool operator==(const Row &, const Row &) = default;
    };

    QString itemID(const Row &row) const;

    QString m_database;
    QList<Row> m_rows;
    std::optional<QString> m_currentID;
    QSet<QString> m_selectedIDs;
};
