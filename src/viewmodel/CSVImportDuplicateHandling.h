#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a CSV import does with a row whose key is already in the table.
enum class CSVImportDuplicateHandling { abort, skip, replace };

// Every handling in the order the import sheet lists them.
inline const QList<CSVImportDuplicateHandling> &allCSVImportDuplicateHandlings()
{
    static const QList<CSVImportDuplicateHandling> all{
        CSVImportDuplicateHandling::abort, CSVImportDuplicateHandling::skip, CSVImportDuplicateHandling::replace};
    return all;
}

// The label the sheet shows, which also identifies the handling.
QString csvImportDuplicateHandlingLabel(CSVImportDuplicateHandling handling);

// The handling a label names; nothing for any other text.
std::optional<CSVImportDuplicateHandling> csvImportDuplicateHandlingFromLabel(const QString &label);
