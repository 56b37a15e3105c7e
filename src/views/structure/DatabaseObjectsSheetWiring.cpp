#include "views/structure/DatabaseObjectsSheetWiring.h"

#include "viewmodel/AppViewModel.h"
#include "viewmodel/AwaitFuture.h"
#include "views/structure/DatabaseObjectsSheet.h"

#include <QPointer>

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

// Each holds the view model weakly: the sheet's tasks may outlive the tab.

QCoro::Task<QList<DatabaseObjectInfo>> listObjects(QPointer<AppViewModel> vm, QString database)
{
    if (!vm)
        throw OperationCancelledError();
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
    co_return vm && !vm->errorMessage();
}

QCoro::Task<bool> replaceObject(QPointer<AppViewModel> vm, QString database, DatabaseObjectInfo object,
                                QString definition)
{
    if (!vm)
        co_return false;
    QCoro::Task<> replacing = vm->updateRoutineObject(std::move(object), std::move(definition), database);
    co_await std::move(replacing);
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
    if (!vm.selectedDatabase())
        return nullptr;
    const QString database = *vm.selectedDatabase();
    const QPointer<AppViewModel> model(&vm);
    return new DatabaseObjectsSheet(
        vm, database, [model, database] { return listObjects(model, database); },
        [model, database](DatabaseObjectInfo object) { return loadDefinition(model, database, std::move(object)); },
        [model, database](ObjectKind kind, QString name, QString definition) {
            return createObject(model, database, kind, std::move(name), std::move(definition));
        },
        [model, database](DatabaseObjectInfo object, QString definition) {
            return replaceObject(model, database, std::move(object), std::move(definition));
        },
        [model, database](DatabaseObjectInfo object) { return dropObject(model, database, std::move(object)); },
        parent);
}
