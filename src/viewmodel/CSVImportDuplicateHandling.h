#pragma once

// What a CSV import does with a row whose key is already in the table.
enum class CSVImportDuplicateHandling { abort, skip, replace };
