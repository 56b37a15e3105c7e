#pragma once

#include "model/RawValue.h"

// The detail mode of a workspace tab; its raw value is its display title.
enum class ContentTab { content, query, structure };

template <>
struct RawValueTable<ContentTab> {
    static constexpr std::pair<ContentTab, const char *> values[] = {
        {ContentTab::content, "Content"},
        {ContentTab::query, "Query"},
        {ContentTab::structure, "Structure"},
    };
};
