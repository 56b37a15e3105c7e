#pragma once

#include "model/ColumnInfo.h"
#include "model/SidebarItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A request to open the row editor for an existing row, with the row as it
// was shown.
struct EditRowSession {
    QUuid id = QUuid::createUuid();
    SidebarItem item;
    QStringList row;
    QList<bool> nulls;  // which cells of row are SQL NULL
    QStringList columns;
    qint64 page = 0;
    QHash<QString, QString> initialValues;
    // The columns the editor offers.
    QList<ColumnInfo> structure;
    std::optional<QString> initialScrollField;
};
