#pragma once

#include <optional>
#include <string>

namespace quillora {

// The turn limits and turn packs of the metadata document, refreshed at every load.
struct TurnsMetadata {
    static inline int MaxCount = 0;
    static inline int Pack0Count = 0;
    static inline int Pack1Count = 0;
    static inline int Pack1Cost = 0;
    static inline int Pack2Count = 0;
    static inline int Pack2Cost = 0;
    static inline int Pack3Cost = 0;
    static inline std::optional<std::string> Pack3Validity;

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
