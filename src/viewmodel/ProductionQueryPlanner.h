#pragma once

#include "viewmodel/ProductionQueryPlan.h"

#include <QStringView>

#include <optional>

// The safeguard plan of a statement, read as the server reads it: after
// leading comments, with executable comments as code, keywords in any case
// and glued to punctuation. TRUNCATE, DROP DATABASE/SCHEMA, DROP
// TABLE/TABLES, DROP VIEW, DELETE and UPDATE are guarded, also as the main
// statement of a WITH and behind ANALYZE or EXPLAIN ANALYZE (which run it);
// anything else (DROP TEMPORARY TABLE included) gets no plan.
std::optional<ProductionQueryPlan> productionQueryPlan(QStringView statement);

// The plan of an UPDATE or DELETE (trimmed, without its delimiter). A count
// and a preview come only from the single-table forms "DELETE FROM name ..."
// and "UPDATE name SET ...", name being one or two identifiers joined by
// ".", with WHERE, ORDER BY and LIMIT taken from the top level of the code;
// never when the reading is uncertain (an executable comment, an inner ";",
// a backslash in a string that changes the clauses without escapes).
ProductionQueryPlan dmlProductionQueryPlan(QStringView statement, ProductionQueryWarning::Kind kind);
