#pragma once

#include <QSet>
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
    // What the statement reaches that no count sees (the stored function or
    // view whose code may write, the triggers and cascading tables its write
    // fires), or what could not be read of that; none when nothing did.
    std::optional<QString> reachText;
    // The statements of originalSQL the user already ran anyway (from 1).
    QSet<qint64> confirmedStatements;
    // Where Run Anyway goes on: 1 when nothing of the run was sent, else the
    // held statement, those before it having run.
    qint64 resumeAtStatement = 1;
    // The database the run was in at the held statement.
    std::optional<QString> resumeDatabase;

    QString title() const;
    // "Statement 2 of 3"; none for a single statement.
    std::optional<QString> positionText() const;
    QString estimateText() const;
    QString limitText() const;
    // "Statements 1–k−1 have already run." when the run stopped at statement
    // k after running those before it; none when nothing was sent.
    std::optional<QString> alreadyRunText() const;

    // "UPDATE", "DELETE", "DROP TABLE", ...
    static QString kindLabel(Kind kind);
};
