#include "views/query/QuerySheetFactories.h"

QuerySheetFactories QuerySheetFactories::standard()
{
    // The history, saved-query and warning sheets plug in here as they come.
    return QuerySheetFactories{};
}
