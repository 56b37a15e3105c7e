/*
 * Builds the objects sheet from five callbacks, each of which starts one of the coroutines below.
 * Listing and loading go through the database service and pass exceptions on to whoever awaits
 * them, while create, replace and drop run the view model's own commands, after which create and
 * replace read the outcome from its error message. The database name is copied when the sheet is
 * made and handed to every call, so a later change of selection does not redirect an open sheet.
 */
#include "views/structure/DatabaseObjectsSheetWiring.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "views/structure/DatabaseObjectBrowserRules.h"
#include "views/structure/DatabaseObjectEditorSheet.h"
#include "views/structure/DatabaseObjectsSheet.h"
#include "views/structure/GoAheadQuestion.h"

#include <QPointer>

#include <memory>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// Each holds the view model weakly: the sheet's tasks may outlive the tab.

QCoro::Task<QList<DatabaseObjectInfo>> listObjects(QPointer<AppViewModel> vm, QString database)
{
    // A view model that is already gone counts as a cancelled load; the exception comes out where
    // the task is awaited.
    if (!vm)
        throw OperationCancelledError();
    // The future and the task are named before the co_await instead of being temporaries inside
    // it, the same form askToGoAhead keeps for GCC 12.
    QFuture<QList<DatabaseObjectInfo>> listing = vm->db().listDatabaseObjects(database);
    QCoro::Task<QList<DatabaseObjectInfo>> awaiting = awaitFuture(std::move(listing));
    co_return co_await std::move(awaiting);
}

QCoro::Task<DatabaseObjectDefinition> loadDefinition(QPointer<AppViewModel> vm, QString database,
                                                     DatabaseObjectInfo object)
{
    if (!vm)
        throw OperationCancelledError();
    QFuture<DatabaseObjectDefinition> loading = vm->db().loadObjectDefinition(object, database);
    QCoro::Task<DatabaseObjectDefinition> awaiting = awaitFuture(std::move(loading));
    co_return co_await std::move(awaiting);
}

QCoro::Task<bool> createObject(QPointer<AppViewModel> vm, QString database, ObjectKind kind, QString name,
                               QString definition)
{
    if (!vm)
        co_return false;
    QCoro::Task<> creating = vm->createRoutineObject(std::move(definition), kind, std::move(name), database);
    co_await std::move(creating);
    // The view model may be destroyed during the await, so the weak pointer is tested again before
    // its error message is read.
    co_return vm && !vm->errorMessage();
}

// Where the account may not keep the object's definer, the user is asked
// first, over the editor (or the sheet); only a yes saves.
QCoro::Task<bool> replaceObject(QPointer<AppViewModel> vm, std::shared_ptr<QPointer<DatabaseObjectsSheet>> sheet,
                                QString database, DatabaseObjectInfo object, QString definition)
{
    if (!vm)
        co_return false;
    // This first attempt gets copies of object and definition, since the question and the second
    // attempt still need both.
    QCoro::Task<std::optional<DefinerChange>> replacing = vm->updateRoutineObject(object, definition, database);
    const std::optional<DefinerChange> change = co_await std::move(replacing);
    // No definer change means there is nothing to ask: the first call was the whole save.
    if (!change)
        co_return vm && !vm->errorMessage();
    // If the sheet is gone too, this ends up null and askToGoAhead answers false without showing
    // anything.
    QPointer<QWidget> over = *sheet && (*sheet)->editor() ? static_cast<QWidget *>((*sheet)->editor()) : sheet->data();
    GoAheadQuestion question{QStringLiteral("definerChangeConfirmation"), QStringLiteral("Save with a new definer?"),
                             DatabaseObjectBrowserRules::definerChangeMessage(object, *change), QStringLiteral("Save")};
    const bool agreed = co_await askToGoAhead(over, std::move(question));
    if (!agreed || !vm)
        co_return false;
    // Only this second call passes true, after the yes; its returned change is ignored and the
    // error message alone decides the result.
    QCoro::Task<std::optional<DefinerChange>> saving =
        vm->updateRoutineObject(std::move(object), std::move(definition), database, true);
    co_await std::move(saving);
    co_return vm && !vm->errorMessage();
}

QCoro::Task<> dropObject(QPointer<AppViewModel> vm, QString database, DatabaseObjectInfo object)
{
    if (!vm)
        co_return;
    QCoro::Task<> dropping = vm->dropRoutineObject(std::move(object), database);
    co_await std::move(dropping);
}

}

DatabaseObjectsSheet *makeDatabaseObjectsSheet(AppViewModel &vm, QWidget *parent)
{
    // Must come before the dereference below, which needs a selected database.
    if (!vm.selectedDatabase())
        return nullptr;
    const QString database = *vm.selectedDatabase();
    const QPointer<AppViewModel> model(&vm);
    // Filled once the sheet is made: the replace asks its questions over it.
    const auto sheet = std::make_shared<QPointer<DatabaseObjectsSheet>>();
    *sheet = new DatabaseObjectsSheet(
        vm, database, [model, database] { return listObjects(model, database); },
        [model, database](DatabaseObjectInfo object) { return loadDefinition(model, database, std::move(object)); },
        [model, database](ObjectKind kind, QString name, QString definition) {
            return createObject(model, database, kind, std::move(name), std::move(definition));
        },
        [model, sheet, database](DatabaseObjectInfo object, QString definition) {
            // Captures the shared_ptr, not the QPointer in it: a QPointer copied here would stay
            // null, because the lambda is made before the sheet is assigned.
            return replaceObject(model, sheet, database, std::move(object), std::move(definition));
        },
        [model, database](DatabaseObjectInfo object) { return dropObject(model, database, std::move(object)); },
        parent);
    return *sheet;
}
