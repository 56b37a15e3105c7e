#include "views/query/QuerySheetFactories.h"

#include "viewmodel/AppViewModel.h"
#include "views/query/ProductionQueryWarningSheet.h"

#include <QPointer>

QuerySheetFactories QuerySheetFactories::standard()
{
    // The history and saved-query sheets plug in here as they come.
    QuerySheetFactories factories;
    factories.productionWarning = [](AppViewModel &vm, const ProductionQueryWarning &warning, QWidget *parent) {
        QPointer<AppViewModel> model(&vm);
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
                if (model && model->pendingProductionQueryWarning() && model->pendingProductionQueryWarning()->id == id)
                    model->cancelPendingProductionQuery();
            },
            parent);
    };
    return factories;
}
