#pragma once

#include "model/ColumnInfo.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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
    // The columns whose starting value is the empty text, not NULL (both
    // start as an empty box): theirs shows no "NULL" hint while empty.
    QSet<QString> emptyTextFields;

    // The columns of structure whose cell in row is the empty text, not
    // SQL NULL (by its flag in nulls).
    static QSet<QString> emptyTextFieldsOf(const QStringList &row, const QList<bool> &nulls,
                                           const QStringList &columns, const QList<ColumnInfo> &structure)
    {
        QSet<QString> fields;
        for (const ColumnInfo &column : structure) {
            const qsizetype i = columns.indexOf(column.field);
            if (i >= 0 && i < row.size() && !nulls.value(i) && row[i].isEmpty())
                fields.insert(column.field);
        }
        return fields;
    }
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
