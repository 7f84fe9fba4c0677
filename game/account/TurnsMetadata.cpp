#include "game/account/TurnsMetadata.h"

namespace quillora {

void TurnsMetadata::Reset()
{
    MaxCount = 0;
    Pack0Count = 0;
    Pack1Count = 0;
    Pack1Cost = 0;
    Pack2Count = 0;
    Pack2Cost = 0;
    Pack3Cost = 0;
    Pack3Validity.reset();
}

} // namespace quillora
