#pragma once

#include <QHashFunctions>

#include <optional>

// Hashes an optional value as a presence marker followed by the value, so
// that an absent value and an empty one hash apart.
template <typename T>
struct OptionalHash {
    const std::optional<T> &value;
};

template <typename T>
size_t qHash(const OptionalHash<T> &optional, size_t seed = 0)
{
    if (!optional.value)
        return qHashMulti(seed, false);
    return qHashMulti(seed, true, *optional.value);
}
