/*
 * Drops, creates and replaces database objects through the service and shows how each ended. Every
 * entry point clears the last error and raises the loading flag before it asks the service. Drop
 * and create then hand their future and both messages to one shared coroutine, which reports the
 * result and lowers the flag. Replace awaits its own future, since it has a value to give back.
 */
#include "viewmodel/AppViewModel.h"

#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/ErrorDescription.h"

namespace {

// "procedure p": the kind in lower case, then the name.
QString objectText(DatabaseObjectInfo::Kind kind, const QString &name)
{
    return rawValue(kind) + u' ' + name;
}

}

QCoro::Task<> AppViewModel::runObjectChange(QFuture<void> change, QString successText, QString failureText)
{
    QPointer<AppViewModel> self(this);
    const Attempt<void> changed = co_await attempt(awaitFuture(std::move(change)));
    if (!self)
        co_return;
    if (changed.error)
        showFailure(describeError(changed.error), failureText);
    else
        setStatusMessage(successText);
    setIsLoading(false);
}

QCoro::Task<> AppViewModel::dropRoutineObject(DatabaseObjectInfo object, QString database)
{
    setErrorMessage(std::nullopt);
    setIsLoading(true);
    QFuture<void> drop = m_db->dropDatabaseObject(object, database);
    // Named apart from the co_await: a temporary in an awaited call is
    // destroyed twice by this compiler.
    QString success = QStringLiteral("Dropped ") + objectText(object.kind, object.name);
    // Nothing after this wait may touch a member: the view model can be gone by then, and only
    // runObjectChange checks for that.
    co_await runObjectChange(std::move(drop), std::move(success), QStringLiteral("Drop failed"));
}

QCoro::Task<> AppViewModel::createRoutineObject(QString definition, DatabaseObjectInfo::Kind kind, QString name,
                                                QString database)
{
    setErrorMessage(std::nullopt);
    setIsLoading(true);
    QFuture<void> create = m_db->createDatabaseObject(database, definition);
    QString success = QStringLiteral("Created ") + objectText(kind, name);
    co_await runObjectChange(std::move(create), std::move(success), QStringLiteral("Create failed"));
}

QCoro::Task<std::optional<DefinerChange>> AppViewModel::updateRoutineObject(DatabaseObjectInfo object,
                                                                            QString definition, QString database,
                                                                            bool definerMayChange)
{
    QPointer<AppViewModel> self(this);
    setErrorMessage(std::nullopt);
    setIsLoading(true);
    QFuture<std::optional<DefinerChange>> replace =
        m_db->replaceDatabaseObject(object, database, definition, definerMayChange);
    const Attempt<std::optional<DefinerChange>> replaced = co_await attempt(awaitFuture(std::move(replace)));
    if (!self)
        co_return std::nullopt;
    if (replaced.error)
        showFailure(describeError(replaced.error), QStringLiteral("Update failed"));
    else if (!*replaced.value)
        setStatusMessage(QStringLiteral("Updated ") + objectText(object.kind, object.name));
    setIsLoading(false);
    // The outer optional is empty after a failure, the inner one when the service gave no
    // DefinerChange. Both come out as nullopt, so the result alone does not tell failure from
    // success. When a DefinerChange is returned, no "Updated" message was set.
    co_return replaced.value.value_or(std::nullopt);
}
