#pragma once

#include "viewmodel/AppViewModel.h"

#include <memory>
#include <vector>

// The rows of one SELECT of the view model's own (a table page, an export
// batch) and whether the server had more: the rows beyond those asked for
// are counted, not kept.
struct AppViewModel::FetchedPage {
    RowCollector rows;
    qint64 fetched = 0;
};

// A SELECT on its way and the rows it has brought so far.
struct AppViewModel::RunningFetch {
    QFuture<void> ran;
    std::shared_ptr<FetchedPage> page;
};
