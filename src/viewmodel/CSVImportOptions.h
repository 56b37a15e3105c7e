#pragma once

#include "viewmodel/CSVImportDuplicateHandling.h"

// How a CSV import reads the document and writes its rows. The sheet owns
// one and hands a copy to the import.
struct CSVImportOptions {
    bool firstRowIsHeader = true;        // the first row names the columns and is not imported
    bool treatEmptyFieldsAsNull = true;  // an empty value goes to a nullable column as NULL
    bool trimWhitespace = false;
    int batchSize = 200;  // rows per INSERT; below 1 counts as 1
    CSVImportDuplicateHandling duplicateHandling = CSVImportDuplicateHandling::abort;

    friend bool operator==(const CSVImportOptions &, const CSVImportOptions &) = default;
};
