#include "views/query/QueryCompletionWordSource.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/OffThreadRun.h"

#include <utility>

QueryCompletionWordSource::QueryCompletionWordSource(AppViewModel &vm, QObject *parent)
    : QObject(parent)
    , vm_(&vm)
{
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(coalesceMilliseconds);
    QObject::connect(&coalesce_, &QTimer::timeout, this, &QueryCompletionWordSource::rebuild);
    for (const auto signal : {&AppViewModel::selectedDatabaseChanged, &AppViewModel::tablesForDatabaseChanged,
                              &AppViewModel::viewsForDatabaseChanged, &AppViewModel::queryAutocompleteColumnsByItemIDChanged,
                              &AppViewModel::selectedItemChanged, &AppViewModel::tableStructureChanged,
                              &AppViewModel::tableDataChanged})
        QObject::connect(&vm, signal, this, &QueryCompletionWordSource::schedule);
    rebuild();
}

bool QueryCompletionWordSource::isPending() const
{
    return published_ != generation_ || coalesce_.isActive();
}

void QueryCompletionWordSource::schedule()
{
    // Not restarted by later changes: a steady stream still gets words.
    if (!coalesce_.isActive())
        coalesce_.start();
}

void QueryCompletionWordSource::rebuild()
{
    if (!vm_)
        return;
    const quint64 generation = ++generation_;
    if (workerRunning_) {
        // One list is made at a time: the running one is outdated now, and
        // the newest caches are read once it ends. Piling up lists of older
        // caches would only crowd the machine.
        rebuildWaiting_ = true;
        return;
    }
    QueryCompletionInputs made = inputs();
    if (made.nameCount() <= workerThreshold) {
        publish(generation, queryCompletionWords(made));
        return;
    }
    workerRunning_ = true;
    runOffThread(
        this, [made = std::move(made)] { return queryCompletionWords(made); },
        [this, generation](QStringList words) {
            workerRunning_ = false;
            publish(generation, std::move(words));
            if (std::exchange(rebuildWaiting_, false))
                rebuild();
        });
}

void QueryCompletionWordSource::publish(quint64 generation, QStringList words)
{
    if (generation != generation_)
        return;
    published_ = generation;
    if (words == words_)
        return;
    words_ = std::move(words);
    emit wordsChanged(words_);
}

QueryCompletionInputs QueryCompletionWordSource::inputs() const
{
    // Shared copies: the worker reads them while the view model moves on.
    return QueryCompletionInputs{vm_->selectedDatabase(), vm_->tablesForDatabase(), vm_->viewsForDatabase(),
                                 vm_->queryAutocompleteColumnsByItemID(),
                                 vm_->queryEditorCompletionColumns(vm_->selectedItem())};
}
