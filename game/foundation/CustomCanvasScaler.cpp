/*
 * On waking, switches the scaler on its own object to match the height. The flag is read in Awake,
 * so it must be set before the canvas wakes.
 */
#include "game/foundation/CustomCanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

namespace quillora {

void CustomCanvasScaler::Awake()
{
    if (!Globals::IsCanvasToBeScaledForTablet)
        return;
    Utils::LogProd("Scaling canvas for tablet mode");
    if (auto* scaler = gameObject().GetComponent<engine::CanvasScaler>()) {
        scaler->matchWidthOrHeight = 1;
        scaler->Apply();
    }
}

} // namespace quillora
