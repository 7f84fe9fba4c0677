#include "game/account/ReportMetadata.h"

namespace quillora {

void ReportMetadata::Reset()
{
    reportCategories = {
        "Select Category", "Did not draw", "Wrote the word", "Bad drawing", "Offensive drawing", "Other",
    };
}

} // namespace quillora
