#pragma once

#include <QtGlobal>

class Preferences;

// The row counts of table pages, from the stored "preferences.tablePageSize"
// (absent or unreadable counts as 0).
struct TablePageSizes {
    // A full page: 100 for 0, otherwise the stored value within 25 to 5000.
    qint64 full = 100;
    // The quick first page of a newly shown table: the smaller of full and 50.
    qint64 preview = 50;

    static TablePageSizes fromStoredValue(qint64 stored);
    // Runs the one-time page size migration first, then reads the value.
    static TablePageSizes read(Preferences &preferences);

    // The rows of one batch of a whole-table export: 1000 for a stored value
    // up to 1000, else the stored value up to 5000.
    static qint64 exportBatchFromStoredValue(qint64 stored);
    // Runs the one-time page size migration first, then reads the value.
    static qint64 readExportBatch(Preferences &preferences);

    // Whether a load of page with preferFastPreview shows a preview first: a
    // first page whose full size exceeds the preview.
    bool isPreviewLoad(qint64 page, bool preferFastPreview) const;
    // The rows a load asks for: the preview size for a first page asked for
    // with preferFastPreview (preview or not), else a full page.
    qint64 effectiveSize(qint64 page, bool preferFastPreview) const;
};
