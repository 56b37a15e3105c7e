/*
 * Moves text both ways between the editor and the view model's query tabs. A signal or a direct
 * call enters sync(), which passes the selected tab to show(); that commits the outgoing tab,
 * swaps documents and takes over outside changes, after which documents of closed tabs are
 * deleted. The syncedText kept per tab tells an outside change from the view's own write.
 */
#include "views/query/QueryEditorTextSync.h"

#include "viewmodel/AppViewModel.h"
#include "views/query/SQLEditor.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QTextDocument>

QueryEditorTextSync::QueryEditorTextSync(AppViewModel &vm, SQLEditor &editor, QObject *parent)
    : QObject(parent)
    , vm_(&vm)
    , editor_(editor)
    , noTab_(editor.createDocument(QString(), this))
{
    QObject::connect(&vm, &AppViewModel::queryTabsChanged, this, &QueryEditorTextSync::sync);
    QObject::connect(&vm, &AppViewModel::selectedQueryTabIDChanged, this, &QueryEditorTextSync::sync);
    sync();
}

void QueryEditorTextSync::commit()
{
    if (!vm_ || !shown_ || !editor_.isEdited())
        return;
    const QString text = editor_.text();
    // Noted before the write: the write announces the tabs, and the text is
    // then no outside change.
    documents_[*shown_].syncedText = text;
    editor_.markCommitted();
    vm_->setQueryTabText(*shown_, text);
}

void QueryEditorTextSync::sync()
{
    // A commit made while switching announces the tabs again; the switch
    // under way already handles what that announcement would.
    if (!vm_ || syncing_)
        return;
    const QScopedValueRollback guard(syncing_, true);
    const std::optional<qsizetype> index = vm_->selectedQueryTabIndex();
    if (!index) {
        show(std::nullopt, QString());
    } else {
        const QueryTab &tab = vm_->queryTabs().at(*index);
        show(tab.id, tab.text);
    }
    dropClosedTabs();
}

void QueryEditorTextSync::show(const std::optional<QUuid> &id, const QString &storedText)
{
    if (id != shown_) {
        // The text typed into the tab on show belongs to that tab.
        commit();
        // Only changed after the commit above, which writes to the tab named by shown_.
        shown_ = id;
        if (!id) {
            editor_.showDocument(noTab_);
            return;
        }
        const auto found = documents_.constFind(*id);
        if (found == documents_.constEnd()) {
            documents_.insert(*id, TabDocument{editor_.createDocument(storedText, this), storedText});
            editor_.showDocument(documents_.value(*id).document);
            return;
        }
        editor_.showDocument(found->document);
    }
    if (!id)
        return;
    TabDocument &shown = documents_[*id];
    // Equal after the view's own commit, so an announcement of that write leaves the document and
    // its undo steps alone.
    if (shown.syncedText == storedText)
        return;
    shown.syncedText = storedText;
    editor_.setText(storedText, SQLEditor::TextMode::sameDocument);
}

void QueryEditorTextSync::dropClosedTabs()
{
    // Documents are made on first show, so there may be fewer than tabs. With 3 tabs of which 2
    // were shown, closing a shown one leaves 2 of each, and its document waits for a later call.
    if (documents_.size() <= vm_->queryTabs().size())
        return;
    QSet<QUuid> open;
    for (const QueryTab &tab : vm_->queryTabs())
        open.insert(tab.id);
    for (auto entry = documents_.begin(); entry != documents_.end();) {
        if (open.contains(entry.key()) || entry.key() == shown_) {
            ++entry;
            continue;
        }
        delete entry->document;
        entry = documents_.erase(entry);
    }
}
