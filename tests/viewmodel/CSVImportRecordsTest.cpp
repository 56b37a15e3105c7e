/*
 * Pins the labels, starting options and result text of a CSV import, each checked on plain values
 * without a database.
 */
#include "viewmodel/CSVImportDuplicateHandling.h"
#include "viewmodel/CSVImportOptions.h"
#include "viewmodel/CSVImportResult.h"

#include <gtest/gtest.h>

TEST(CSVImportRecords, DuplicateHandlingsHaveTheirLabelsInOrder)
{
    QStringList labels;
    for (const CSVImportDuplicateHandling handling : allCSVImportDuplicateHandlings()) {
        labels.append(csvImportDuplicateHandlingLabel(handling));
        // Each label must lead back to its own value, so two handlings cannot share one.
        EXPECT_EQ(csvImportDuplicateHandlingFromLabel(labels.back()), handling);
    }
    EXPECT_EQ(labels, (QStringList{"Abort on Duplicate", "Skip Duplicates", "Replace Existing"}));
    // The lookup wants the full label; a fragment of it gives no value rather than a guess.
    EXPECT_EQ(csvImportDuplicateHandlingFromLabel("abort"), std::nullopt);
}

TEST(CSVImportRecords, OptionsStartAsTheSheetOpensThem)
{
    const CSVImportOptions options;
    EXPECT_TRUE(options.firstRowIsHeader);
    EXPECT_TRUE(options.treatEmptyFieldsAsNull);
    EXPECT_FALSE(options.trimWhitespace);
    EXPECT_EQ(options.batchSize, 200);
    EXPECT_EQ(options.duplicateHandling, CSVImportDuplicateHandling::abort);
}

TEST(CSVImportRecords, ResultSummaryListsTheNonZeroCounts)
{
    const struct {
        qint64 inserted, skipped, replaced;
        const char *summary;
    } cases[] = {{3, 0, 2, "3 inserted \u2022 2 replaced"}, {0, 0, 0, "0 imported"}, {1, 4, 0, "1 inserted \u2022 4 skipped"},
                 {0, 0, 7, "7 replaced"}};
    for (const auto &c : cases) {
        CSVImportResult result;
        // A total that differs from every other count shows that the summary does not use it: with
        // all three counts at zero the text is still "0 imported".
        result.totalRows = 99;
        result.insertedRows = c.inserted;
        result.skippedRows = c.skipped;
        result.replacedRows = c.replaced;
        EXPECT_EQ(result.summary(), QString::fromUtf8(c.summary));
    }
}
