/*
 * Resets the static party settings by expanding their shared field list.
 */
#include "game/account/PartyMetadata.h"

namespace quillora {

void PartyMetadata::Reset()
{
    QUILLORA_PARTY_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
