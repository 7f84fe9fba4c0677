/*
 * Resets turn limits and packs; a newly listed field is included.
 */
#include "game/account/TurnsMetadata.h"

namespace quillora {

void TurnsMetadata::Reset()
{
    QUILLORA_TURNS_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
