#pragma once

#include "model/ColumnInfo.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a caller gives the row editor: it knows no SQL, so the columns, the
// starting texts, the check and the save all come from here.
struct RowEditorSetup {
    using Values = QHash<QString, QString>;

    QString title;
    QString subtitle;
    QString submitLabel;
    // The table's columns in table order.
    QList<ColumnInfo> structure;
    // Starting texts by column name; a column without one starts at its
    // default's text.
    Values initialValues;
    // The column to bring into view on opening; none scrolls nowhere.
    std::optional<QString> initialScrollField;
    // Messages by column name; empty when every value passes.
    std::function<Values(const Values &)> validate;
    // Stores the values; true closes the sheet.
    std::function<QCoro::Task<bool>(Values)> onSubmit;
    // A new row: only what the user changed (and the NOT NULL columns that
    // have no default) is handed over, so the server fills in its defaults.
    bool newRow = false;
};
