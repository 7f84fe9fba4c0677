/*
 * Resets the report categories from the same list that declares them.
 */
#include "game/account/ReportMetadata.h"

namespace quillora {

void ReportMetadata::Reset()
{
    QUILLORA_REPORT_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
