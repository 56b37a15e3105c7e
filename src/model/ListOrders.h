#pragma once

#include "model/DatabaseDumpObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <utility>

// The one sort behind every ordered list: stable, so that elements the order
// does not separate keep the order in which the list was built.
template <typename List, typename ComesBefore>
void stableSort(List &list, ComesBefore comesBefore)
{
    std::stable_sort(list.begin(), list.end(), comesBefore);
}

// Names in menus and lists: localized, without regard to case.
bool caseInsensitiveNameOrder(const QString &a, const QString &b);
// Code-point order, the same under every locale (upper-case ASCII first).
bool plainTextOrder(const QString &a, const QString &b);

void sortStringsCaseInsensitive(QStringList &names);
// (column name, text) pairs by column name without regard to case.
void sortColumnValuePairs(QList<std::pair<QString, QString>> &pairs);
// (position, name) pairs by position, ascending.
void sortIndexedNamesAscending(QList<std::pair<qint64, QString>> &pairs);
// (position, column name, length) triples by length, longest first.
void sortColumnLengthsDescending(QList<std::tuple<qint64, QString, qint64>> &triples);

// Objects offered for a dump: tables before views, then by name.
bool dumpObjectOrder(const DatabaseDumpObject &a, const DatabaseDumpObject &b);
