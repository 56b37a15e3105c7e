/*
 * Takes the first candidate index whose columns are all known and, unless it is the primary key,
 * neither nullable nor binary-like.
 */
#include "viewmodel/TableOrderKey.h"

#include "viewmodel/RowIdentityCandidates.h"

QList<ColumnInfo> tableOrderKey(const QList<IndexInfo> &indexes, const QList<ColumnInfo> &structure)
{
    for (const IndexInfo &index : rowIdentityCandidates(indexes)) {
        QList<ColumnInfo> key;
        for (const QString &name : index.columns) {
            const ColumnInfo *column = columnNamed(structure, name);
            // Leaving early keeps key shorter than the index, which the size comparison below
            // rejects.
            if (!column || (!index.isPrimary && (column->isNullable() || column->isBinaryLike())))
                break;
            key.append(*column);
        }
        if (!index.columns.isEmpty() && key.size() == index.columns.size())
            return key;
        // An unusable primary key ends the search; later unique indexes are not tried.
        if (index.isPrimary)
            return {};
    }
    return {};
}
