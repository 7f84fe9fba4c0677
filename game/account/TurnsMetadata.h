#pragma once

#include "game/foundation/StaticFields.h"

#include <optional>
#include <string>

namespace quillora {

// The fields with their values before the first load: one list for the declarations and Reset.
#define QUILLORA_TURNS_METADATA_FIELDS(FIELD) \
    FIELD(int, MaxCount, 0) \
    FIELD(int, Pack0Count, 0) \
    FIELD(int, Pack1Count, 0) \
    FIELD(int, Pack1Cost, 0) \
    FIELD(int, Pack2Count, 0) \
    FIELD(int, Pack2Cost, 0) \
    FIELD(int, Pack3Cost, 0) \
    FIELD(std::optional<std::string>, Pack3Validity, {})

// The turn limits and turn packs of the metadata document, refreshed at every load.
struct TurnsMetadata {
    QUILLORA_TURNS_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
