#pragma once

#include "viewmodel/ProductionQueryWarning.h"

#include <QString>

#include <optional>

// The safeguard plan of one guarded statement. AppViewModel names it
// AppViewModel::ProductionQueryPlan.
struct ProductionQueryPlan {
    ProductionQueryWarning::Kind kind = ProductionQueryWarning::Kind::update;
    bool hasWhereClause = false;
    std::optional<QString> countSQL;  // none when nothing is counted
    std::optional<QString> previewSQL;  // none when there is no preview
    std::optional<qint64> statementLimit;  // the statement's own LIMIT

    friend bool operator==(const ProductionQueryPlan &, const ProductionQueryPlan &) = default;
};
