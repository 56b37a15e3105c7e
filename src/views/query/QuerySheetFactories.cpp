/*
 * Supplies the standard functions that build the Query mode's dialogs. Each lambda captures
 * nothing and makes a new dialog under the parent it is given, so the set can be copied freely.
 * The production warning is the one sheet wired here with callbacks, which lead the user's choice
 * back to the view model.
 */
#include "views/query/QuerySheetFactories.h"

#include "viewmodel/AppViewModel.h"
#include "views/query/ProductionQueryWarningSheet.h"
#include "views/query/QueryHistoryView.h"
#include "views/query/SaveQuerySheet.h"
#include "views/query/SavedQueriesSheet.h"

#include <QPointer>

QuerySheetFactories QuerySheetFactories::standard()
{
    QuerySheetFactories factories;
    factories.history = [](AppViewModel &vm, QWidget *parent) { return new QueryHistoryView(vm, parent); };
    factories.savedQueries = [](AppViewModel &vm, const QString &currentSQL, QWidget *parent) {
        return new SavedQueriesSheet(vm, currentSQL, parent);
    };
    factories.saveQuery = [](AppViewModel &vm, const QString &initialSQL, QWidget *parent) {
        return new SaveQuerySheet(vm, initialSQL, std::nullopt, parent);
    };
    factories.productionWarning = [](AppViewModel &vm, const ProductionQueryWarning &warning, QWidget *parent) {
        // The callbacks hold a weak pointer: if the view model is destroyed before the sheet, they
        // do nothing.
        QPointer<AppViewModel> model(&vm);
        // Copied by value, since the callback runs after this call has returned and the reference
        // may no longer hold.
        const QUuid id = warning.id;
        // Each action clears the warning, which closes the sheet; a cancel
        // never clears a newer warning than the one shown.
        return new ProductionQueryWarningSheet(
            warning,
            [model] {
                if (model)
                    model->previewPendingProductionQuery();
            },
            [model] {
                if (model)
                    model->runPendingProductionQueryAnyway();
            },
            [model, id] {
                // The pending warning may already be cleared, so its presence is tested before its
                // id is read.
                if (model && model->pendingProductionQueryWarning() && model->pendingProductionQueryWarning()->id == id)
                    model->cancelPendingProductionQuery();
            },
            parent);
    };
    return factories;
}
