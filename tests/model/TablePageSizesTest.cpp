/*
 * Checks how the stored page size preference turns into a full and a preview size, and when a load
 * uses the smaller one. The first test goes through a preferences store, the second starts from
 * plain stored values and asks about single page loads.
 */
#include "model/TablePageSizes.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString pageSizeKey = QStringLiteral("preferences.tablePageSize");

}

TEST(TablePageSizes, FullAndPreviewFromTheStoredValue)
{
    struct Case {
        const char *title;
        QVariant stored;
        qint64 full;
        qint64 preview;
    };
    // Zero means the default of 100, whereas other numbers are held between 25 and 5000, so -5
    // gives 25. The preview is the smaller of the full size and 50: 30 gives 30, 51 gives 50. The
    // value 500 lies within the range and still becomes 100, so the migration must come before the
    // limits.
    const QList<Case> cases = {
        {"absent", QVariant(), 100, 50},
        {"zero", 0, 100, 50},
        {"30", 30, 30, 30},
        {"10 rises to 25", 10, 25, 25},
        {"negative rises to 25", -5, 25, 25},
        {"9000 falls to 5000", 9000, 5000, 50},
        {"huge", std::numeric_limits<qint64>::max(), 5000, 50},
        {"smallest negative", std::numeric_limits<qint64>::min(), 25, 25},
        {"51", 51, 51, 50},
        {"a text reads as absent", QStringLiteral("300"), 100, 50},
        {"a flag reads as absent", true, 100, 50},
        {"500 is migrated to 100 first", 500, 100, 50},
    };
    for (const Case &c : cases) {
        TempPreferences temp;
        // An invalid QVariant stands for a key that was not written at all, which differs from a
        // stored zero.
        if (c.stored.isValid())
            temp.preferences().setValue(pageSizeKey, c.stored);
        const TablePageSizes sizes = TablePageSizes::read(temp.preferences());
        EXPECT_EQ(sizes.full, c.full) << c.title;
        EXPECT_EQ(sizes.preview, c.preview) << c.title;
    }
}

TEST(TablePageSizes, PreviewOnlyForAFirstPageLargerThanFifty)
{
    const TablePageSizes standard = TablePageSizes::fromStoredValue(0);
    const TablePageSizes thirty = TablePageSizes::fromStoredValue(30);
    struct Case {
        const char *title;
        TablePageSizes sizes;
        qint64 page;
        bool preferFastPreview;
        bool preview;
        qint64 effective;
    };
    // A preview needs three things at once: page 0, the caller's wish and a full size above the
    // preview size. Page 3 of the standard sizes therefore loads 100 rows despite the wish, and a
    // full size of 30 is loaded whole.
    const QList<Case> cases = {
        {"first page with preview", standard, 0, true, true, 50},
        {"first page without", standard, 0, false, false, 100},
        {"later page ignores the wish", standard, 3, true, false, 100},
        {"small pages are whole at once", thirty, 0, true, false, 30},
        {"small later page", thirty, 2, false, false, 30},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.sizes.isPreviewLoad(c.page, c.preferFastPreview), c.preview) << c.title;
        EXPECT_EQ(c.sizes.effectiveSize(c.page, c.preferFastPreview), c.effective) << c.title;
    }
}
