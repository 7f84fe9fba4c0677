#pragma once

#include "game/foundation/StaticFields.h"

#include <string>
#include <vector>

namespace quillora {

// The built-in categories: one list for the declaration and Reset.
#define QUILLORA_REPORT_METADATA_FIELDS(FIELD) \
    FIELD(std::vector<std::string>, reportCategories, \
          (std::vector<std::string>{"Select Category", "Did not draw", "Wrote the word", "Bad drawing", \
                                    "Offensive drawing", "Other"}))

// The categories of the report form; only a non-empty list from the metadata document replaces them.
struct ReportMetadata {
    QUILLORA_REPORT_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // Back to the built-in categories (tests).
    static void Reset();
};

} // namespace quillora
