#pragma once

#include "model/ColumnInfo.h"
#include "model/SidebarItem.h"
#include "model/TableDetails.h"
#include "viewmodel/ValueChangeQuestion.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The texts of the Structure mode, worked out from what the view model holds.
namespace StructureText {

// "12 columns • 3 indexes • 1 foreign keys • 1,204 rows": always plural; the
// index and key counts only for a table, the rows only when known, grouped
// by the locale.
QString summary(qsizetype columns, const std::optional<SidebarItem> &item, qsizetype indexes, qsizetype foreignKeys,
                const std::optional<TableDetails> &details, const QLocale &locale = QLocale());

struct DetailCell {
    QString label;
    QString value;
};
// Object, Rows, Collation, Engine, Created, Updated, Schema, Name; "Unknown"
// for what the server did not give.
QList<DetailCell> detailCells(const TableDetails &details, const SidebarItem &item, const QLocale &locale = QLocale());

// "1 column", otherwise "N columns".
QString columnCount(qsizetype count);

// The drop confirmation's message, naming the column and its table as quoted
// identifiers so that dots and quotes in names cannot mislead.
QString dropColumnMessage(const QString &column, const SidebarItem &table);

// The question before a column change that alters values: "2 values of
// `price` would change: 1234.56 → 1235, 0.5 → 1." with the first few, or why
// they could not be counted.
QString valueChangeMessage(const ValueChangeQuestion &question);

// Tooltip text that shows a name exactly as it is, markup and line breaks
// included.
QString plainTooltip(const QString &text);

}
