/*
 * Runs the update popup: showing it logs the event and schedules the manual-install hint, and a
 * press goes to the store page through Utils::OpenStorePage.
 */
#include "game/foundation/UpdateAvailable.h"

#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"

#include "engine/ui/Text.h"

namespace quillora {

void UpdateAvailable::OnEnable()
{
    Utils::LogProd("Showing update available popup");
    // An earlier showing may have left the hint in the text, so it is blanked before the new wait.
    if (TextInstallManually)
        TextInstallManually->SetText("");
    Invoke("ShowInstallManuallyText", kHintSeconds, [this] {
        Utils::LogProd("Showing open store page text");
        if (TextInstallManually)
            TextInstallManually->SetText(
                "If the store page isn't opening,\nplease install manually from\nGoogle Play Store");
    });
}

void UpdateAvailable::OnClick()
{
    Utils::LogProd("Clicked on open store page button");
    Utils::OpenStorePage();
}

} // namespace quillora
