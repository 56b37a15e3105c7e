#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// A statement that the production safeguard held back for confirmation. The
// view model keeps at most one; the warning sheet is presented by its id.
struct ProductionQueryWarning {
    enum class Kind { update, delete_, truncate, dropTable, dropDatabase, dropView };
    enum class Reason { missingWhere, exceedsLimit, estimateUnavailable, destructiveDDL };

    QUuid id = QUuid::createUuid();
    QString originalSQL;  // the whole run; Run Anyway runs it again unguarded
    QString statement;
    qint64 statementIndex = 1;  // from 1
    qint64 totalStatements = 1;
    Kind kind = Kind::update;
    Reason reason = Reason::missingWhere;
    qint64 rowLimit = 1;
    std::optional<qint64> estimatedAffectedRows;  // none when no count was made
    std::optional<QString> previewSQL;  // a SELECT of the rows concerned

    QString title() const;
    // "Statement 2 of 3"; none for a single statement.
    std::optional<QString> positionText() const;
    QString estimateText() const;
    QString limitText() const;

    // "UPDATE", "DELETE", "DROP TABLE", ...
    static QString kindLabel(Kind kind);
};
