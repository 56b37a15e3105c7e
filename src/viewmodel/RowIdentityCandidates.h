#pragma once

#include "model/IndexInfo.h"
#include "model/ListOrders.h"

#include <QList>

// The primary and unique indexes of a table in the order they are tried as
// a row's identity (IndexInfo::identityOrder).
inline QList<IndexInfo> rowIdentityCandidates(const QList<IndexInfo> &indexes)
{
    QList<IndexInfo> candidates;
    for (const IndexInfo &index : indexes) {
        if (index.isPrimary || index.isUnique)
            candidates.append(index);
    }
    stableSort(candidates, IndexInfo::identityOrder);
    return candidates;
}
