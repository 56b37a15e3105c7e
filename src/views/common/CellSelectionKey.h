#pragma once

#include <QHashFunctions>
#include <QtGlobal>

// One selected grid cell, as a key of the set the rectangle copy looks up.
struct CellSelectionKey {
    qint64 row = 0;
    qint64 column = 0;

    friend bool operator==(const CellSelectionKey &, const CellSelectionKey &) = default;
};

inline size_t qHash(const CellSelectionKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.row, key.column);
}
