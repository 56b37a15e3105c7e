#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Enumerations that persist or show a text form declare one table:
//
//   template <> struct RawValueTable<ContentTab> {
//       static constexpr std::pair<ContentTab, const char *> values[] = {...};
//   };
//
// listing every case once, in declaration order, with an ASCII raw value.
// Reading a raw value back is exact and case-sensitive; any other text is no value.
template <typename E>
struct RawValueTable;

template <typename E>
QString rawValue(E value)
{
    for (const auto &[candidate, text] : RawValueTable<E>::values) {
        if (candidate == value)
            return QString::fromLatin1(text);
    }
    return {};
}

template <typename E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &[candidate, raw] : RawValueTable<E>::values) {
        if (text == QLatin1StringView(raw))
            return candidate;
    }
    return std::nullopt;
}

// Every case in declaration order.
template <typename E>
QList<E> allCases()
{
    QList<E> cases;
    for (const auto &entry : RawValueTable<E>::values)
        cases.append(entry.first);
    return cases;
}

// Raw-value enumerations hash by their raw value.
template <typename E>
    requires requires { RawValueTable<E>::values; }
size_t qHash(E value, size_t seed = 0)
{
    return qHash(rawValue(value), seed);
}
