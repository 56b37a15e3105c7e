#pragma once

#include "model/TableFilterJoinMode.h"
#include "model/TableFilterRule.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Filter rules kept under a name for one table of one database.
struct SavedTableFilter {
    QUuid id = QUuid::createUuid();
    QString name;
    QString database;
    QString table;
    TableFilterJoinMode joinMode = TableFilterJoinMode::and_;
    QList<TableFilterRule> rules;
    QDateTime createdAt;
    QDateTime updatedAt;

    friend bool operator==(const SavedTableFilter &, const SavedTableFilter &) = default;

    // Keys named as the fields; "joinMode" as its raw value, "rules" as an
    // array of rule objects.
    QJsonObject toJson() const;
    // Strict: every key present with the right type and form, in every rule.
    static std::optional<SavedTableFilter> fromJson(const QJsonValue &value);

    // The order a table's filters are offered in: newest update first, then
    // by name.
    static bool listOrder(const SavedTableFilter &a, const SavedTableFilter &b);
};

size_t qHash(const SavedTableFilter &filter, size_t seed = 0);
