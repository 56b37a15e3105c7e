/*
 * Derives the sizes of full pages, previews and export batches from one stored number. Both read
 * methods go through storedPageSize, which runs the migration before it reads, and hand the result
 * to a conversion that depends on that number alone.
 */
#include "model/TablePageSizes.h"

#include "model/DatabaseListPreferences.h"
#include "model/PreferenceValues.h"

#include <QString>

#include <algorithm>

namespace {

constexpr qint64 defaultFullSize = 100;
constexpr qint64 defaultPreviewSize = 50;
constexpr qint64 smallestSize = 25;
constexpr qint64 largestSize = 5000;
constexpr qint64 smallestExportBatch = 1000;

qint64 storedPageSize(Preferences &preferences)
{
    DatabaseListPreferences(preferences).migrateTablePageSize();
    return PreferenceValues::integer(preferences, QStringLiteral("preferences.tablePageSize"), 0);
}

}

TablePageSizes TablePageSizes::fromStoredValue(qint64 stored)
{
    // Zero stands for no stored choice and must be caught before the clamp, which would turn it
    // into 25.
    if (stored == 0)
        return TablePageSizes{defaultFullSize, defaultPreviewSize};
    // Stored 10 gives 25 and 25, 40 gives 40 and 40, 300 gives 300 and 50.
    return TablePageSizes{std::clamp(stored, smallestSize, largestSize),
                          std::clamp(stored, smallestSize, defaultPreviewSize)};
}

TablePageSizes TablePageSizes::read(Preferences &preferences)
{
    return fromStoredValue(storedPageSize(preferences));
}

qint64 TablePageSizes::exportBatchFromStoredValue(qint64 stored)
{
    // A stored 300 gives 1000, 2500 stays as it is and 9000 gives 5000.
    return stored <= smallestExportBatch ? smallestExportBatch : std::min(stored, largestSize);
}

qint64 TablePageSizes::readExportBatch(Preferences &preferences)
{
    return exportBatchFromStoredValue(storedPageSize(preferences));
}

bool TablePageSizes::isPreviewLoad(qint64 page, bool preferFastPreview) const
{
    // At a full size of 50 or less the preview already equals the full page, so no larger load
    // needs to follow.
    return page == 0 && preferFastPreview && full > defaultPreviewSize;
}

qint64 TablePageSizes::effectiveSize(qint64 page, bool preferFastPreview) const
{
    return page == 0 && preferFastPreview ? preview : full;
}
