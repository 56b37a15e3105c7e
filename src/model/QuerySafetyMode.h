#pragma once

#include <QHashFunctions>

// The row-limit mode of a query tab: the global automatic limit, no limit,
// or a limit of the tab's own.
class QuerySafetyMode {
public:
    enum class Case { automatic, unlimited, custom };

    static QuerySafetyMode automatic() { return QuerySafetyMode(Case::automatic, 0); }
    static QuerySafetyMode unlimited() { return QuerySafetyMode(Case::unlimited, 0); }
    static QuerySafetyMode custom(qint64 limit) { return QuerySafetyMode(Case::custom, limit); }

    QuerySafetyMode() = default;

    Case kind() const { return m_case; }
    // The limit of a custom mode; 0 for the other two.
    qint64 customLimit() const { return m_limit; }

    friend bool operator==(const QuerySafetyMode &, const QuerySafetyMode &) = default;

private:
    QuerySafetyMode(Case mode, qint64 limit) : m_case(mode), m_limit(limit) {}

    Case m_case = Case::automatic;
    qint64 m_limit = 0;  // 0 unless custom, so that equality holds by case
};

inline size_t qHash(const QuerySafetyMode &mode, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(mode.kind()), mode.customLimit());
}
