#pragma once

#include "model/CSVImportDocument.h"
#include "model/ColumnInfo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The rules of a CSV import's column mapping: which entries count, the
// automatic mapping by name or position, what the mapping resolves to on the
// table, what blocks an import and what only warns. Widget-free; the import
// sheet shows what these compute and the import repeats the blocking checks.
//
// A mapping runs from a source column index (0-based) to a target column
// name. An entry with an empty name is a column the user skips; a mapped
// entry is one whose name, trimmed, is not empty. Names compare exactly,
// case included, with canonically equivalent texts equal.
class CSVColumnMapping {
public:
    using Mapping = QMap<int, QString>;
    // A mapped source column and the table column it writes.
    using ResolvedColumn = std::pair<int, ColumnInfo>;

    // Lower-cased, keeping only the characters made of letters, marks and
    // numbers: "Customer Name" and "customer_name" both give "customername".
    static QString normalizedColumnName(const QString &name);
    static bool sameName(const QString &a, const QString &b);

    // A new mapping: by name in header mode (the same name ignoring case,
    // else the same normalized name, the first such column in table order),
    // by position otherwise. Empty without a document.
    static Mapping autoMap(const CSVImportDocument *document, bool firstRowIsHeader,
                           const QList<ColumnInfo> &structure);

    // The entries whose trimmed target is not empty, ascending by source.
    static Mapping mappedEntries(const Mapping &mapping);
    // The non-empty targets of two or more entries, in code-point order.
    static QStringList duplicateTargetNames(const Mapping &mapping);
    // Whether the mapping stops an import: nothing mapped, or a target used twice.
    static bool blocksImport(const Mapping &mapping);

    // The table column a source writes; none for a skipped or unmapped
    // source and for a target the table lacks.
    static std::optional<ColumnInfo> targetColumn(const Mapping &mapping, int source,
                                                  const QList<ColumnInfo> &structure);
    // For each mapped entry in source order, its table column when there is
    // one; a target used twice gives its column twice.
    static QList<ColumnInfo> mappedTargetColumns(const Mapping &mapping,
                                                 const QList<ColumnInfo> &structure);
    // The mapped entries whose target the table has, with that column.
    static QList<ResolvedColumn> resolvedColumns(const Mapping &mapping,
                                                 const QList<ColumnInfo> &structure);

    // A NOT NULL column the server fills by no default of its own: not
    // auto-increment, and no default. DESCRIBE reports "no default" as SQL
    // NULL, which reaches us as the text "NULL"; a NOT NULL column cannot
    // default to NULL, so that text means none here.
    static bool isRequiredWithoutDefault(const ColumnInfo &column);

    // The warning lines in display order: duplicate targets, blank header
    // cells, ragged rows, mapped key columns, unmapped required columns.
    static QStringList importWarnings(const CSVImportDocument *document, bool firstRowIsHeader,
                                      const Mapping &mapping, const QList<ColumnInfo> &structure);
};
