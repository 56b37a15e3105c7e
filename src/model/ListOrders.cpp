/*
 * Comparison functions and the list sorts built on them. The two text orders turn a three-way
 * compare into "comes before", and the orders for dump objects and indexes let other fields decide
 * first and the localized name settle a tie. Each comparator must give false for equal elements,
 * because std::stable_sort needs a strict weak order.
 */
#include "model/ListOrders.h"

#include "model/IndexInfo.h"
#include "model/TextComparison.h"

bool caseInsensitiveNameOrder(const QString &a, const QString &b)
{
    return localizedCaseInsensitiveCompare(a, b) < 0;
}

bool plainTextOrder(const QString &a, const QString &b)
{
    return plainTextCompare(a, b) < 0;
}

void sortStringsCaseInsensitive(QStringList &names)
{
    stableSort(names, caseInsensitiveNameOrder);
}

void sortColumnValuePairs(QList<std::pair<QString, QString>> &pairs)
{
    stableSort(pairs, [](const auto &a, const auto &b) { return caseInsensitiveNameOrder(a.first, b.first); });
}

void sortIndexedNamesAscending(QList<std::pair<qint64, QString>> &pairs)
{
    stableSort(pairs, [](const auto &a, const auto &b) { return a.first < b.first; });
}

void sortColumnLengthsDescending(QList<std::tuple<qint64, QString, qint64>> &triples)
{
    stableSort(triples, [](const auto &a, const auto &b) { return std::get<2>(a) > std::get<2>(b); });
}

bool dumpObjectOrder(const DatabaseDumpObject &a, const DatabaseDumpObject &b)
{
    // Kinds sort by the spelling of their raw values, so changing such a text can reorder a dump.
    if (a.kind != b.kind)
        return plainTextOrder(rawValue(a.kind), rawValue(b.kind));
    return caseInsensitiveNameOrder(a.name, b.name);
}

bool IndexInfo::identityOrder(const IndexInfo &a, const IndexInfo &b)
{
    if (a.isPrimary != b.isPrimary)
        return a.isPrimary;
    if (a.columns.size() != b.columns.size())
        return a.columns.size() < b.columns.size();
    // By now both indexes are primary or neither is, so two primary ones with equally many columns
    // tie whatever their names.
    const auto identityName = [](const IndexInfo &index) {
        return index.isPrimary ? QStringLiteral("PRIMARY") : index.name;
    };
    return caseInsensitiveNameOrder(identityName(a), identityName(b));
}
