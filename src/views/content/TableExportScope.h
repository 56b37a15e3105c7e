#pragma once

// The rows an export of the content tab writes.
enum class TableExportScope { allRows, currentPage, selectedRows };
