#pragma once

#include <string>
#include <vector>

namespace quillora {

// The categories of the report form; only a non-empty list from the metadata document replaces them.
struct ReportMetadata {
    static inline std::vector<std::string> reportCategories = {
        "Select Category", "Did not draw", "Wrote the word", "Bad drawing", "Offensive drawing", "Other",
    };

    // Back to the built-in categories (tests).
    static void Reset();
};

} // namespace quillora
