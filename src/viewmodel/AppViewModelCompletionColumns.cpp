#include "viewmodel/AppViewModel.h"

#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"

#include <QPointer>

QCoro::Task<> AppViewModel::loadAutocompleteColumns(SidebarItem item)
{
    if (item.kind == SidebarItem::Kind::view || m_queryAutocompleteColumnsByItemID.contains(item.key()) || m_isLoading)
        co_return;
    QPointer<AppViewModel> self(this);
    const Attempt<QList<ColumnInfo>> columns = co_await attempt(awaitFuture(m_db->describeColumns(item.database, item.name)));
    // Completion is a convenience: a failed lookup stays unreported and is tried again next time.
    if (!self || columns.error)
        co_return;
    self->storeCompletionColumns(item.key(), *columns.value);
}
