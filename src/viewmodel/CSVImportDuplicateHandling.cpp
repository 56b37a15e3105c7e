/*
 * Translates between duplicate handlings and their labels; the way back compares with the labels
 * of the way there, so each text is written once.
 */
#include "viewmodel/CSVImportDuplicateHandling.h"

QString csvImportDuplicateHandlingLabel(CSVImportDuplicateHandling handling)
{
    switch (handling) {
    case CSVImportDuplicateHandling::abort:
        return QStringLiteral("Abort on Duplicate");
    case CSVImportDuplicateHandling::skip:
        return QStringLiteral("Skip Duplicates");
    case CSVImportDuplicateHandling::replace:
        return QStringLiteral("Replace Existing");
    }
    return {};
}

std::optional<CSVImportDuplicateHandling> csvImportDuplicateHandlingFromLabel(const QString &label)
{
    // The comparison is exact, case and spaces included, so labels must stay distinct.
    for (const CSVImportDuplicateHandling handling : allCSVImportDuplicateHandlings()) {
        if (csvImportDuplicateHandlingLabel(handling) == label)
            return handling;
    }
    return std::nullopt;
}
